// The Table Security dialog, for the length of one message. table_security.cpp follows the administrator's
// choices; table_privilege_steps.cpp loads a grantee's privileges on a table and applies what was changed.
#pragma once

#include "admin/security/security_dialog.h"
#include "res/dialogs.h"

namespace tav {

class TableSecurity : public SecurityDialog {
 public:
  TableSecurity(HWND window, TavDialogBlock& state) : SecurityDialog(window, state, IDC_DELETE_PRIVILEGE) {}

  bool open();
  bool command(int id, int notification);

 private:
  void list_tables();
  TavTableRecord* selected_table() const;
  void enable_controls() const;
  void grantees_changed();
  void table_changed();
  void privilege_clicked(int id);
  void edit_columns(ColumnPrivilege privilege);

  // Starts anew on the selected table. Of several grantees nothing is read, since they may differ.
  void Tav8_LoadPrivileges();
  void Tav8_ReadPrivileges(const Grantee& grantee);
  // An owner may do everything, without the server having a row that says so.
  void show_owner();
  // After a failed read nothing is known, and only what the administrator sets afterwards is applied.
  void show_unread();
  void Tav8_ApplyPrivileges();
  void apply_to_current_table() const;
};

}  // namespace tav
