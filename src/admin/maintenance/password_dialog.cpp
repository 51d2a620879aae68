#include "admin/maintenance/password_dialog.h"

#include "admin/dialog_procedure.h"
#include "client/texts.h"
#include "connect/password_expiry.h"
#include "connect/secure_profile.h"
#include "host/module.h"
#include "host/pool.h"
#include "host/text.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace tav {
namespace {

constexpr size_t longest_new_password = 30;
constexpr size_t longest_confirmation = 60;

// The dialog also opens where there is no TavDialogBlock, so it keeps these in a property of its window.
struct TavPasswordDialogParams {
  TransactionBlock& Request;
  TavLoginRecord& Login;
  std::wstring Title;              // empty for the template's
  const wchar_t* CallersPassword;  // of the login that connected; null for none
};
constexpr const wchar_t* params_property = L"TAVPW";

class ChangePassword : public Dialog {
 public:
  ChangePassword(HWND window, TavPasswordDialogParams& params)
      : Dialog(window),
        block_(params.Request),
        login_(params.Login),
        title_(params.Title),
        callers_password_(params.CallersPassword) {}

  bool open() {
    control(IDC_LOGIN_NAME).set_text(login_.Name);
    if (!title_.empty()) SetWindowTextW(window(), title_.c_str());
    limit_password_fields(*this, longest_new_password);
    return true;
  }

  bool command(int id, int) {
    switch (id) {
      case IDOK: change(); return true;
      case IDCANCEL: end(FALSE); return true;
      default: return false;
    }
  }

 private:
  void change() {
    const std::wstring error_caption = message_text(L"TAV_PWERROR");
    std::optional<Secret> password = confirmed_password(*this, error_caption);
    if (!password) return;
    if (password->view() == login_.Password.view()) return end(TRUE);

    const OptionalPassword callers = callers_password_ ? callers_password_ : OptionalPassword{};
    if (!change_password(block_, callers, unless_empty(*password), login_.Name))
      return show_failure(window(), block_, error_caption);

    if (login_.Name == text_of(block_.LoginId))
      replace_pool_text(block_.Pool, block_.LoginPassword, password->view());
    login_.Password = std::move(*password);
    end(TRUE);
    MessageBoxW(window(), message_text(L"TAV_PW_SUCCESS").c_str(),
                message_text(L"TAV_PW_SUCCESS_CAPTION").c_str(), MB_OK | MB_ICONINFORMATION);
  }

  TransactionBlock& block_;
  TavLoginRecord& login_;
  const std::wstring& title_;
  const wchar_t* callers_password_;
};

}  // namespace

extern "C" INT_PTR CALLBACK Tav5_ChangePasswordBoxProc(HWND window, UINT message, WPARAM wparam,
                                                       LPARAM lparam) {
  if (message == WM_INITDIALOG) SetPropW(window, params_property, reinterpret_cast<HANDLE>(lparam));
  if (message == WM_DESTROY) RemovePropW(window, params_property);

  auto* params = static_cast<TavPasswordDialogParams*>(GetPropW(window, params_property));
  if (!params) return refuse_to_open(window, message);
  return route_message(params->Request, window, message, wparam, [&] {
    return ChangePassword{window, *params};
  });
}

namespace {

// A login record for one dialog. Its name may be the secure profile's, and is wiped as the password is.
class TemporaryLogin {
 public:
  TemporaryLogin(std::wstring_view name, const wchar_t* password)
      : record_{std::wstring{name}, Secret{text_of(password)}} {}
  TemporaryLogin(const TemporaryLogin&) = delete;
  ~TemporaryLogin() { SecureZeroMemory(record_.Name.data(), record_.Name.size() * sizeof(wchar_t)); }

  TavLoginRecord& record() { return record_; }

 private:
  TavLoginRecord record_;
};

bool run(TransactionBlock& block, HWND owner, TavLoginRecord& login, std::optional<UINT> title_id,
         const wchar_t* callers_password) {
  TavPasswordDialogParams params{block, login, std::wstring{title_id ? module_string(*title_id) : L""},
                                 callers_password};
  return run_dialog(block, IDD_CHANGE_PASSWORD, owner, Tav5_ChangePasswordBoxProc, &params) > 0;
}

}  // namespace

// Under a secure profile, the login that connected and the password that authorises a change are the
// profile's.
bool Tav5_RunChangePasswordDialog(TransactionBlock& block, HWND owner, TavLoginRecord* login,
                                  std::optional<UINT> title_id) {
  const SecureProfile profile{block};
  const wchar_t* callers_password = login_values(block, profile).password;
  const bool through_profile = block.UseLoginProfile && block.Connect;
  TemporaryLogin own{through_profile ? login_that_connected(block) : text_of(block.LoginId),
                     callers_password};
  return run(block, owner, login ? *login : own.record(), title_id, callers_password);
}

void change_own_password(TransactionBlock& block) {
  Tav5_RunChangePasswordDialog(block, block.Arg2.as<HWND__>());
}

bool change_expired_password(TransactionBlock& block, HWND owner, std::wstring_view login,
                             const wchar_t* password) {
  TemporaryLogin expired{login, password};
  return run(block, owner, expired.record(), IDS_PASSWORD_EXPIRED, password);
}

void limit_password_fields(Dialog dialog, size_t longest_password) {
  dialog.control(IDC_PASSWORD).limit_text(longest_password);
  dialog.control(IDC_CONFIRMATION).limit_text(longest_confirmation);
}

std::optional<Secret> confirmed_password(Dialog dialog, const std::wstring& error_caption) {
  const Control field = dialog.control(IDC_PASSWORD);
  const Control confirmation = dialog.control(IDC_CONFIRMATION);
  Secret password = field.secret_text();
  if (password.view() == confirmation.secret_text().view()) return password;

  show_error(dialog.window(), message_text(L"ID_TAV_PASS_MATCH"), error_caption);
  field.set_text(L"");
  confirmation.set_text(L"");
  field.focus();
  return std::nullopt;
}

}  // namespace tav
