// What a dialog or an editor does while the user waits: run a statement, read rows, and show what went wrong.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "command/query.h"
#include "command/session.h"

namespace tav {

// Both start from return code 0 and run under the wait cursor. False after a failure, which is in the block.
bool run_statement(TransactionBlock& block, std::wstring_view sql);
// Texts come without trailing blanks.
bool read_rows(TransactionBlock& block, std::wstring sql, FailedRows failed, const Query::Columns& columns,
               const std::function<void()>& on_row);
// The same for a query that has its arguments and its choice for failed rows.
bool read_rows(TransactionBlock& block, Query query, const Query::Columns& columns,
               const std::function<void()>& on_row);

// A DatabaseSwitch whose statements run in the same way. Going back keeps a failure that is in the block.
class DatabaseVisit {
 public:
  // A visit that changes something names what it leaves undone when it cannot enter the database ("nothing
  // was dropped"), for the failure of DatabaseSwitch::to.
  explicit DatabaseVisit(TransactionBlock& block, std::wstring_view undone = {})
      : block_(block), undone_(undone), switch_(block) {}
  ~DatabaseVisit();

  bool Tav7_UseDatabase(std::wstring_view database);
  // Ends the visit now rather than at the end of the scope. False when going back failed: the session then
  // stays where the visit took it, and the failure is in the block unless an earlier one was.
  bool end();

 private:
  TransactionBlock& block_;
  std::wstring_view undone_;
  std::optional<DatabaseSwitch> switch_;
};

// The caption of most error boxes.
std::wstring administration_caption();

// A box with the stop icon and an OK button.
void show_error(HWND owner, const std::wstring& text, const std::wstring& caption = administration_caption());

// The same with the block's message.
void show_failure(HWND owner, const TransactionBlock& block,
                  const std::wstring& caption = administration_caption());

}  // namespace tav
