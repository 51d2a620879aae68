// The dialogs Maintain Groups and Create Group.
#include "admin/grantees.h"
#include "admin/maintenance/creation_dialog.h"
#include "admin/maintenance/database_maintenance.h"
#include "host/znshr.h"
#include "res/dialogs.h"

namespace tav {

extern "C" INT_PTR CALLBACK Tav7_NewGroupBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM);

namespace {

class MaintainGroups : public DatabaseMaintenance {
 public:
  using DatabaseMaintenance::DatabaseMaintenance;

  bool open() {
    delete_button_.enable(false);
    control(IDC_NEW_GROUP).enable(false);
    ZnShrDialogInit(window());
    Tav7_FillDatabaseList();
    Tav8_LoadUsers(state_);
    return true;
  }

  bool command(int id, int notification) {
    switch (id) {
      case IDC_GROUPS:
        if (notification == LBN_SELCHANGE) choose_group();
        return true;
      case IDC_USERS:
        if (notification == LBN_SELCHANGE) members_.select(std::nullopt);
        return true;
      case IDC_NEW_GROUP: create_group(); return true;
      case IDC_DELETE_GROUP: delete_group(); return true;
      default: return DatabaseMaintenance::command(id, notification);
    }
  }

 private:
  void choose_database() override {
    delete_button_.enable(false);
    if (!switch_database(AfterFailure::show_previous)) return;
    control(IDC_NEW_GROUP).enable();
    groups_.fill(read_groups(block_));
    members_.clear();
    {
      const KeepFirstFailure of_groups{block_};
      Tav8_LoadUsers(state_);
    }
    if (!succeeded(block_)) show_failure();
  }

  void choose_group() {
    const std::optional<std::wstring> group = groups_.selected_text();
    if (!group) return;
    state_.GroupName = *group;
    Tav7_FillGroupMembers();
    delete_button_.enable(!is_public(*group) && members_.count() == 0);
  }

  void Tav7_FillGroupMembers() {
    std::vector<std::wstring> names;
    for (const DatabaseUser& user : state_.Users) {
      if (user.GroupName == state_.GroupName) names.push_back(user.UserName);
    }
    members_.fill(names);
  }

  void create_group() {
    if (run_dialog(IDD_CREATE_GROUP, window(), Tav7_NewGroupBoxProc) <= 0) return;
    groups_.select(groups_.add(state_.GroupName));
    delete_button_.enable();
    members_.clear();
  }

  void delete_group() {
    const std::optional<std::wstring> group = groups_.selected_text();
    if (!group) return;
    if (!drop_group(block_, *group)) return show_failure();
    groups_.remove_selected();
    delete_button_.enable(false);
  }

  const ListBox groups_ = list(IDC_GROUPS);
  const ListBox members_ = list(IDC_USERS);
  const Control delete_button_ = control(IDC_DELETE_GROUP);
};

class CreateGroup : public CreationDialog {
 public:
  CreateGroup(HWND window, TavDialogBlock& state) : CreationDialog(window, state, IDC_GROUP_NAME) {}

  bool open() {
    control(IDC_DATABASE_NAME).set_text(state_.Database);
    return CreationDialog::open();
  }

 private:
  bool create() override {
    state_.GroupName = name_.text();
    return checked(add_group(block_, state_.GroupName));
  }
};

}  // namespace

extern "C" INT_PTR CALLBACK Tav7_GroupBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<MaintainGroups>(window, message, wparam, lparam);
}

extern "C" INT_PTR CALLBACK Tav7_NewGroupBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  return child_dialog_procedure<CreateGroup>(window, message, wparam);
}

}  // namespace tav
