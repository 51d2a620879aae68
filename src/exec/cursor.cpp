#include "exec/cursor.h"

#include <algorithm>
#include <atomic>

#include "client/texts.h"
#include "command/non_select.h"
#include "command/wait.h"
#include "exec/language_command.h"
#include "exec/parameters.h"
#include "host/outcome.h"
#include "sql/scanning.h"

namespace tav {
namespace {

constexpr size_t verb_length = std::wstring_view{L"update"}.size();  // "delete" has as many

std::atomic<uint32_t> cursors_declared;

// A client library that lacks the scrolling fetch gets a cursor that it can read.
CS_INT declare_option(const ConnectInfo& info) {
  if (info.CursorUpdate) return CS_FOR_UPDATE;
  const bool can_scroll = info.ServerVersionClass >= ServerVersion::v15 && client().ct_scroll_fetch;
  return can_scroll ? info.CursorType : CS_READ_ONLY;
}

bool scrolls(CS_INT option) { return option != CS_FOR_UPDATE && option != CS_READ_ONLY; }

// For the cursor commands that take neither a name nor a text.
bool cursor_step(Command& command, CS_INT kind, CS_INT option) {
  return command.call(client().ct_cursor, kind, nullptr, CS_UNUSED, nullptr, CS_UNUSED, option);
}

bool declare(TransactionBlock& block, Command& command, std::wstring_view sql, CS_INT option) {
  const std::string name = "tavcur" + std::to_string(++cursors_declared);
  const NarrowSecret text = converter_of(block).to_narrow_statement(sql);
  return command.call(client().ct_cursor, CS_CURSOR_DECLARE, name.c_str(), CS_NULLTERM, text.c_str(),
                      CS_NULLTERM, option);
}

Take report_status(TransactionBlock& block, Command& command) {
  CS_INT status;
  const Take take = Sys2_GetStatus(block, command, status);
  if (take == Take::next && status != 0) Sys2_ReportError(block);
  return take;
}

Take take_open_result(TransactionBlock& block, Command& command, CS_INT type) {
  switch (type) {
    case CS_ROW_RESULT:
    case CS_CURSOR_RESULT: return Take::hold;
    case CS_STATUS_RESULT: return report_status(block, command);
    case CS_CMD_FAIL: return Take::fail_command;
    default: return Take::discard;
  }
}

// A change that the server refuses leaves the cursor open.
Take take_change_result(TransactionBlock& block, Command& command, CS_INT type) {
  switch (type) {
    case CS_STATUS_RESULT: return report_status(block, command);
    case CS_CMD_DONE:
    case CS_CMD_SUCCEED: return command.take_row_count();
    case CS_CMD_FAIL: return Take::fail_result;
    default: return Take::discard;
  }
}

Take take_closing_result(CS_INT type) { return type == CS_CMD_FAIL ? Take::fail_result : Take::discard; }

// The name with which the text begins, without the double quotes around its parts.
std::wstring leading_name(std::wstring_view text) {
  std::wstring name;
  text = Sys2_SkipBlanks(text);
  for (size_t length; !text.empty() && !Sys2_IsBlankChar(text[0]); text.remove_prefix(length)) {
    const bool is_quoted = (text[0] == L'"' || text[0] == L'[') && quoted_length(text) != text.npos;
    length = is_quoted ? quoted_length(text) : 1;
    name += is_quoted && text[0] == L'"' ? text.substr(1, length - 2) : text.substr(0, length);
  }
  return name;
}

std::wstring_view after_verb(std::wstring_view sql) { return Sys2_SkipBlanks(sql).substr(verb_length); }

std::wstring table_of_delete(std::wstring_view sql) {
  constexpr std::wstring_view from = L"from";
  const std::wstring_view tables = after_verb(sql).substr(0, find_keyword(after_verb(sql), L"where"));
  const size_t at = find_keyword(tables, from);
  return leading_name(at == tables.npos ? tables : tables.substr(at + from.size()));
}

// A delete has no text.
void change_current_row(TransactionBlock& block, CS_INT kind, std::wstring_view table, const char* text,
                        ZnList* list) {
  if (!block.Connect->CursorUpdate) return fail_with_key(block, L"IDS_CS_NOT_UPDATEABLE_CURSOR");
  Parameters parameters;
  if (!require(block, block.Connect->CursorDeclared, L"an open cursor") || !parameters.convert(block, list))
    return;

  Command command = Command::pending(block);
  const std::string name = converter_of(block).ToNarrow(table);
  if (!command.call(client().ct_cursor, kind, name.c_str(), CS_NULLTERM, text, text ? CS_NULLTERM : CS_UNUSED,
                    CS_UNUSED)) {
    return;
  }
  const auto rule = [&](CS_INT type) { return take_change_result(block, command, type); };
  if (parameters.attach(command) && command.send() && command.drain(rule) != Walk::aborted) return;

  // Only a cancel takes back a change that broke off, and the cursor's rows go with it. The cursor itself
  // stays for the host, whose next fetch finds no more rows and closes it.
  command.cancel_all();
  command.leave_pending();
}

void end_scrolling(Command& command) {
  const CS_RETCODE code = command.scroll_fetch(CS_UNUSED, CS_FALSE);
  if (command.failed_over()) return;
  if (code != CS_SCROLL_CURSOR_ENDS) {
    // The rows that are left after a failure must go before the results that follow them.
    command.fail();
    if (!command.cancel_current()) return;
  }
  command.walk(take_closing_result);
}

// Whether the server got it.
bool send_close(Command& command) {
  const bool sent = cursor_step(command, CS_CURSOR_CLOSE, CS_DEALLOC) && command.send();
  if (sent) command.walk(take_closing_result);
  return sent;
}

}  // namespace

void Sys2_CursorOpen(TransactionBlock& block, std::wstring_view sql, ZnList* list) {
  ConnectInfo& info = *block.Connect;
  Sys2_CloseResults(block);
  Parameters parameters;
  if (!succeeded(block) || !parameters.convert(block, list)) return;

  const CS_INT option = declare_option(info);
  Command command{block};
  const bool sent = declare(block, command, sql, option) && Sys2_DeclareCursorParams(block, command, list) &&
                    cursor_step(command, CS_CURSOR_ROWS, scrolls(option) ? 1 : std::max(info.Block, 1)) &&
                    cursor_step(command, CS_CURSOR_OPEN, CS_UNUSED) && parameters.attach(command) &&
                    command.send();
  if (!sent) return;

  // Even a cursor that failed to open may be declared, and waits for the host to close it, unless it went
  // with the old server.
  const Walk walk = command.walk([&](CS_INT type) { return take_open_result(block, command, type); });
  command.leave_pending();
  info.IsSelect = true;
  info.CursorDeclared = !command.failed_over();
  if (!parameters.empty()) info.SqlWithParameters.emplace(sql);
  info.ScrollCursorOpen = scrolls(option) && walk == Walk::held && succeeded(block);
  Sys2_ReportError(block);
}

void Sys2_CursorUpdate(TransactionBlock& block, std::wstring_view sql, ZnList* parameters) {
  const NarrowSecret text = converter_of(block).to_narrow_statement(sql);
  change_current_row(block, CS_CURSOR_UPDATE, leading_name(after_verb(sql)), text.c_str(), parameters);
}

void Sys2_CursorDelete(TransactionBlock& block, std::wstring_view sql, ZnList* parameters) {
  change_current_row(block, CS_CURSOR_DELETE, table_of_delete(sql), nullptr, parameters);
}

// A connection that was given up has closed its cursors.
void Sys2_CursorClose(TransactionBlock& block) {
  if (!block.Connect->CursorDeclared || is_given_up(block)) return;
  Command command = Command::pending(block);
  if (block.Connect->ScrollCursorOpen) end_scrolling(command);
  // A cursor that is left open keeps its locks as long as the connection lasts, hence a second attempt. One
  // that went with the old server in a fail-over is closed by nothing.
  if (!command.failed_over() && !send_close(command)) {
    command.cancel_all();
    send_close(command);
  }
  command.drop();
}

}  // namespace tav
