#include "exec/language_command.h"

#include <utility>

#include "client/texts.h"
#include "command/non_select.h"
#include "command/session.h"
#include "command/wait.h"
#include "exec/cursor.h"
#include "exec/dynamic_statement.h"
#include "exec/immediate.h"
#include "host/outcome.h"
#include "sql/scanning.h"

namespace tav {
namespace {

// True when the statement stays pending.
bool Sys2_ExecLangCommand(TransactionBlock& block, std::wstring_view sql) {
  Command command{block};
  if (!command.send_language(sql)) return false;
  if (block.Connect->SharedConnection || is_select(sql) || is_procedure_call(sql))
    return hold_first_data(block, command);
  Sys2_DrainResults(block, command);
  return false;
}

Take take_next_result_set(TransactionBlock& block, Command& command, CS_INT type) {
  ConnectInfo& info = *block.Connect;
  switch (type) {
    case CS_PARAM_RESULT:
      if (block.ExtendedMode) block.Arg6 = 1;
      return Take::hold;
    case CS_ROW_RESULT:
    case CS_CURSOR_RESULT:
    case CS_COMPUTE_RESULT: return Take::hold;
    case CS_STATUS_RESULT:
      if (!info.ReturnStatusWanted) return Take::discard;
      info.StatusPending = Sys2_GetStatus(block, command, info.ReturnStatus) == Take::next;
      return info.StatusPending ? Take::hold : Take::fail_command;
    case CS_CMD_FAIL: return Take::fail_result;
    default: return Take::discard;
  }
}

// The statement is run again as the server ran it the first time. Once its command has gone, so has all that
// was known of it, and the host's text is run as it is run at once. Where that cannot be done, the request
// fails before anything is sent.
bool can_send_again(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  if (info.Prepared) return can_send_prepared_again(block);
  if (info.CallBatch) return true;
  constexpr wchar_t parameters[] = L"the statement's parameters again";
  if (!require(block, !info.SqlWithParameters, parameters) || !require(block, block.SqlText, L"a statement"))
    return false;
  if (info.Command) return true;

  const std::wstring_view sql = Sys2_SkipBlanks(block.SqlText);
  const bool parameters_gone = info.ParametersGoneFrom && info.ParametersGoneFrom->view() == sql;
  if (!require(block, !parameters_gone, parameters)) return false;
  if (!is_procedure_call(sql)) return true;
  std::optional<PendingStatement> call = immediate_statement(block, sql);
  if (call) static_cast<PendingStatement&>(info) = std::move(*call);
  return call.has_value();
}

bool send_again(TransactionBlock& block, Command& command) {
  const ConnectInfo& info = *block.Connect;
  if (info.Prepared) return send_prepared_again(block, command);
  return command.send_language(info.CallBatch ? info.CallBatch->view() : block.SqlText);
}

// Leaves the wanted result set pending, if the results get that far.
bool find_result_set(TransactionBlock& block, int32_t number) {
  const auto count_down = [&](CS_INT type) {
    if (type == CS_CMD_FAIL) return Take::fail_result;
    const bool counts = type == CS_ROW_RESULT || type == CS_PARAM_RESULT || type == CS_COMPUTE_RESULT;
    return counts && --number == 0 ? Take::hold : Take::discard;
  };
  const auto keep = [](Command& command, Walk walk) {
    if (walk == Walk::held) command.leave_pending(Command::Statement::same);
    return walk == Walk::held;
  };

  if (Command pending = Command::pending(block); pending && number == 1)
    return keep(pending, pending.resume(count_down));
  if (!can_send_again(block)) return false;
  // Only the command goes, with its cursor. The statement is the same, so what it wants of its results stays,
  // and so does a prepared select; a statement that was only to be described is described again.
  Sys2_CursorClose(block);
  Command::pending(block).drop();
  if (!succeeded(block)) return false;

  Command command{block};
  return send_again(block, command) && keep(command, command.await(count_down));
}

}  // namespace

bool hold_first_data(TransactionBlock& block, Command& command) {
  const Walk walk = command.await([&](CS_INT type) {
    switch (type) {
      case CS_ROW_RESULT:
      case CS_PARAM_RESULT:
      case CS_COMPUTE_RESULT: return Take::hold;
      case CS_STATUS_RESULT: return Sys2_GetStatus(block, command, block.Connect->ReturnStatus);
      case CS_CMD_DONE: return command.take_row_count();
      case CS_CMD_FAIL: return Take::fail_command;
      default: return Take::discard;
    }
  });
  if (walk == Walk::held) {
    command.leave_pending();
    return true;
  }
  if (walk == Walk::ended) Sys2_ReportError(block);
  command.drop();
  return false;
}

void execute_statement(TransactionBlock& block) {
  if (!require(block, block.SqlText, L"a statement")) return;
  const std::wstring_view sql = Sys2_SkipBlanks(block.SqlText);
  const bool describe_only = block.Arg1 == 0;

  if (describe_only && !is_select(sql) && !begins_with(sql, L"exec")) {
    Sys2_NonSelEx(block, sql);
    return;
  }
  if (describe_only && !begin_format_only(block)) return;
  const bool is_pending = Sys2_ExecLangCommand(block, sql);
  // With no result left, the host has no reason to close the statement, and the server would go on running
  // nothing while it reports success.
  if (describe_only && !is_pending) end_format_only(block);
}

void Sys2_NextResultSet(TransactionBlock& block) {
  ConnectInfo* info = block.Connect;
  if (!info || !info->Command || info->ResultType == CS_END_RESULTS) {
    block.ReturnCode = rc::no_more_results;
    return;
  }
  if (std::exchange(info->NextResultReady, false)) return;

  Command command = Command::pending(block);
  if (!command.cancel_current()) {
    command.cancel_all();
    return close_statement(block);
  }
  const Walk walk = command.walk([&](CS_INT type) { return take_next_result_set(block, command, type); });
  if (walk == Walk::aborted) return close_statement(block);

  command.leave_pending();
  if (walk == Walk::held) return;
  end_format_only(block);
  if (succeeded(block)) block.ReturnCode = rc::no_more_results;
}

void Sys2_SelectResultSet(TransactionBlock& block) {
  const int32_t number = block.Arg1;
  if (number >= 1 && block.ConnectionHandle && find_result_set(block, number)) return;

  if (succeeded(block)) Sys2_ReportError(block);
  close_statement(block);
  if (succeeded(block)) fail_with_key(block, L"ID_TAV_RESULTSET_NOT_FOUND", {std::to_wstring(number)});
}

void Sys2_CloseResults(TransactionBlock& block) {
  if (!block.Connect) return;
  if (block.PendingState == Pending::response) return cancel_wait(block);

  ConnectInfo& info = *block.Connect;
  if (info.Command && info.ResultType != CS_END_RESULTS) block.PendingState = Pending::none;
  Sys2_CursorClose(block);
  close_pending(block);
  if (std::optional<PendingStatement> cursor = std::exchange(info.DisplacedCursor, std::nullopt)) {
    static_cast<PendingStatement&>(info) = std::move(*cursor);
    close_statement(block);
  }
}

void close_statement(TransactionBlock& block) {
  const KeepFirstFailure earlier{block};
  Sys2_CloseResults(block);
}

}  // namespace tav
