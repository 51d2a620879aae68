/*
 * Works the modal windows of one thread through a hook that sees each message after its window
 * procedure has handled it. When a dialog has been initialised, a message box is answered at once
 * by a posted command, while another top-level dialog gets a timer that runs the test's work once
 * its modal loop is going. The callbacks have no parameter for the object, so they find it through
 * one global pointer, which the latest ModalWindows sets.
 */
#include "tests/support/modal_windows.h"

#include <gtest/gtest.h>

#include "host/text.h"

namespace tav {
namespace {

ModalWindows* current;

// Removes the entry before the caller uses it, so work that opens a further dialog meets the next
// entry and not itself.
template <class T>
T take_first(std::deque<T>& queue) {
  T first = std::move(queue.front());
  queue.pop_front();
  return first;
}

// A box is a dialog whose procedure is Windows' own.
bool is_message_box(HWND window) {
  HMODULE home = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<const wchar_t*>(GetWindowLongPtrW(window, DWLP_DLGPROC)), &home);
  return home == GetModuleHandleW(L"user32.dll");
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ShownBox& box) {
  return out << testing::PrintToString(box.text) << " under " << testing::PrintToString(box.caption)
             << " with style 0x" << std::hex << box.style << std::dec;
}

ModalWindows::ModalWindows()
    : hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, after_message, nullptr, GetCurrentThreadId())) {
  current = this;
}

ModalWindows::~ModalWindows() {
  UnhookWindowsHookEx(hook_);
  EXPECT_EQ(dialogs_.size(), 0u) << "dialogs that were expected and never opened";
}

LRESULT CALLBACK ModalWindows::after_message(int code, WPARAM wparam, LPARAM lparam) {
  const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && sent.message == WM_INITDIALOG) {
    if (is_message_box(sent.hwnd)) {
      // Wine opens a box as a dialog whose parameter is the caller's request.
      current->answer(sent.hwnd, *reinterpret_cast<const MSGBOXPARAMSW*>(sent.lParam));
    } else if (!(GetWindowLongW(sent.hwnd, GWL_STYLE) & WS_CHILD)) {
      // The dialog is not shown yet at this point; the timer message waits until its loop
      // dispatches messages.
      SetTimer(sent.hwnd, 1, USER_TIMER_MINIMUM, when_dialog_is_up);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK ModalWindows::when_dialog_is_up(HWND dialog, UINT, UINT_PTR timer, DWORD) {
  // A dialog is not up while it shows a box of its own.
  if (!IsWindowEnabled(dialog)) return;
  // Stopped before the work runs, since a nested message loop in it would fire the timer again.
  KillTimer(dialog, timer);
  ShowWindow(dialog, SW_SHOW);
  if (!current->dialogs_.empty()) {
    take_first(current->dialogs_)(dialog);
  } else if (current->dismisses_) {
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    ADD_FAILURE() << "A dialog opened unexpectedly.";
  }
  // EndDialog hides the dialog, so one that is still visible was not ended by the work; one that
  // was keeps its own result.
  if (IsWindowVisible(dialog)) EndDialog(dialog, 0);
}

void ModalWindows::answer(HWND box, const MSGBOXPARAMSW& request) {
  boxes.push_back(
      {std::wstring{text_of(request.lpszText)}, std::wstring{text_of(request.lpszCaption)}, request.dwStyle});
  box_owners.push_back(request.hwndOwner);
  // The mask drops icon and default button bits: MB_YESNO with MB_ICONQUESTION is 0x24, which
  // leaves 4, so the answer is No.
  const int usual = (request.dwStyle & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answers_.empty() ? usual : take_first(answers_)), 0);
}

}  // namespace tav
