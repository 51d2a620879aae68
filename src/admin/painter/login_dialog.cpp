#include "admin/painter/login_dialog.h"

#include "admin/painter/painter_dialog.h"
#include "client/texts.h"
#include "connect/connect.h"
#include "host/pool.h"
#include "host/text.h"
#include "res/dialogs.h"

namespace tav {
namespace {

// Of each text that the user types. A proposed text may be longer, and is taken whole: the host's profile
// holds it so, and it may be a token that the password transform unwraps.
constexpr size_t longest_entry = 128;

// The edit stops typing at a count of units, which may fall inside a character.
std::wstring_view entered(std::wstring_view text) { return whole_characters(text); }

// The names by which the session shows on the server.
struct SessionName {
  int id;
  const wchar_t* keyword;
  OptionalText SharedFields::*field;
};
constexpr SessionName session_names[] = {
    {IDC_APPLICATION_NAME, L"appname", &SharedFields::AppName},
    {IDC_HOST_NAME, L"host", &SharedFields::Host},
};

class ClientLogin : public PainterDialog {
 public:
  using PainterDialog::PainterDialog;

  bool open() {
    if (!take_request()) return true;
    for (const int id : {IDC_SERVER_NAME, IDC_LOGIN_NAME, IDC_PASSWORD, IDC_APPLICATION_NAME, IDC_HOST_NAME})
      control(id).limit_text(longest_entry);
    if (request().Mode == ConnectMode::prompt || !follows_other_dbms()) propose_values();
    server_.focus();
    ZnShrDialogInit(window());
    return true;
  }

  bool command(int id, int notification) {
    switch (id) {
      case IDC_SERVER_NAME:
      case IDC_LOGIN_NAME:
      case IDC_PASSWORD:
        if (notification == EN_CHANGE) control(IDOK).enable(server_.has_text() && login_.has_text());
        break;
      case IDOK: connect(); break;
      case IDCANCEL:
        fail(block_);
        end(FALSE);
        break;
    }
    return true;
  }

 private:
  bool follows_other_dbms() const {
    const TransactionBlock* previous = request().Previous;
    return previous && !equals_ignoring_case(field_text(previous->DbmsName), field_text(block_.DbmsName));
  }

  void propose_values() {
    server_.set_text(text_of(request().Server).data());
    login_.set_text(text_of(request().Login).data());
    password_.set_text(text_of(request().Password).data());

    // Another driver's connection record is not ours to read.
    const ConnectInfo* info = block_.Connect;
    if (!info && request().Previous && !follows_other_dbms()) info = request().Previous->Connect;
    if (!info) return;
    for (const SessionName& name : session_names)
      control(name.id).set_text((info->*name.field).value_or(L""));
  }

  void connect() {
    if (!server_.has_text()) return complain(L"ID_BAD_SERVER_NAME");
    if (!login_.has_text()) return complain(L"ID_BAD_LOG_ID");

    replace_pool_text(block_.Pool, block_.ServerName, entered(server_.text()));
    replace_pool_text(block_.Pool, block_.LoginId, entered(login_.text()));
    replace_pool_text(block_.Pool, block_.LoginPassword, entered(password_.secret_text().view()));
    for (const SessionName& name : session_names) store(name);

    if (!try_connect()) return show_failure();
    end(TRUE);
  }

  // Also in DBParm, since a failed attempt frees the record and the next one makes it anew from there.
  void store(const SessionName& name) {
    const std::wstring text{entered(control(name.id).text())};
    if (block_.Connect) block_.Connect->*name.field = text;
    ZnShrDBParmSet(&block_, name.keyword, text.empty() ? L"" : literal(text).c_str());
  }

  bool try_connect() {
    const WaitCursor waiting;
    clear_outcome(block_);
    return connect_or_close(block_, request().Parent);
  }

  void complain(const wchar_t* key) { show_error(window(), message_text(key), caption_of(request())); }

  const Control server_ = control(IDC_SERVER_NAME);
  const Control login_ = control(IDC_LOGIN_NAME);
  const Control password_ = control(IDC_PASSWORD);
};

}  // namespace

extern "C" INT_PTR CALLBACK Tav5_LoginProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<ClientLogin>(window, message, wparam, lparam);
}

bool Tav5_RunLoginDialog(TransactionBlock& block, const TavDialogRequest& request) {
  return run_painter_dialog(block, request, IDD_CLIENT_LOGIN, Tav5_LoginProc);
}

bool connect_or_close(TransactionBlock& block, HWND owner) {
  Sys2_Connect(block, owner);
  if (!succeeded(block)) abandon_connection(block);
  return succeeded(block);
}

void abandon_connection(TransactionBlock& block) {
  const KeepFirstFailure cause{block};
  Sys2_Disconnect(block);
}

}  // namespace tav
