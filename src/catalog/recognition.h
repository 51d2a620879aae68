// Tells the catalog's own tables and columns from the user's.
#pragma once

#include <string_view>

#include "host/transaction_block.h"

namespace tav {

// Names are compared exactly. Only tables of dbo count, whichever catalog owner is configured.
bool is_catalog_table(std::wstring_view owner, std::wstring_view table);
bool is_catalog_column(std::wstring_view owner, std::wstring_view table, std::wstring_view column);

// Answers for the table named at Arg2 of the owner OwnerName.
void Sys2_IsCatalogTable(TransactionBlock& block);

// Answers for the column named at Arg2 of the table SqlText of the owner OwnerName.
void Sys2_IsCatalogColumn(TransactionBlock& block);

}  // namespace tav
