// How the messages of the server and of the client library become the outcome of a request.
#pragma once

#include <optional>
#include <string>

#include "client/message_queue.h"
#include "host/transaction_block.h"

namespace tav {

// Goes through the connection's messages and picks the first of the most severe, which alone stays queued.
// On the way, messages are traced, plan text is kept and what procedures print is shown.
std::optional<TavMessage> Sys2_GetMessage(TransactionBlock& block);

// The message's text as the host gets it.
std::wstring wide_text(const TransactionBlock& block, const TavMessage& message);

// Makes that pick the block's outcome, and tells whether there was one. If the block holds a greater return
// code, that stands and the message stays queued.
bool Sys2_ReportError(TransactionBlock& block);

// For work that failed: as Sys2_ReportError, but with no message to report the return code becomes 999. It
// takes any other code for an earlier failure, so set rc::not_found and its like only after the work is done.
[[gnu::cold]] void report_failure(TransactionBlock& block);

// Whether the call succeeded; if not, the failure is reported.
inline bool check(TransactionBlock& block, CS_RETCODE code) {
  if (code != CS_SUCCEED) report_failure(block);
  return code == CS_SUCCEED;
}

// For a call without which the connection is of no further use: after a failure, which is reported and
// answered, it is made once more.
bool insist(TransactionBlock& block, auto&& call) {
  if (check(block, call())) return true;
  check(block, call());
  return false;
}

// The client library's notice that a fetched value was cut to its buffer.
bool is_cut_notice(const TavMessage& message);

// Takes the pick out of the queue unreported.
std::optional<TavMessage> take_message(TransactionBlock& block);

// The same, but only if `unwanted` says so.
bool drop_message_if(TransactionBlock& block, auto&& unwanted) {
  const std::optional<TavMessage> message = Sys2_GetMessage(block);
  if (!message || !unwanted(*message)) return false;
  Sys2_RemoveMessage(*message);
  return true;
}

// For a call whose failure does not matter. Left in the queue, its message would fail the next statement.
inline void drop_message(TransactionBlock& block) { take_message(block); }

// The same, given what such a call answered: its message is dropped if it failed.
inline void may_fail(TransactionBlock& block, CS_RETCODE code) {
  if (code != CS_SUCCEED) drop_message(block);
}

// Warnings about a password that will expire, and about the login. They are no failure.
constexpr int32_t password_expiry_warning = 4023;
constexpr int32_t login_warning = 11218;

}  // namespace tav
