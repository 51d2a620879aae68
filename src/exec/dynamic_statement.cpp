#include "exec/dynamic_statement.h"

#include <utility>

#include "command/non_select.h"
#include "exec/cursor.h"
#include "exec/language_command.h"
#include "exec/parameters.h"
#include "host/outcome.h"
#include "host/znshr.h"
#include "sql/scanning.h"

namespace tav {

// It goes with its command, and lets go of the parameters' buffers, which only that command names.
struct PreparedStatement {
  ZnPool* pool;
  Secret sql;
  Parameters parameters{};
  bool command_is_new = true;  // it has neither parameters nor been sent
  bool values_failed = false;  // the last attempt to set them left some unconverted

  ~PreparedStatement() { parameters.free_narrow_buffers(pool); }
};

namespace {

// The host leaves it to the driver to release the list of a statement that is run at once.
class ParameterList {
 public:
  explicit ParameterList(TransactionBlock& block) : block_(block) {}
  ParameterList(const ParameterList&) = delete;
  ~ParameterList() { ZnShrParamListFree(&block_, &block_.Arg2); }

  ZnList* get() const { return block_.Arg2.as<ZnList>(); }

 private:
  TransactionBlock& block_;
};

void Sys2_ExecDynamic(TransactionBlock& block, std::wstring_view sql, ZnList* list) {
  Parameters parameters;
  if (!parameters.convert(block, list)) return;
  Command command{block};
  if (!command.set_language(sql) || !parameters.attach(command) || !command.send()) return;
  const bool held = is_select(sql) && hold_first_data(block, command);
  if (!is_select(sql)) Sys2_DrainResults(block, command);
  // The parameters go with the statement, which keeps their text while it is pending.
  ConnectInfo& info = *block.Connect;
  if (!parameters.empty()) (held ? info.SqlWithParameters : info.ParametersGoneFrom).emplace(sql);
}

void Sys2_PrepareSharedStatement(TransactionBlock& block, std::wstring_view sql, ZnList* list) {
  if (begins_with(sql, L"update")) return Sys2_CursorUpdate(block, sql, list);
  if (begins_with(sql, L"delete")) return Sys2_CursorDelete(block, sql, list);
  if (is_select(sql)) return Sys2_CursorOpen(block, sql, list);
  Sys2_ExecDynamic(block, sql, list);
}

// It takes the place of the pending command, for the same prepared statement.
bool make_command(TransactionBlock& block, std::wstring_view sql) {
  Command command{block};
  if (!command.set_language(sql)) return false;
  command.leave_pending(Command::Statement::same);
  return succeeded(block);
}

Take take_prepared_result(TransactionBlock& block, Command& command, CS_INT type) {
  ConnectInfo& info = *block.Connect;
  switch (type) {
    case CS_ROW_RESULT:
    case CS_COMPUTE_RESULT: return info.IsSelect ? Take::hold : Take::discard;
    case CS_PARAM_RESULT:
      return info.IsSelect ? Take::hold : Sys2_ReadNewTimestamp(block, command, info.Prepared->sql.c_str());
    case CS_STATUS_RESULT: return Sys2_GetStatus(block, command, info.ReturnStatus);
    case CS_CMD_DONE: return command.take_row_count();
    case CS_CMD_FAIL: return Take::fail_command;
    default: return Take::discard;
  }
}

}  // namespace

void execute_dynamic(TransactionBlock& block) {
  const ParameterList list{block};
  if (!require(block, block.SqlText, L"a statement")) return;
  const std::wstring_view sql = Sys2_SkipBlanks(block.SqlText);
  if (block.Connect->SharedConnection) return Sys2_PrepareSharedStatement(block, sql, list.get());
  Sys2_ExecDynamic(block, sql, list.get());
}

void Sys2_PrepareDynamic(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  // Even a refused statement takes the place of the one before.
  Sys2_CloseResults(block);
  if (!succeeded(block) || !require(block, block.SqlText, L"a statement") ||
      !make_command(block, block.SqlText))
    return;

  info.IsSelect = info.KeepPreparedCommand = is_select(block.SqlText);
  info.Prepared = std::make_shared<PreparedStatement>(block.Pool, Secret{block.SqlText});
}

void Sys2_SetParams(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  if (!info.Command || !info.Prepared) return;
  PreparedStatement& prepared = *info.Prepared;

  prepared.values_failed = true;
  if (!prepared.parameters.convert(block, block.Arg2.as<ZnList>())) return;
  if (!prepared.parameters.empty() && !info.SqlWithParameters)
    info.SqlWithParameters.emplace(Sys2_SkipBlanks(prepared.sql.view()));
  if (!prepared.parameters.are_described()) {
    // A command cannot be told anew about a parameter, so a longer value needs another command.
    if (!std::exchange(prepared.command_is_new, false) && !make_command(block, prepared.sql.view())) return;
    Command command = Command::pending(block);
    if (!prepared.parameters.attach(command)) return;
  }
  prepared.values_failed = false;
}

void Sys2_ExecutePrepared(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  if (!require(block, info.Command && info.Prepared, L"a prepared statement") ||
      !require(block, !info.Prepared->values_failed, L"the value of each parameter")) {
    return;
  }

  info.Prepared->command_is_new = false;
  Command command = Command::pending(block);
  // The statement goes with a command that failed.
  if (!command.send()) return close_pending(block);
  const Walk walk = command.await([&](CS_INT type) { return take_prepared_result(block, command, type); });
  if (walk == Walk::aborted) return close_pending(block);
  if (walk == Walk::ended) Sys2_ReportError(block);
  command.leave_pending();
}

bool can_send_prepared_again(TransactionBlock& block) {
  return require(block, !block.Connect->Prepared->values_failed, L"the value of each parameter");
}

bool send_prepared_again(TransactionBlock& block, Command& command) {
  PreparedStatement& prepared = *block.Connect->Prepared;
  return command.set_language(prepared.sql.view()) && prepared.parameters.attach(command) && command.send();
}

// What the statement holds goes with its command, which is the pending one while the statement lasts. On a
// connection that was given up, only the command is dropped.
void Sys2_ClosePrepared(TransactionBlock& block) {
  const KeepFirstFailure outcome_of_execution{block};
  if (block.Connect->Prepared) Sys2_CloseResults(block);
}

}  // namespace tav
