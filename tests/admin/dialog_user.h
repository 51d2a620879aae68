// Works the administration dialogs as a user would. What a user could not do fails the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "res/dialogs.h"
#include "tests/support/fixture.h"

namespace tav {

class DialogUser {
 public:
  explicit DialogUser(HWND dialog) : dialog_(dialog) {}

  HWND window() const { return dialog_; }
  bool is_open() const { return IsWindowVisible(dialog_); }
  std::wstring caption() const;

  std::wstring text(int id) const;
  bool is_enabled(int id) const { return IsWindowEnabled(control(id)); }
  bool has_focus(int id) const { return GetFocus() == control(id); }
  UINT check_state(int id) const { return IsDlgButtonChecked(dialog_, id); }
  std::vector<std::wstring> items(int id) const;
  std::vector<std::wstring> selected(int id) const;

  // Those of the controls that are enabled.
  std::vector<int> enabled_of(std::vector<int> ids) const;

  void click(int id) const;
  // Replaces the text key by key, so that the field may refuse some.
  void type(int id, std::wstring_view text) const;
  // Clicks a line of a list. In a list with multiple selection, that toggles the line.
  void choose(int id, const std::wstring& line) const;
  void double_click(int id, const std::wstring& line) const;

 private:
  HWND control(int id) const;
  bool can_use(int id) const;
  void notify(int id, int notification) const;

  HWND dialog_;
};

using DialogWork = std::function<void(DialogUser dialog)>;

// Runs `work` inside the next dialog that opens.
void expect_dialog(TestHost& test, DialogWork work);

// Cancels the dialog that `run` opens twice: at once, and after a disconnect that the host sends from inside
// it, which is refused. The second Cancel must answer as the first, with no trace of the refusal.
void expect_plain_cancel_after_refused_disconnect(TestHost& test,
                                                  const std::function<Outcome(DialogWork work)>& run);

// Opens a dialog as the host does, by its template and its exported procedure. Gives the code it ended with.
INT_PTR open_dialog(TestHost& test, int template_id, const char* procedure, DialogWork work);

// A box with the stop icon, by default under the administration's caption.
ShownBox error_box(std::wstring text, std::wstring caption = L"Database Administration");

}  // namespace tav
