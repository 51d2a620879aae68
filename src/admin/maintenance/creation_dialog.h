// What Create Login, Create Group and Create User have in common: a name field, without whose text there is
// no OK.
#pragma once

#include "admin/dialog_procedure.h"

namespace tav {

class CreationDialog : public AdminDialog {
 public:
  CreationDialog(HWND window, TavDialogBlock& state, int name_id)
      : AdminDialog(window, state), name_(control(name_id)), name_id_(name_id) {}

  bool open() {
    name_.limit_text(longest_typed_name);
    control(IDOK).enable(false);
    return true;
  }

  bool command(int id, int notification) {
    if (id == name_id_ && notification == EN_CHANGE) control(IDOK).enable(name_.has_text());
    if (id == IDOK && create()) end(TRUE);
    if (id == IDCANCEL) end(FALSE);
    return id == name_id_ || id == IDOK || id == IDCANCEL;
  }

 protected:
  // Passes on whether a statement succeeded, and shows the failure if not.
  bool checked(bool succeeded) const {
    if (!succeeded) show_failure();
    return succeeded;
  }

  const Control name_;

 private:
  static constexpr size_t longest_typed_name = 17;

  // Whether it now exists, on the server and in the dialog block. If not, the dialog stays open.
  virtual bool create() = 0;

  int name_id_;
};

}  // namespace tav
