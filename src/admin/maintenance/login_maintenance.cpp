// The dialogs Maintain Logins and Create Login.
#include "admin/dialog_procedure.h"
#include "admin/maintenance/creation_dialog.h"
#include "admin/maintenance/password_dialog.h"
#include "host/znshr.h"
#include "res/dialogs.h"

namespace tav {

extern "C" INT_PTR CALLBACK Tav5_NewLoginBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM);

namespace {

bool is_system_login(std::wstring_view name) { return name == L"sa" || name == L"probe"; }

class MaintainLogins : public AdminDialog {
 public:
  using AdminDialog::AdminDialog;

  bool open() {
    enable_buttons(false);
    Tav5_FillLoginList();
    if (!succeeded(block_)) show_failure();
    ZnShrDialogInit(window());
    return true;
  }

  bool command(int id, int notification) {
    switch (id) {
      case IDC_LOGINS:
        if (notification == LBN_SELCHANGE) choose_login();
        return true;
      case IDC_NEW_LOGIN: create_login(); return true;
      case IDC_DELETE_LOGIN: delete_login(); return true;
      case IDC_CHANGE_PASSWORD:
        if (state_.CurrentLogin) Tav5_RunChangePasswordDialog(block_, window(), state_.CurrentLogin);
        return true;
      case IDCANCEL: end(FALSE); return true;
      default: return false;
    }
  }

 private:
  void Tav5_FillLoginList() {
    const std::vector<std::wstring> names = read_logins(block_, L" ", FailedRows::take);
    for (const std::wstring& name : names) state_.Logins.push_back({name, {}});
    logins_.fill(names);
  }

  void choose_login() {
    const std::optional<std::wstring> name = logins_.selected_text();
    state_.CurrentLogin = name ? Tav5_FindLogin(state_, *name) : nullptr;
    control(IDC_DELETE_LOGIN).enable(state_.CurrentLogin && !is_system_login(*name));
    control(IDC_CHANGE_PASSWORD).enable(state_.CurrentLogin);
  }

  void create_login() {
    if (run_dialog(IDD_CREATE_LOGIN, window(), Tav5_NewLoginBoxProc) <= 0) return;
    logins_.select(logins_.add(state_.CurrentLogin->Name));
    enable_buttons(true);
  }

  void delete_login() {
    if (!state_.CurrentLogin) return;
    if (!drop_login(block_, state_.CurrentLogin->Name)) return show_failure();
    erase_current(state_.Logins, state_.CurrentLogin);
    logins_.remove_selected();
    enable_buttons(false);
  }

  void enable_buttons(bool enabled) {
    control(IDC_DELETE_LOGIN).enable(enabled);
    control(IDC_CHANGE_PASSWORD).enable(enabled);
  }

  const ListBox logins_ = list(IDC_LOGINS);
};

class CreateLogin : public CreationDialog {
 public:
  CreateLogin(HWND window, TavDialogBlock& state) : CreationDialog(window, state, IDC_LOGIN_NAME) {}

  bool open() {
    limit_password_fields(*this, longest_password);
    return CreationDialog::open();
  }

 private:
  static constexpr size_t longest_password = 17;

  bool create() override {
    std::optional<Secret> password = confirmed_password(*this, administration_caption());
    if (!password) return false;
    TavLoginRecord login{name_.text(), std::move(*password)};
    if (!checked(add_login(block_, login.Name, unless_empty(login.Password)))) return false;
    state_.CurrentLogin = &state_.Logins.emplace_back(std::move(login));
    return true;
  }
};

}  // namespace

extern "C" INT_PTR CALLBACK Tav5_LoginBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<MaintainLogins>(window, message, wparam, lparam);
}

extern "C" INT_PTR CALLBACK Tav5_NewLoginBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  return child_dialog_procedure<CreateLogin>(window, message, wparam);
}

}  // namespace tav
