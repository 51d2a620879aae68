#include "command/command.h"

#include <utility>

#include "command/results.h"
#include "command/session.h"
#include "command/wait.h"
#include "host/outcome.h"

namespace tav {
namespace {

bool has_rows(CS_INT type) {
  return type == CS_ROW_RESULT || type == CS_CURSOR_RESULT || type == CS_PARAM_RESULT ||
         type == CS_STATUS_RESULT || type == CS_COMPUTE_RESULT;
}

}  // namespace

Command::Command(TransactionBlock& block) : block_(block) {
  failed_ = !require(block, is_connected(block), L"a connection") || !admits_statement(block) ||
            !check(block, client().ct_cmd_alloc(block.ConnectionHandle, &own_));
  if (failed_) own_ = nullptr;
}

bool Command::set_language(std::wstring_view sql) {
  if (!*this) return false;
  const NarrowSecret text = converter_of(block_).to_narrow_statement(sql);
  return call(client().ct_command, CS_LANG_CMD, text.c_str(), CS_NULLTERM, CS_UNUSED);
}

bool Command::set_procedure(std::wstring_view name) {
  if (!*this) return false;
  const std::string text = converter_of(block_).ToNarrow(name);
  return call(client().ct_command, CS_RPC_CMD, text.c_str(), CS_NULLTERM, CS_NO_RECOMPILE);
}

bool Command::send() {
  if (!*this) return false;
  block_.Connect->ParametersGoneFrom.reset();
  return call(client().ct_send);
}

Take Command::take_row_count() {
  const bool counted =
      call(client().ct_res_info, CS_ROW_COUNT, &block_.Connect->RowsAffected, CS_UNUSED, nullptr);
  return counted ? Take::next : Take::fail_command;
}

bool Command::cancel_current() {
  return *this && (client().ct_cancel(nullptr, *handle_, CS_CANCEL_CURRENT) == CS_SUCCEED || fail());
}

// Closing a connection that was given up has cancelled its commands.
void Command::cancel_all() {
  if (!*this) return;
  if (!is_given_up(block_) &&
      !insist(block_, [this] { return client().ct_cancel(nullptr, *handle_, CS_CANCEL_ALL); }))
    failed_ = true;
  mark_exhausted();
}

bool Command::fail() {
  failed_ = true;
  report_failure(block_);
  return false;
}

void Command::leave_pending(Statement statement) {
  ConnectInfo& info = *block_.Connect;
  if (own_) {
    if (info.CursorDeclared) info.DisplacedCursor = std::exchange<PendingStatement>(info, {});
    pending(block_).drop();
    if (statement == Statement::other) static_cast<PendingStatement&>(info) = {};
    info.Command = std::exchange(own_, nullptr);
    handle_ = &info.Command;
  }
  if (*this) info.ResultType = type_;
  info.Row.forget_bindings();
}

void Command::drop() {
  if (!*this) return;
  if (busy_) cancel_all();
  CS_COMMAND* command = std::exchange(*handle_, nullptr);
  if (handle_ != &own_) static_cast<PendingCommand&>(*block_.Connect) = {};
  if (!insist(block_, [&] { return client().ct_cmd_drop(command); })) failed_ = true;
}

CS_RETCODE Command::step() { return heed(*this ? Sys2_Results(block_, *handle_, type_) : CS_FAIL); }

CS_RETCODE Command::wait() { return heed(*this ? Sys2_WaitResults(block_, *handle_, type_) : CS_FAIL); }

std::optional<Walk> Command::obey(Take take) {
  switch (take) {
    case Take::next: return std::nullopt;
    case Take::hold: return Walk::held;
    case Take::fail_result: fail(); [[fallthrough]];
    case Take::discard:
      if (!has_rows(type_) || cancel_current()) return std::nullopt;
      break;
    case Take::fail_command: break;
  }
  return finish(CS_FAIL);
}

Walk Command::finish(CS_RETCODE code) {
  ended_with_ = code;
  if (code != CS_END_RESULTS) {
    fail();
    cancel_all();
    return Walk::aborted;
  }
  mark_exhausted();
  return Walk::ended;
}

void Command::mark_exhausted() {
  busy_ = false;
  type_ = CS_END_RESULTS;
  if (handle_ != &own_) block_.Connect->ScrollCursorOpen = false;
}

void close_pending(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  Command::pending(block).drop();
  if (info.SqlWithParameters) info.ParametersGoneFrom = std::move(info.SqlWithParameters);
  static_cast<PendingStatement&>(info) = {};
  end_format_only(block);
}

}  // namespace tav
