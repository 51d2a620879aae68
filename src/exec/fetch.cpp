/*
 * Settles how a fetch goes on when it brings a failed row or no row. A failed row still counts as
 * a row, while another failure closes the statement. After the last row, the pending command is
 * walked on to the next result to hold, and the statement is closed if nothing is left for the
 * host.
 */
#include "exec/fetch.h"

#include "client/texts.h"
#include "command/non_select.h"
#include "exec/language_command.h"

namespace tav {
namespace {

Take take_after_rows(TransactionBlock& block, Command& command, FetchPath path, CS_INT type) {
  ConnectInfo& info = *block.Connect;
  switch (type) {
    case CS_ROW_RESULT:
    case CS_COMPUTE_RESULT: return Take::hold;
    case CS_CURSOR_RESULT:
    case CS_PARAM_RESULT:
      // A run-time fetch passes over these when PendOtherResults is set; a design-time fetch stops
      // at them regardless.
      return path == FetchPath::run_time && info.PendOtherResults ? Take::discard : Take::hold;
    case CS_STATUS_RESULT:
      if (!info.ReturnStatusWanted) return skip_status(block, command);
      info.StatusPending = true;
      return Sys2_GetStatus(block, command, info.ReturnStatus);
    case CS_CMD_FAIL: return Take::fail_result;
    default: return Take::discard;
  }
}

// False when the command was lost.
bool move_past_rows(TransactionBlock& block, FetchPath path) {
  Command command = Command::pending(block);
  const Walk walk = command.walk([&](CS_INT type) { return take_after_rows(block, command, path, type); });
  command.leave_pending();
  block.Connect->NextResultReady = walk == Walk::held;
  return walk != Walk::aborted;
}

}  // namespace

void fail_without_command(TransactionBlock& block, const wchar_t* operation, int32_t code) {
  fail(block, message_text(L"TAV_NO_CMD_PTR").append(operation), code);
}

bool brought_failed_row(TransactionBlock& block, CS_RETCODE code) {
  if (code == CS_ROW_FAIL) {
    // The host gets the message's text, but not its number.
    Sys2_ReportError(block);
    // take_row turns only a success into rc::row_error, so a failure left here would hide that a
    // row came.
    block.ReturnCode = rc::ok;
    return true;
  }
  report_failure(block);
  close_statement(block);
  return false;
}

void end_rows(TransactionBlock& block, FetchPath path) {
  const ConnectInfo& info = *block.Connect;
  const bool is_lost = is_at_rows(info) && !move_past_rows(block, path);
  // From a fetch, the code of a status that could not be read would say that all is well.
  if (is_lost && block.ReturnCode == rc::not_found) block.ReturnCode = rc::failure;
  const bool ends_in_message = succeeded(block) && Sys2_ReportError(block);
  // A prepared select sets KeepPreparedCommand, so a run-time fetch leaves it open for another
  // execution.
  const bool is_needed =
      is_at_rows(info) || is_status_due(info) || (path == FetchPath::run_time && info.KeepPreparedCommand);
  if (is_lost || ends_in_message || !is_needed) close_statement(block);
  // A failure met on the way keeps its own code.
  if (succeeded(block)) block.ReturnCode = rc::not_found;
}

}  // namespace tav
