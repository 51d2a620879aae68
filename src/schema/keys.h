// A table's primary key, and the unique key that stands in where it has none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/transaction_block.h"

namespace tav {

// Both are empty for a table without a primary key. A failure is in the block, and may leave columns out.
std::vector<std::wstring> Sys2_GetPrimaryKeyColumns(TransactionBlock& block, std::wstring_view owner,
                                                    std::wstring_view table);
std::wstring Sys2_GetPrimaryKeyIndexName(TransactionBlock& block, std::wstring_view owner,
                                         std::wstring_view table);

// The owner of the table that SqlText names: OwnerName, or else the current user.
std::wstring owner_or_user(const TransactionBlock& block);

// Whether the table at Arg2 has one.
void Sys2_HasPrimaryKey(TransactionBlock& block);

// That of the table SqlText, whose record is at Arg2, by positions in the column list at Arg3.
void Sys2_GetPrimaryKey(TransactionBlock& block);

// A multi-string of the columns that identify a row of the table SqlText.
void list_key_columns(TransactionBlock& block);

}  // namespace tav
