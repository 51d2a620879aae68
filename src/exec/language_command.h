// A statement sent as it stands, whose results stay pending for the requests that describe and fetch them.
#pragma once

#include "command/command.h"

namespace tav {

// Awaits the results of a command that has been sent, and leaves it pending at the first that carries data.
// A command without such a result is dropped, and the answer is false.
bool hold_first_data(TransactionBlock& block, Command& command);

// Runs SqlText or, with Arg1 0, has a select or a procedure call only described.
void execute_statement(TransactionBlock& block);

void Sys2_NextResultSet(TransactionBlock& block);

// Makes result set Arg1 of SqlText, counted from 1, the current one. For any but the first, the statement is
// run again.
void Sys2_SelectResultSet(TransactionBlock& block);

// Cancels the running wait, or closes the pending statement.
void Sys2_CloseResults(TransactionBlock& block);

// The same in the course of another request, whose first failure it keeps.
void close_statement(TransactionBlock& block);

}  // namespace tav
