// How an exported dialog procedure is written. A class handles the two messages that matter:
//
//   class MaintainLogins : public AdminDialog {
//    public:
//     using AdminDialog::AdminDialog;
//     bool open();                             // WM_INITDIALOG: true unless it has set the focus itself
//     bool command(int id, int notification);  // WM_COMMAND: whether it was handled
//   };
//
//   INT_PTR CALLBACK Tav5_LoginBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
//     return main_dialog_procedure<MaintainLogins>(window, message, wparam, lparam);
//   }
//
// An object of the class lasts for one message. What lasts longer is kept in the TavDialogBlock.
#pragma once

#include "admin/actions.h"
#include "admin/dialog.h"
#include "admin/dialog_block.h"
#include "host/outcome.h"

namespace tav {

class AdminDialog : public Dialog {
 public:
  AdminDialog(HWND window, TavDialogBlock& state) : Dialog(window), state_(state), block_(state.Request) {}

 protected:
  // Shows the block's message in an error box over this dialog.
  void show_failure() const { tav::show_failure(window(), block_); }

  TavDialogBlock& state_;
  TransactionBlock& block_;
};

// Passes a message to the dialog that `make_dialog` gives. An exception becomes the request's failure and is
// shown; a dialog that could not be set up then ends with 0.
INT_PTR route_message(TransactionBlock& block, HWND window, UINT message, WPARAM wparam,
                      auto&& make_dialog) noexcept {
  if (message != WM_INITDIALOG && message != WM_COMMAND) return FALSE;

  std::optional<bool> answer;
  guarded(block, [&] {
    auto dialog = make_dialog();
    answer = message == WM_INITDIALOG ? dialog.open() : dialog.command(LOWORD(wparam), HIWORD(wparam));
  });
  if (answer) return *answer;

  guarded(block, [&] { show_failure(window, block); });
  if (message == WM_INITDIALOG) EndDialog(window, 0);
  return TRUE;
}

// For a dialog that is opened without what it works on.
inline INT_PTR refuse_to_open(HWND window, UINT message) {
  if (message == WM_INITDIALOG) EndDialog(window, 0);
  return FALSE;
}

// For a dialog that is opened with the request as its parameter, and has a block of its own.
template <class Handler>
INT_PTR main_dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (message == WM_NCDESTROY) TavDialogBlock::Destroy(window);

  TavDialogBlock* state = TavDialogBlock::Find(window);
  auto* block = message == WM_INITDIALOG ? reinterpret_cast<TransactionBlock*>(lparam)
                : state                  ? &state->Request
                                         : nullptr;
  if (!block) return refuse_to_open(window, message);
  return route_message(*block, window, message, wparam, [&] {
    return Handler{window, state ? *state : TavDialogBlock::Create(*block, window)};
  });
}

// For a dialog that is opened from one of those, and works on its block.
template <class Handler>
INT_PTR child_dialog_procedure(HWND window, UINT message, WPARAM wparam) noexcept {
  TavDialogBlock* state = TavDialogBlock::Find(GetParent(window));
  if (!state) return refuse_to_open(window, message);
  return route_message(state->Request, window, message, wparam, [&] { return Handler{window, *state}; });
}

}  // namespace tav
