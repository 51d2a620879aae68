#include "exec/immediate.h"

#include <utility>

#include "client/texts.h"
#include "command/non_select.h"
#include "command/session.h"
#include "exec/cursor.h"
#include "exec/proc_params.h"
#include "host/outcome.h"
#include "sql/scanning.h"

namespace tav {
namespace {

bool has_statement(TransactionBlock& block) {
  if (!block.SqlText) fail_with_key(block, L"TAV_NULLSTRING");
  return block.SqlText;
}

// The lookup of the parameters may fail the request.
RewrittenCall rewrite_if_call(TransactionBlock& block, std::wstring_view sql) {
  if (!is_procedure_call(sql)) return {};
  return Sys2_RewriteProcCall(sql, [&](std::wstring_view name) { return Sys2_GetProcParams(block, name); });
}

Take take_result(TransactionBlock& block, Command& command, PendingStatement& statement, CS_INT type) {
  const bool keeps_rows = statement.IsSelect || statement.IsProcCall || statement.PendOtherResults;
  switch (type) {
    case CS_ROW_RESULT:
    case CS_COMPUTE_RESULT: return keeps_rows ? Take::hold : Take::discard;
    case CS_PARAM_RESULT: return statement.IsProcCall ? Take::hold : Take::discard;
    case CS_STATUS_RESULT:
      if (!statement.ReturnStatusWanted) return skip_status(block, command);
      statement.StatusPending = true;
      return Sys2_GetStatus(block, command, statement.ReturnStatus);
    case CS_CMD_DONE: return command.take_row_count();
    case CS_CMD_SUCCEED: return Take::next;
    default: return Take::fail_command;
  }
}

// The flags reach the connection record only with a command that stays pending, so that they cannot outlive
// their statement, nor disturb a cursor that is open meanwhile.
void run(TransactionBlock& block, std::wstring_view sql, PendingStatement statement) {
  Command command{block};
  if (!command.send_language(statement.CallBatch ? statement.CallBatch->view() : sql)) return;

  bool is_first = true;
  const Walk walk = command.await([&](CS_INT type) {
    if (std::exchange(is_first, false) && Sys2_ReportError(block)) return Take::fail_command;
    return take_result(block, command, statement, type);
  });
  Sys2_ReportError(block);
  if (walk == Walk::aborted || (walk == Walk::ended && !statement.StatusPending)) return;

  command.leave_pending();
  PendingStatement& pending = *block.Connect;
  statement.Command = pending.Command;
  statement.ResultType = pending.ResultType;
  pending = std::move(statement);
}

}  // namespace

void Sys2_ExecImmediate(TransactionBlock& block) {
  if (!has_statement(block)) return;
  const std::wstring_view sql = Sys2_SkipBlanks(block.SqlText);
  const bool is_shared = block.Connect->SharedConnection;
  if (is_shared && begins_with(sql, L"update")) return Sys2_CursorUpdate(block, sql);
  if (is_shared && begins_with(sql, L"delete")) return Sys2_CursorDelete(block, sql);
  if (is_shared && is_select(sql)) return Sys2_CursorOpen(block, block.SqlText);

  if (std::optional<PendingStatement> statement = immediate_statement(block, sql))
    run(block, sql, std::move(*statement));
}

std::optional<PendingStatement> immediate_statement(TransactionBlock& block, std::wstring_view sql) {
  RewrittenCall call = rewrite_if_call(block, sql);
  if (!succeeded(block)) return std::nullopt;

  PendingStatement statement;
  statement.IsSelect = is_select(sql);
  statement.IsProcCall = is_procedure_call(sql);
  statement.PendOtherResults = block.Connect->SharedConnection && !statement.IsProcCall;
  statement.ReturnStatusWanted = call.wants_status;
  statement.CallBatch = std::move(call.batch);
  return statement;
}

void Sys2_SyntaxCheck(TransactionBlock& block) {
  if (!has_statement(block)) return;
  const std::wstring_view sql = Sys2_SkipBlanks(block.SqlText);
  const RewrittenCall call = rewrite_if_call(block, sql);
  if (!succeeded(block)) return;

  const SessionOption compile_only{block, CS_OPT_NOEXEC};
  if (!compile_only) return;
  Command command{block};
  if (!command.send_language(call.batch ? call.batch->view() : sql)) return;
  command.drain(discard_unless_failed);
}

}  // namespace tav
