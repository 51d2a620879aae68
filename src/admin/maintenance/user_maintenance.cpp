// The dialogs Maintain Users, Create User and Change Group.
#include "admin/maintenance/creation_dialog.h"
#include "admin/maintenance/database_maintenance.h"
#include "host/znshr.h"
#include "res/dialogs.h"

namespace tav {

extern "C" INT_PTR CALLBACK Tav7_NewUserBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM);
extern "C" INT_PTR CALLBACK Tav7_ChangeGroupBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM);

namespace {

bool is_system_user(std::wstring_view name) { return name == database_owner || name == L"guest"; }

class MaintainUsers : public DatabaseMaintenance {
 public:
  using DatabaseMaintenance::DatabaseMaintenance;

  bool open() {
    control(IDC_ADD_USER).enable(false);
    enable_user_buttons(false);
    ZnShrDialogInit(window());
    Tav7_FillDatabaseList();
    return true;
  }

  bool command(int id, int notification) {
    switch (id) {
      case IDC_USERS:
        if (notification == LBN_SELCHANGE) choose_user();
        return true;
      case IDC_ADD_USER: create_user(); return true;
      case IDC_CHANGE_GROUP: move_user(); return true;
      case IDC_DELETE_USER: delete_user(); return true;
      default: return DatabaseMaintenance::command(id, notification);
    }
  }

 private:
  void choose_database() override {
    state_.CurrentUser = nullptr;
    enable_user_buttons(false);
    control(IDC_ADD_USER).enable(switch_database(AfterFailure::show_choice) && Tav7_LoadUserList());
  }

  bool Tav7_LoadUserList() {
    const std::vector<DatabaseUser> users = read_users(block_, L" ");
    state_.Users.assign(users.begin(), users.end());
    std::vector<std::wstring> names;
    for (const DatabaseUser& user : state_.Users) names.push_back(user.UserName);
    users_.fill(names);
    group_label_.set_text(L"");
    if (!succeeded(block_)) show_failure();
    return succeeded(block_);
  }

  void choose_user() {
    const std::optional<std::wstring> name = users_.selected_text();
    state_.CurrentUser = name ? Tav7_FindUser(state_, *name) : nullptr;
    control(IDC_DELETE_USER).enable(state_.CurrentUser && !is_system_user(*name));
    control(IDC_CHANGE_GROUP).enable(state_.CurrentUser);
    if (state_.CurrentUser) group_label_.set_text(state_.CurrentUser->GroupName);
  }

  void create_user() {
    if (run_dialog(IDD_CREATE_USER, window(), Tav7_NewUserBoxProc) <= 0) return;
    users_.select(users_.add(state_.CurrentUser->UserName));
    enable_user_buttons(true);
    group_label_.set_text(state_.CurrentUser->GroupName);
  }

  void move_user() {
    if (state_.CurrentUser && run_dialog(IDD_CHANGE_GROUP, window(), Tav7_ChangeGroupBoxProc) > 0)
      group_label_.set_text(state_.CurrentUser->GroupName);
  }

  void delete_user() {
    if (!state_.CurrentUser) return;
    if (!drop_user(block_, state_.CurrentUser->UserName)) return show_failure();
    erase_current(state_.Users, state_.CurrentUser);
    users_.remove_selected();
    group_label_.set_text(L"");
    enable_user_buttons(false);
  }

  void enable_user_buttons(bool enabled) {
    control(IDC_DELETE_USER).enable(enabled);
    control(IDC_CHANGE_GROUP).enable(enabled);
  }

  const ListBox users_ = list(IDC_USERS);
  const Control group_label_ = control(IDC_GROUP_NAME);
};

class CreateUser : public CreationDialog {
 public:
  CreateUser(HWND window, TavDialogBlock& state) : CreationDialog(window, state, IDC_USER_NAME) {}

  bool open() {
    ZnShrDialogInit(window());
    logins_.fill(read_logins_without_user(block_));
    const KeepFirstFailure of_logins{block_};
    groups_.fill(read_groups(block_));
    groups_.select_beginning(std::wstring{public_group});
    name_.enable(false);
    control(IDC_DATABASE_NAME).set_text(state_.Database);
    return CreationDialog::open();
  }

  bool command(int id, int notification) {
    if (id != IDC_LOGINS) return CreationDialog::command(id, notification);
    if (notification == LBN_SELCHANGE) propose_name();
    return true;
  }

 private:
  void propose_name() {
    const std::optional<std::wstring> login = logins_.selected_text();
    if (!login) return;
    name_.enable();
    name_.focus();
    name_.set_text(*login);
    name_.send(EM_SETSEL, 0, -1);
  }

  bool create() override {
    const std::optional<std::wstring> login = logins_.selected_text();
    if (!login) return false;
    const std::optional<std::wstring> group = groups_.selected_text();
    DatabaseUser user{name_.text(), group.value_or(L""), *login};
    if (!checked(add_user(block_, user, group))) return false;
    state_.CurrentUser = &state_.Users.emplace_back(std::move(user));
    return true;
  }

  const ListBox logins_ = list(IDC_LOGINS);
  const ListBox groups_ = list(IDC_GROUPS);
};

class ChangeGroup : public AdminDialog {
 public:
  using AdminDialog::AdminDialog;

  bool open() {
    control(IDOK).enable(false);
    ZnShrDialogInit(window());
    groups_.fill(read_groups(block_));
    groups_.remove(groups_.find(user_.GroupName));
    control(IDC_DATABASE_NAME).set_text(state_.Database);
    control(IDC_USER_NAME).set_text(user_.UserName);
    control(IDC_GROUP_NAME).set_text(user_.GroupName);
    return true;
  }

  bool command(int id, int notification) {
    switch (id) {
      case IDC_GROUPS:
        if (notification == LBN_SELCHANGE) control(IDOK).enable();
        return true;
      case IDOK: change(); return true;
      case IDCANCEL: end(FALSE); return true;
      default: return false;
    }
  }

 private:
  void change() {
    const std::optional<std::wstring> group = groups_.selected_text();
    if (!group) return;
    if (!change_group(block_, *group, user_.UserName)) return show_failure();
    user_.GroupName = *group;
    end(TRUE);
  }

  DatabaseUser& user_ = *state_.CurrentUser;
  const ListBox groups_ = list(IDC_GROUPS);
};

}  // namespace

extern "C" INT_PTR CALLBACK Tav7_UserBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<MaintainUsers>(window, message, wparam, lparam);
}

extern "C" INT_PTR CALLBACK Tav7_NewUserBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  return child_dialog_procedure<CreateUser>(window, message, wparam);
}

extern "C" INT_PTR CALLBACK Tav7_ChangeGroupBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  const TavDialogBlock* parent = TavDialogBlock::Find(GetParent(window));
  if (parent && !parent->CurrentUser) return refuse_to_open(window, message);
  return child_dialog_procedure<ChangeGroup>(window, message, wparam);
}

}  // namespace tav
