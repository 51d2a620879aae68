// Statements with parameters, which are the list at Arg2: run at once, or prepared and run many times.
#pragma once

#include "command/command.h"
#include "host/transaction_block.h"

namespace tav {

// Runs SqlText and releases the list. A select stays pending.
void execute_dynamic(TransactionBlock& block);

// The host prepares SqlText, sets the parameters before each execution, and closes the statement with the
// list at Arg2 again.
void Sys2_PrepareDynamic(TransactionBlock& block);
void Sys2_SetParams(TransactionBlock& block);
void Sys2_ExecutePrepared(TransactionBlock& block);
void Sys2_ClosePrepared(TransactionBlock& block);

// For another result set, the prepared statement is sent on `command` as its execution sends it, with the
// values set last. Unless they are all set, the request fails and nothing is sent.
bool can_send_prepared_again(TransactionBlock& block);
bool send_prepared_again(TransactionBlock& block, Command& command);

}  // namespace tav
