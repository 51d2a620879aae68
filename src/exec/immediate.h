// Statements that are sent at once, without a prepare step or parameters.
#pragma once

#include <optional>
#include <string_view>

#include "command/connect_info.h"
#include "host/transaction_block.h"

namespace tav {

// Runs SqlText. The first rows of a select or a procedure call stay pending, as do outputs and a wanted
// return status. On a shared connection, a select opens a cursor and an update or a delete acts on it.
void Sys2_ExecImmediate(TransactionBlock& block);

// The statement as the server runs it when it is run at once: a call rewritten into a batch where it needs
// one. The lookup of a call's parameters may fail the request, and then there is none.
std::optional<PendingStatement> immediate_statement(TransactionBlock& block, std::wstring_view sql);

// Has the server compile SqlText without running it.
void Sys2_SyntaxCheck(TransactionBlock& block);

}  // namespace tav
