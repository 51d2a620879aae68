// What the run-time and the design-time fetch have in common: the outcome of a row, and what follows the
// last.
#pragma once

#include "exec/host_variable.h"
#include "host/outcome.h"

namespace tav {

// Ends the request with that code and a text that names the operation, which found no pending command.
[[gnu::cold]] void fail_without_command(TransactionBlock& block, const wchar_t* operation, int32_t code);

// Without a pending command, fails as fail_without_command does. Every fetch asks, and this is here to be
// inlined.
inline bool require_command(TransactionBlock& block, const wchar_t* operation, int32_t code) {
  if (block.Connect->Command) [[likely]]
    return true;
  fail_without_command(block, operation, code);
  return false;
}

// The pending statement stands at a result whose rows can be bound and fetched.
inline bool is_at_rows(const ConnectInfo& info) {
  const CS_INT type = info.ResultType;
  return type == CS_ROW_RESULT || type == CS_CURSOR_RESULT || type == CS_PARAM_RESULT ||
         type == CS_COMPUTE_RESULT;
}

// The statement asked for its return status, and has no rows left.
inline bool is_at_status(const ConnectInfo& info) {
  return info.ReturnStatusWanted &&
         (info.ResultType == CS_END_RESULTS || info.ResultType == CS_STATUS_RESULT);
}

// The return status has arrived, and a fetch has yet to deliver it.
inline bool is_status_due(const ConnectInfo& info) { return info.StatusPending && !info.StatusDelivered; }

// Whether a fetch that did not succeed brought a row all the same. If not, the statement is closed.
[[gnu::cold]] bool brought_failed_row(TransactionBlock& block, CS_RETCODE code);

// Has `deliver`, which tells whether every value arrived whole, hand the row of a fetch to the host.
bool take_row(TransactionBlock& block, CS_RETCODE code, auto&& deliver) {
  if (code != CS_SUCCEED && !brought_failed_row(block, code)) return false;
  const bool is_whole = deliver() && code == CS_SUCCEED;
  if (!is_whole && succeeded(block)) block.ReturnCode = rc::row_error;
  return true;
}

// Answers that there are no more rows, after moving on to the next result set if the rows have just ended.
// A statement that has nothing left for the host is closed.
void end_rows(TransactionBlock& block, FetchPath path);

}  // namespace tav
