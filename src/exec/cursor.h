// On a shared connection a select is a cursor, which leaves the connection free for the other blocks, and
// updates and deletes act on its current row.
#pragma once

#include <string_view>

#include "host/transaction_block.h"

namespace tav {

// Each leaves its whole outcome in the block. The list is of ZnParam, and stays the caller's.
void Sys2_CursorOpen(TransactionBlock& block, std::wstring_view sql, ZnList* parameters = nullptr);
void Sys2_CursorUpdate(TransactionBlock& block, std::wstring_view sql, ZnList* parameters = nullptr);
void Sys2_CursorDelete(TransactionBlock& block, std::wstring_view sql, ZnList* parameters = nullptr);

// If the pending statement is a cursor, closes and deallocates it and drops its command.
void Sys2_CursorClose(TransactionBlock& block);

}  // namespace tav
