// What the two dialogs of the painter's connect have in common.
#pragma once

#include "admin/dialog_procedure.h"
#include "host/dialog_request.h"
#include "host/text.h"

namespace tav {

inline std::wstring caption_of(const TavDialogRequest& request) {
  return std::wstring{text_of(request.Caption)};
}

// Whether the dialog did its work. If not, the return code is not 0.
inline bool run_painter_dialog(TransactionBlock& block, const TavDialogRequest& request, int template_id,
                               DLGPROC procedure) {
  block.Arg2 = &request;
  const bool done = run_dialog(block, template_id, request.Parent, procedure, &block) > 0;
  if (!done && succeeded(block)) block.ReturnCode = rc::failure;
  return succeeded(block);
}

class PainterDialog : public AdminDialog {
 public:
  using AdminDialog::AdminDialog;

 protected:
  // From Arg2, when the dialog opens. Without a request, the dialog is ended.
  bool take_request() {
    state_.DialogRequest = block_.Arg2.as<const TavDialogRequest>();
    if (!require(block_, state_.DialogRequest, L"a dialog request")) end(FALSE);
    return state_.DialogRequest;
  }

  const TavDialogRequest& request() const { return *state_.DialogRequest; }

  // Under the request's caption.
  void show_failure() const { tav::show_failure(window(), block_, caption_of(request())); }
};

}  // namespace tav
