// What Table Security and Commands Security have in common: a list of grantees, four three-state boxes with
// consecutive ids, and changes that are pending until they are applied to everyone selected.
#pragma once

#include <vector>

#include "admin/dialog_procedure.h"
#include "admin/grantees.h"
#include "admin/security/privileges.h"

namespace tav {

class SecurityDialog : public AdminDialog {
 protected:
  SecurityDialog(HWND window, TavDialogBlock& state, int first_box)
      : AdminDialog(window, state), first_box_(first_box) {}

  // Lists the grantees, with none selected.
  void set_up();

  std::vector<Grantee> selected_grantees() const;
  // Null for a group.
  const DatabaseUser* user_of(const Grantee& grantee) const;

  // Follows the grantee list. Unless several were selected and still are, it forgets what was read and what
  // is pending, and answers true.
  bool take_selection();

  Control box(size_t slot) const { return control(first_box_ + static_cast<int>(slot)); }
  PrivilegeBoxes boxes() const;
  void show(const PrivVector& privileges) const;
  void show_undecided() const;

  // Moves a box on to its next state, which is then pending.
  CheckState click_box(int id);

  // Runs each change for each selected grantee, up to the first failure.
  void run(const PrivilegeChanges& changes) const;

  void end_unless_failed() const;

 private:
  int first_box_;
};

}  // namespace tav
