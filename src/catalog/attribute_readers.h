// Merging what the catalog holds for a table or a column into the host's record of it.
#pragma once

#include <string_view>

#include "host/schema_records.h"
#include "host/transaction_block.h"

namespace tav {

// Whether a description of the table asks the catalog: not while that is unavailable, nor for a temporary
// one.
bool may_have_attributes(const TransactionBlock& block, std::wstring_view table);

// Each sends one select, whether or not CatalogUnavailable is set. Without a row, and after a failure, the
// record stays as it was. A text that is replaced is not freed, since the host may share it between records.
void Sys2_ReadTableExtAttrs(TransactionBlock& block, TavTableRecord& table);
void Sys2_ReadColumnExtAttrs(TransactionBlock& block, int32_t table_id, TavColumnRecord& column);

// Gives a list with a copy of the column at Arg2 of the table SqlText, completed by its id and attributes.
void Sys2_GetColumnExtAttrs(TransactionBlock& block);

// In the host's extended mode, fills the table at Arg2 and its columns in place.
void read_table_attributes(TransactionBlock& block);

}  // namespace tav
