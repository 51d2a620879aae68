// Stands at the screen in place of a user: answers the thread's message boxes, and works its modal dialogs.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tav {

struct ShownBox {
  std::wstring text;
  std::wstring caption;
  UINT style = MB_OK;

  bool operator==(const ShownBox&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownBox& box);

// One at a time. It fails the test for a dialog that comes unexpectedly or not at all.
class ModalWindows {
 public:
  ModalWindows();
  ModalWindows(const ModalWindows&) = delete;
  ~ModalWindows();

  // Runs `work` inside the next dialog that opens. If that leaves the dialog open, it is ended with 0.
  void expect_dialog(std::function<void(HWND dialog)> work) { dialogs_.push_back(std::move(work)); }

  // From now on a dialog that was not expected is cancelled, and fails nothing.
  void dismiss_dialogs() { dismisses_ = true; }

  // The button for the next box. Without one, a box is answered with OK or No.
  void answer_box(int button) { answers_.push_back(button); }

  std::vector<ShownBox> boxes;
  std::vector<HWND> box_owners;

 private:
  static LRESULT CALLBACK after_message(int code, WPARAM wparam, LPARAM lparam);
  static void CALLBACK when_dialog_is_up(HWND dialog, UINT, UINT_PTR timer, DWORD);
  void answer(HWND box, const MSGBOXPARAMSW& request);

  HHOOK hook_;
  std::deque<std::function<void(HWND)>> dialogs_;
  std::deque<int> answers_;
  bool dismisses_ = false;
};

}  // namespace tav
