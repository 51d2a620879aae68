#include "admin/security/security_dialog.h"

#include <utility>

#include "host/znshr.h"
#include "res/dialogs.h"

namespace tav {

void SecurityDialog::set_up() {
  control(IDOK).focus();
  fill_grantee_list(state_, list(IDC_GRANTEES));
  show_undecided();
  ZnShrDialogInit(window());
}

std::vector<Grantee> SecurityDialog::selected_grantees() const {
  const ListBox lines = list(IDC_GRANTEES);
  std::vector<Grantee> grantees;
  for (int index = 0; index < lines.count(); ++index) {
    if (lines.is_selected(index)) grantees.push_back(grantee_of_line(lines.item(index)));
  }
  return grantees;
}

const DatabaseUser* SecurityDialog::user_of(const Grantee& grantee) const {
  return grantee.is_user ? Tav7_FindUser(state_, grantee.name) : nullptr;
}

bool SecurityDialog::take_selection() {
  const size_t count = selected_grantees().size();
  if (std::exchange(state_.SelectedCount, count) > 1 && count > 1) return false;

  state_.Dirty = false;
  state_.PrivStates = {};
  if (count != 1) show_undecided();
  return true;
}

PrivilegeBoxes SecurityDialog::boxes() const {
  PrivilegeBoxes states;
  for (size_t slot = 0; slot < privilege_slots; ++slot) states[slot] = box(slot).check_state();
  return states;
}

void SecurityDialog::show(const PrivVector& privileges) const {
  for (size_t slot = 0; slot < privilege_slots; ++slot)
    box(slot).check(privileges[slot] == PrivState::granted);
}

void SecurityDialog::show_undecided() const {
  for (size_t slot = 0; slot < privilege_slots; ++slot) box(slot).set_check_state(CheckState::indeterminate);
}

CheckState SecurityDialog::click_box(int id) {
  const CheckState next = after_click(control(id).check_state(), state_.SelectedCount > 1);
  control(id).set_check_state(next);
  state_.Dirty = true;
  return next;
}

void SecurityDialog::run(const PrivilegeChanges& changes) const {
  const std::vector<Grantee> grantees = selected_grantees();
  for (const PrivilegeChange& change : changes) {
    for (const Grantee& grantee : grantees) {
      if (!run_statement(block_, change.statement(grantee.name))) return;
    }
  }
}

void SecurityDialog::end_unless_failed() const {
  if (succeeded(block_)) end(IDOK);
}

}  // namespace tav
