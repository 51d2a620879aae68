#include "admin/actions.h"

#include "admin/dialog.h"
#include "client/texts.h"
#include "command/non_select.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {

bool run_statement(TransactionBlock& block, std::wstring_view sql) {
  const WaitCursor waiting;
  clear_outcome(block);
  return Sys2_NonSelEx(block, sql);
}

bool read_rows(TransactionBlock& block, std::wstring sql, FailedRows failed, const Query::Columns& columns,
               const std::function<void()>& on_row) {
  return read_rows(block, Query::language(block, std::move(sql)).failed_rows(failed), columns, on_row);
}

bool read_rows(TransactionBlock& block, Query query, const Query::Columns& columns,
               const std::function<void()>& on_row) {
  const WaitCursor waiting;
  clear_outcome(block);
  if (!require(block, is_connected(block), L"a connection")) return false;
  return query.status(Status::report)
      .trailing_blanks(TavStringConverter::TrailingBlanks::dropped)
      .for_each_row(columns, on_row)
      .succeeded;
}

DatabaseVisit::~DatabaseVisit() {
  const WaitCursor waiting;
  switch_.reset();
}

bool DatabaseVisit::end() {
  const WaitCursor waiting;
  const KeepFirstFailure earlier{block_};
  switch_.reset();
  return succeeded(block_);
}

bool DatabaseVisit::Tav7_UseDatabase(std::wstring_view database) {
  const WaitCursor waiting;
  clear_outcome(block_);
  return switch_->to(database, undone_);
}

std::wstring administration_caption() { return message_text(L"TAV_DBADMIN_HDR"); }

void show_error(HWND owner, const std::wstring& text, const std::wstring& caption) {
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
}

void show_failure(HWND owner, const TransactionBlock& block, const std::wstring& caption) {
  show_error(owner, std::wstring{field_text(block.MessageText)}, caption);
}

}  // namespace tav
