#include "command/non_select.h"

#include <algorithm>
#include <array>
#include <utility>

#include "command/trace.h"
#include "host/outcome.h"
#include "host/znshr.h"

namespace tav {
namespace {

constexpr CS_INT no_status = 999;

// In doubt it says yes: a line too few in the trace does no harm.
bool carries_password(std::wstring_view sql) {
  constexpr std::wstring_view signs[] = {L"password", L"passwd", L"sp_addlogin", L"sp_addexternlogin"};
  return std::ranges::any_of(signs, [&](auto sign) { return find_ignoring_case(sql, sign) != sql.npos; });
}

void trace_statement(TransactionBlock& block, std::wstring_view sql) {
  constexpr size_t traced_length = 180;
  if (!block.Connect->ErrTrace || carries_password(sql)) return;
  trace_line(block, format_text(L"Sys2_NonSelEx: %s%s",
                                {cut(sql, traced_length), sql.size() < traced_length ? L"" : L"..."}));
}

// That a password will soon expire, or a note on the login, is no failure of a call or of a statement that
// ran. A statement that the server refused keeps the code of its refusal, whatever it was.
bool is_cleared_warning(TransactionBlock& block) {
  if (block.ReturnCode != password_expiry_warning && block.ReturnCode != login_warning) return false;
  block.ReturnCode = rc::ok;
  return true;
}

}  // namespace

Execution execute(TransactionBlock& block, std::wstring_view sql) {
  block.ReturnCode = rc::ok;
  Command command{block};
  if (!command.send_language(sql)) return is_cleared_warning(block) ? Execution::unsent : Execution::broken;
  trace_statement(block, sql);

  bool refused = false;
  CS_INT status = 0;
  const Walk walk = command.walk([&](CS_INT type) {
    if (type == CS_STATUS_RESULT) return Sys2_GetStatus(block, command, status);
    refused = type == CS_CMD_FAIL;
    return refused ? Take::fail_command : Take::discard;
  });
  const bool is_broken = walk == Walk::aborted && !refused;
  const bool ends_in_message = Sys2_ReportError(block);
  command.drop();
  if ((is_broken || ends_in_message || status != 0) && is_cleared_warning(block))
    return is_broken ? Execution::broken : Execution::succeeded;
  if (command.failed()) return refused ? Execution::refused : Execution::broken;
  return succeeded(block) ? Execution::succeeded : Execution::refused;
}

Take Sys2_GetStatus(TransactionBlock& block, Command& command, CS_INT& status) {
  status = no_status;
  const CS_DATAFMT format = data_format(CS_INT_TYPE, sizeof status);
  const bool bound = command.call(client().ct_bind, 1, &format, &status, nullptr, nullptr);

  CS_RETCODE code = CS_FAIL;
  if (bound) {
    do {
      code = command.fetch();
    } while (code == CS_SUCCEED || code == CS_ROW_FAIL);
  } else if (command.cancel_current()) {
    code = CS_SUCCEED;  // the trace tells how the unread row was thrown away
  }

  if (block.Connect->ErrTrace && (status != 0 || code != CS_END_DATA)) {
    trace_line(block, format_text(L"Sys2_GetStatus, iStatus=%ld, retcode=%ld ",
                                  {std::to_wstring(status), std::to_wstring(code)}));
  }
  if (code == CS_END_DATA) return Take::next;
  // A fetch that failed, or whose command was cancelled or went with a fail-over, fails the request.
  if (!bound || code == CS_FAIL || code == CS_CANCELED || code == CS_RET_HAFAILOVER)
    return Take::fail_command;

  // The host knows a status that could not be fetched otherwise by this code, whatever message came with it.
  Sys2_ReportError(block);
  block.ReturnCode = rc::not_found;
  return Take::fail_command;
}

Take skip_status(TransactionBlock& block, Command& command) {
  CS_INT status;
  return Sys2_GetStatus(block, command, status);
}

Take Sys2_ReadNewTimestamp(TransactionBlock& block, Command& command, const wchar_t* sql) {
  if (!sql || !ZnShrSqlFind(sql, L"tsequal(timestamp")) return Take::discard;

  ConnectInfo& info = *block.Connect;
  info.PendingValue = nullptr;
  std::array<std::byte, 8> timestamp{};
  const CS_DATAFMT format = data_format(CS_BINARY_TYPE, timestamp.size());
  if (!command.call(client().ct_bind, 1, &format, timestamp.data(), nullptr, nullptr))
    return Take::fail_command;

  return command.fetch_rows([&](bool whole) {
    if (whole && !info.PendingValue) {
      copy_text(info.NewTimestamp, Sys2_BinaryToHexLiteral(timestamp));
      info.PendingValue = info.NewTimestamp;
    }
    return true;
  });
}

void Sys2_DrainResults(TransactionBlock& block, Command& command) {
  command.drain([&](CS_INT type) {
    switch (type) {
      case CS_ROW_RESULT:
      case CS_COMPUTE_RESULT: return Take::discard;
      case CS_PARAM_RESULT: return Sys2_ReadNewTimestamp(block, command, block.SqlText);
      case CS_STATUS_RESULT: return skip_status(block, command);
      case CS_CMD_DONE: return command.take_row_count();
      case CS_CMD_SUCCEED: return Take::next;
      default: return Take::fail_command;
    }
  });
  command.drop();
}

void Sys2_GetRowsAffected(TransactionBlock& block) {
  block.Result = std::exchange(block.Connect->RowsAffected, 0);
}

void Sys2_TakePendingValue(TransactionBlock& block) {
  block.Result = std::exchange(block.Connect->PendingValue, nullptr);
}

}  // namespace tav
