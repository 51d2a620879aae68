// What Maintain Groups and Maintain Users have in common: a list of databases, of which the chosen one is the
// connection's current database while the dialog is open.
#pragma once

#include "admin/dialog_procedure.h"

namespace tav {

class DatabaseMaintenance : public AdminDialog {
 public:
  using AdminDialog::AdminDialog;

 protected:
  // Handles the list of databases and the Done button.
  bool command(int id, int notification);
  virtual void choose_database() = 0;

  void Tav7_FillDatabaseList();

  // What the list of databases shows after a failed switch.
  enum class AfterFailure { show_choice, show_previous };

  // Makes the chosen database current. A failure is shown. Database names the current one, which the other
  // lists still show and statements would still change.
  bool switch_database(AfterFailure after_failure);

 private:
  // Goes back to the profile's database, if it has one, and ends the dialog.
  void finish();

  bool enter(std::wstring_view database);
  bool takes_use_statement() const { return block_.Connect && !block_.Connect->OpenServer; }
};

}  // namespace tav
