#include "admin/security/column_security.h"

#include "admin/dialog_procedure.h"
#include "host/text.h"
#include "res/dialogs.h"

namespace tav {
namespace {

class ColumnSecurity : public AdminDialog {
 public:
  using AdminDialog::AdminDialog;

  bool open() {
    control(IDC_TABLE_OWNER).set_text(std::wstring{text_of(state_.CurrentTable->Owner)});
    control(IDC_TABLE_NAME).set_text(std::wstring{field_text(state_.CurrentTable->Name)});
    const Control frame{window()};
    frame.set_text(frame.text() +
                   (state_.ColumnMode == ColumnPrivilege::select ? L" - Select" : L" - Update"));

    const ListBox lines = list(IDC_COLUMNS);
    for (const TavColumnPriv& column : state_.ColumnPrivs) {
      lines.set_selected(lines.add(column.Name), column[state_.ColumnMode].Current == PrivState::granted);
    }
    lines.scroll_to_top();
    return true;
  }

  bool command(int id, int) {
    if (id != IDOK && id != IDCANCEL) return false;
    if (id == IDOK) store_selection();
    end(id == IDOK);
    return true;
  }

 private:
  void store_selection() {
    const ListBox lines = list(IDC_COLUMNS);
    for (int index = 0; TavColumnPriv & column : state_.ColumnPrivs) {
      column[state_.ColumnMode].Current =
          lines.is_selected(index++) ? PrivState::granted : PrivState::revoked;
    }
  }
};

}  // namespace

INT_PTR CALLBACK Tav8_ColumnBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  const TavDialogBlock* parent = TavDialogBlock::Find(GetParent(window));
  if (parent && !parent->CurrentTable) return refuse_to_open(window, message);
  return child_dialog_procedure<ColumnSecurity>(window, message, wparam);
}

}  // namespace tav
