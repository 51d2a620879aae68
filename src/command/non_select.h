// Statements whose rows nobody wants, and what they leave behind: a return status, a row count, a timestamp.
#pragma once

#include <string_view>

#include "command/command.h"
#include "host/outcome.h"

namespace tav {

enum class Execution {
  succeeded,
  refused,  // the server answered with a failure or a message
  // A call failed, and it is not known what the server did. The block may show no failure: where all that the
  // failure left was a warning on the password or the login, the host is not told of it as one.
  broken,
  // The statement never went out, though the block shows no failure: the send failed, and all that it left
  // was a warning on the password or the login, which the host is not told of as a failure.
  unsent,
};

// Runs the statement on a command of its own. The outcome replaces whatever return code the block held.
Execution execute(TransactionBlock& block, std::wstring_view sql);

// The same, for the caller who only asks what the block says, and goes on as the host would: a statement that
// was never sent, or whose results broke, and whose warning the host is not told of as a failure, counts as a
// success. A caller that needs to know whether the server ran it asks execute.
inline bool Sys2_NonSelEx(TransactionBlock& block, std::wstring_view sql) {
  execute(block, sql);
  return succeeded(block);
}

// For CS_STATUS_RESULT: reads the status, which is 999 when no row holds one. A fetch that fails or loses its
// command fails the request; one that ends in any other way leaves it with rc::not_found.
Take Sys2_GetStatus(TransactionBlock& block, Command& command, CS_INT& status);

// The same, for a status that is not kept.
Take skip_status(TransactionBlock& block, Command& command);

// For CS_PARAM_RESULT: keeps the new timestamp when `sql` tested one, and otherwise discards the result.
Take Sys2_ReadNewTimestamp(TransactionBlock& block, Command& command, const wchar_t* sql);

// Reads the results of the block's SqlText, which has been sent, and drops the command.
void Sys2_DrainResults(TransactionBlock& block, Command& command);

void Sys2_GetRowsAffected(TransactionBlock& block);
void Sys2_TakePendingValue(TransactionBlock& block);

}  // namespace tav
