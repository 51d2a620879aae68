// Statements that are sent at once, without a prepare step or parameters.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Runs SqlText. The first rows of a select or a procedure call stay pending, as do outputs and a wanted
// return status. On a shared connection, a select opens a cursor and an update or a delete acts on it.
void Sys2_ExecImmediate(TransactionBlock& block);

// Has the server compile SqlText without running it.
void Sys2_SyntaxCheck(TransactionBlock& block);

}  // namespace tav
