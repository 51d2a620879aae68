#include "standins/console/unattended.h"

#include "standins/console/connection.h"
#include "standins/console/terminal.h"
#include "standins/console/window_text.h"

namespace standin {
namespace {

constexpr int box_text_id = 0xffff;

// A hook has no parameter of its own.
const Unattended* current;

void press(HWND dialog, WPARAM button) { SendMessageW(dialog, WM_COMMAND, button, 0); }

}  // namespace

Unattended::Unattended(const Driver& driver, const tav::TransactionBlock& block)
    : driver_(driver),
      block_(block),
      hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, after_message, nullptr, GetCurrentThreadId())) {
  current = this;
}

Unattended::~Unattended() { UnhookWindowsHookEx(hook_); }

LRESULT CALLBACK Unattended::after_message(int code, WPARAM wparam, LPARAM lparam) {
  const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && sent.message == WM_INITDIALOG) {
    if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(sent.hwnd, GWLP_HINSTANCE)) ==
        current->driver_.module()) {
      current->close_dialog(sent.hwnd);
    } else {
      current->close_box(sent.hwnd);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The code that goes with a message is in the block only while its box is up.
void Unattended::close_box(HWND box) const {
  const std::wstring text = window_text(GetDlgItem(box, box_text_id));
  remark(text == block_.MessageText ? outcome_text(block_) : text);
  EndDialog(box, IDCANCEL);
}

void Unattended::close_dialog(HWND dialog) const {
  const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (procedure == driver_.find<DLGPROC>("Tav5_LoginProc")) {
    press(dialog, IDOK);
    if (block_.ConnectionHandle) return;
  }
  press(dialog, IDCANCEL);
}

}  // namespace standin
