#include "exec/run_time_fetch.h"

#include <algorithm>
#include <span>

#include "client/texts.h"
#include "exec/describe.h"
#include "exec/fetch.h"

namespace tav {
namespace {

// The host's array. Once a procedure's rows are through, its first element is for the return status.
struct SelectList {
  TavSelectColumn* status = nullptr;
  std::span<TavSelectColumn> columns;
};

bool has_status_element(const ConnectInfo& info) {
  return is_at_status(info) || (info.ReturnStatusWanted && info.ResultType == CS_PARAM_RESULT);
}

SelectList select_list(const TransactionBlock& block) {
  if (block.SelectColumnCount <= 0) return {};
  const std::span all{block.SelectColumns, static_cast<size_t>(block.SelectColumnCount)};
  return has_status_element(*block.Connect) ? SelectList{&all[0], all.subspan(1)} : SelectList{nullptr, all};
}

bool is_ready(TransactionBlock& block, const wchar_t* operation, int32_t code_without_command) {
  return require_command(block, operation, code_without_command) &&
         require(block, block.SelectColumns || block.SelectColumnCount <= 0, L"a select list");
}

// A decimal whose source the server cannot tell either arrives as text.
void learn_sub_type(TransactionBlock& block, const Command& command, size_t index, TavSelectColumn& column) {
  if (!is_decimal_type(column.HostType) || column.SubType != TypeId::None) return;
  const std::optional<CS_DATAFMT> format = format_if_described(block, command, index);
  if (!format) return;
  const DecimalSource source = decimal_source(*format);
  column.SubType = source.id;
  column.Scale = source.scale;
}

bool is_same_variable(const TavSelectColumn& now, const TavSelectColumn& bound) {
  return now.Data == bound.Data && now.Indicator == bound.Indicator && now.Length == bound.Length &&
         now.HostType == bound.HostType && now.SubType == bound.SubType &&
         now.BoundHostType == bound.BoundHostType;
}

// Binds what the host has changed since its last bind, and after a new result every column.
bool bind_columns(TransactionBlock& block, Command& command, std::span<TavSelectColumn> columns) {
  BoundRow& row = block.Connect->Row;
  if (row.is_bound && std::ranges::equal(columns, row.select_list, is_same_variable)) return true;

  row.is_bound = false;
  for (size_t index = 0; index < columns.size(); ++index) {
    TavSelectColumn& column = columns[index];
    learn_sub_type(block, command, index, column);
    if (!bind_variable(block, command, index, variable_of(column))) return false;
    column.BoundHostType = column.HostType;
  }
  if (!let_go_of_variables(command, row, columns.size())) return false;
  row.select_list.assign(columns.begin(), columns.end());
  note_places(row, columns.size());
  row.is_bound = true;
  return true;
}

// The host binds what it changes. A fetch binds only what a new result has let go of, which the host takes to
// be still bound, and a variable that the client library would write into but the host has replaced.
bool is_bound_for_fetch(TransactionBlock& block, Command& command, std::span<TavSelectColumn> columns) {
  const BoundRow& row = block.Connect->Row;
  const bool is_bound =
      row.is_bound && row.select_list.size() == columns.size() && holds_variables(row, columns);
  return is_bound || bind_columns(block, command, columns);
}

// A text that is longer than its buffer replaces it, as in a column.
bool deliver_status(TransactionBlock& block, TavSelectColumn& element) {
  HostVariable variable = variable_of(element);
  const bool is_whole = deliver_status(block, variable);
  element.Data = variable.data;
  return is_whole;
}

bool Sys2_ConvertFetchedRow(TransactionBlock& block, const SelectList& list) {
  const bool is_status_whole = !list.status || deliver_status(block, *list.status);
  return (!is_at_rows(*block.Connect) || deliver_columns(block, list.columns)) && is_status_whole;
}

void deliver_row(TransactionBlock& block, CS_RETCODE code, const SelectList& list) {
  if (take_row(block, code, [&] { return Sys2_ConvertFetchedRow(block, list); }))
    block.Connect->RowsAffected = 1;
}

}  // namespace

void Sys2_GetResultColumnCount(TransactionBlock& block) {
  const ConnectInfo& info = *block.Connect;
  Command command = Command::pending(block);
  if (!command) return;
  const std::optional<size_t> count = is_at_rows(info) ? count_columns(command) : 0;
  if (!count) return;

  block.Result = *count + (has_status_element(info) ? 1 : 0);
  if (info.ResultType == CS_PARAM_RESULT && block.ExtendedMode) block.Arg6 = block.Result.number();
}

void GETSELINFO(TransactionBlock& block) {
  if (!is_ready(block, L"GETSELINFO", rc::failure)) return;
  const auto [status, columns] = select_list(block);
  if (status) {
    status->HostType = ZnHostType::Int;
    status->Length = sizeof(int32_t);
  }
  Command command = Command::pending(block);
  for (size_t index = 0; index < columns.size(); ++index) {
    if (const auto format = format_of_column(command, index))
      describe_type(*block.Connect, *format, columns[index]);
  }
}

void BINDSELBUFFER(TransactionBlock& block) {
  if (!is_ready(block, L"BINDSELBUFFER", rc::failure)) return;
  Command command = Command::pending(block);
  if (is_at_rows(*block.Connect)) bind_columns(block, command, select_list(block).columns);
  block.Connect->NextResultReady = false;
}

void RTFETCHNEXT(TransactionBlock& block) {
  const ConnectInfo& info = *block.Connect;
  if (info.ScrollCursorOpen) return RTCURSORFETCH(block, CS_NEXT);
  if (!is_ready(block, L"RTFETCHNEXT", rc::not_found)) return;

  const SelectList list = select_list(block);
  if (is_at_rows(info)) {
    Command command = Command::pending(block);
    if (!is_bound_for_fetch(block, command, list.columns)) return;
    if (const CS_RETCODE code = command.fetch(); code != CS_END_DATA) return deliver_row(block, code, list);
  } else if (is_status_due(info)) {
    if (require(block, list.status, L"a place for the return status")) deliver_row(block, CS_SUCCEED, list);
    return;
  }
  end_rows(block, FetchPath::run_time);
}

void RTCURSORFETCH(TransactionBlock& block, CS_INT direction) {
  if (!is_ready(block, L"RTCURSORFETCH", rc::not_found)) return;
  ConnectInfo& info = *block.Connect;
  if (!info.ScrollCursorOpen || !client().ct_scroll_fetch)
    return fail_with_key(block, L"IDS_CS_INVALID_CURSOR_OPERATION");

  const SelectList list = select_list(block);
  Command command = Command::pending(block);
  if (!is_bound_for_fetch(block, command, list.columns)) return;
  switch (const CS_RETCODE code = command.scroll_fetch(direction, CS_TRUE)) {
    case CS_CURSOR_BEFORE_FIRST:
    case CS_CURSOR_AFTER_LAST: block.ReturnCode = rc::not_found; break;
    case CS_SCROLL_CURSOR_ENDS: info.ScrollCursorOpen = false; break;
    default: deliver_row(block, code, list);
  }
}

}  // namespace tav
