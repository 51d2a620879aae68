// The editor that adds a login to the server, or changes the password of one.
#include <new>

#include "admin/accounts.h"
#include "admin/editors/editor.h"
#include "admin/editors/editors.h"
#include "host/pool.h"

namespace tav {
namespace {

constexpr const wchar_t* login_property = L"Login";
constexpr const wchar_t* callers_password_property = L"OldPassword";
constexpr const wchar_t* password_property = L"Password";
constexpr const wchar_t* confirmation_property = L"Confirm";

class CZNTAV_LoginEditor : public CZNTAV_BaseEditor {
 public:
  explicit CZNTAV_LoginEditor(TransactionBlock& block)
      : CZNTAV_BaseEditor(block, {L"IDS_TAV_LOGINTITLE", login_property, L"IDS_LOGIN"}) {}

 private:
  Definitions describe(bool existing, HostWord object) override {
    is_new_ = !object;
    Definitions properties{{login_property, L"IDS_LOGIN", name_style(existing)}};
    if (!is_new_) {
      properties.front().value = object.text();
      properties.push_back({callers_password_property, L"IDS_PASSWORD", PropertyStyle::password});
    }
    properties.push_back({password_property, L"IDS_NEWPASSWORD", PropertyStyle::password});
    properties.push_back({confirmation_property, L"IDS_CONFIRMPASSWORD", PropertyStyle::password});
    return properties;
  }

  void* save() override {
    const auto login = required(login_property, L"IDS_LOGIN_REQUIRED", L"IDS_USER");
    if (!login) return nullptr;
    const auto callers =
        is_new_ ? Secret{} : required(callers_password_property, L"IDS_INVALID_PASSWORD", L"IDS_USER");
    if (!callers) return nullptr;
    const auto password = confirmed_password();
    if (!password) return nullptr;

    const bool done = is_new_
                          ? add_login(block_, login->view(), password->view())
                          : change_password(block_, unless_empty(*callers), password->view(), login->view());
    return checked(done) ? pool_text(block_.Pool, login->view()) : nullptr;
  }

  std::optional<Secret> confirmed_password() const {
    auto password = required(password_property, L"IDS_INVALID_PASSWORD");
    if (!password) return std::nullopt;
    const auto confirmation = required(confirmation_property, L"IDS_INVALID_PASSWORD");
    if (!confirmation) return std::nullopt;
    if (password->view() == confirmation->view()) return password;
    refuse(L"IDS_TAV_PASS_MATCH");
    return std::nullopt;
  }

  bool is_new_ = true;
};

}  // namespace

IZN_DBNoUIObjectEditor* new_login_editor(TransactionBlock& block) {
  return new (std::nothrow) CZNTAV_LoginEditor{block};
}

}  // namespace tav
