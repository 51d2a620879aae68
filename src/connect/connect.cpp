#include "connect/connect.h"

#include <utility>

#include "client/process_context.h"
#include "client/texts.h"
#include "command/non_select.h"
#include "connect/dbparm.h"
#include "connect/login.h"
#include "connect/password_expiry.h"
#include "connect/server_facts.h"
#include "connect/services.h"
#include "exec/language_command.h"
#include "host/borrowed.h"
#include "host/outcome.h"
#include "host/reentry.h"
#include "host/znshr.h"

namespace tav {
namespace {

// The server has no conversion for the client's character set.
constexpr int32_t no_charset_conversion = 2415;

bool is_password_expired(const TransactionBlock& block) {
  constexpr int32_t expired_at_login = 4022, expired_at_statement = 7742;
  return block.ReturnCode == expired_at_login || block.ReturnCode == expired_at_statement;
}

// An application's connect shows nothing unless DBParm allows it.
bool is_interactive(const TransactionBlock& block) { return block.RequestCode != DBI_CONNECT; }

bool renew_password(TransactionBlock& block, HWND owner, const LoginValues& expired) {
  if (!is_interactive(block) && !block.Connect->PWDialog) return false;
  bool changed = false;
  {
    // When the password stays as it is, so does the server's message about it.
    const KeepFirstFailure expiry{block};
    changed = change_expired_password(block, owner, text_of(expired.login), expired.password);
  }
  if (changed) clear_outcome(block);
  return changed;
}

bool heed_login_message(TransactionBlock& block, HWND owner, const LoginValues& login) {
  Sys2_ReportError(block);
  if (is_password_expired(block)) return renew_password(block, owner, login);

  const bool expires_soon = block.ReturnCode == password_expiry_warning;
  if (!expires_soon && block.ReturnCode != login_warning) return true;
  if (is_interactive(block) || (expires_soon && block.Connect->PWExpDialog)) {
    {
      const ModalBox box{block};
      MessageBoxW(owner, block.MessageText, message_text(L"TAV_WARNING_MSG").c_str(),
                  MB_ICONINFORMATION | MB_TASKMODAL);
    }
    clear_outcome(block);
  }
  block.ReturnCode = rc::ok;
  return true;
}

// Steps that the connection can do without. When one fails the others still run, each from return code 0, and
// the first failure is the outcome of the connect.
class OptionalSteps {
 public:
  explicit OptionalSteps(TransactionBlock& block) : block_(block) {}
  OptionalSteps(const OptionalSteps&) = delete;

  void note(bool succeeded) {
    if (succeeded) return;
    if (!first_failure_) first_failure_.emplace(block_);
    clear_outcome(block_);
  }

 private:
  TransactionBlock& block_;
  std::optional<KeepFirstFailure> first_failure_;
};

void ask_unichar_capability(TransactionBlock& block) {
  CS_BOOL granted = CS_FALSE;
  may_fail(block,
           client().ct_capability(block.ConnectionHandle, CS_GET, CS_CAP_REQUEST, CS_DATA_UCHAR, &granted));
  block.Connect->UnicharCapable = granted != CS_FALSE;
}

void set_up_session(TransactionBlock& block, OptionalSteps& steps) {
  const ConnectInfo& info = *block.Connect;
  if (info.DelimitIdentifier) steps.note(set_quoted_identifiers(block));
  publish_identifier_quote(block);

  if (info.UTF8) steps.note(Sys2_GetDefaultCharset(block));
  steps.note(Sys2_GetServerVersion(block));
  Sys2_SetTypeCount(block);

  if (info.ReleaseLevel >= Release::v12_5) {
    ask_unichar_capability(block);
    if (info.ServerVersionClass >= ServerVersion::v12_5_1)
      steps.note(Sys2_NonSelEx(block, L"set stringsize 16384 "));
  }
  if (!info.OpenServer) steps.note(Sys2_ProbeServerType(block));
  if (!info.KeepAlive) Sys2_SetKeepAlive(block);
}

// False when the connection must not be used.
bool make_ready(TransactionBlock& block, HWND owner, const LoginValues& login) {
  const ConnectInfo& info = *block.Connect;
  bool has_date_order = Sys2_GetDateFormat(block);
  if (is_password_expired(block)) {
    if (!renew_password(block, owner, login)) return false;
    has_date_order = Sys2_GetDateFormat(block);
  }

  const bool is_painters = block.RequestCode == DBI_PAINTER_CONNECT;
  if (is_painters) {
    if (block.ReturnCode == no_charset_conversion) block.ReturnCode = rc::ok;
    // The painter shows any other message, and closes the connection itself.
    if (!succeeded(block)) return true;
    if (info.UTF8 && !Sys2_CheckUnicodeServerConfig(block, owner)) return false;
  }

  if (info.SecRequested && !Sys2_VerifySecurity(block)) return false;
  if (info.DirRequested) Sys2_TraceDirectory(block);
  OptionalSteps steps{block};
  // An application's connect goes on without the date order.
  if (!is_painters) steps.note(has_date_order);
  set_up_session(block, steps);
  return true;
}

void close_connection(TransactionBlock& block, const TavConnUserData& user_data) {
  CS_CONNECTION* connection = user_data.Connection;
  if (user_data.Connected && client().ct_close(connection, CS_UNUSED) != CS_SUCCEED)
    insist(block, [&] { return client().ct_close(connection, CS_FORCE_CLOSE); });

  // The messages go first: once the connection is dropped, its address may be another thread's.
  insist(block, [&] {
    drop_message(block);
    return client().ct_con_drop(connection);
  });
}

void end_sharing(TransactionBlock& block) {
  const TransactionBlock* owner = block.ConnectionOwner;
  // When the owner has disconnected first, this block's command went with the connection.
  if (owner && owner->ConnectionHandle != block.ConnectionHandle) return;
  if (owner && owner->Connect) --owner->Connect->ShareCount;
  Sys2_CloseResults(block);
}

// Leaves the block with its record alone.
void release_connection(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  if (info.UserData) {
    block.ConnectionHandle = info.UserData->Connection;
    // While the record still holds the connection, since it tells whether the connection was given up.
    guarded(block, [&] { Sys2_CloseResults(block); });
    TavConnUserData* user_data = std::exchange(info.UserData, nullptr);
    guarded(block, [&] { close_connection(block, *user_data); });
    Sys2_FreeConnectionUserData(user_data);
  } else if (std::exchange(info.SharedConnection, false) && block.ConnectionHandle) {
    guarded(block, [&] { end_sharing(block); });
  }
  static_cast<PendingStatement&>(info) = {};
  info.DisplacedCursor.reset();
  info.ParametersGoneFrom.reset();
  block.ConnectionHandle = nullptr;
}

bool establish(TransactionBlock& block, HWND owner, std::optional<Locale>& locale) {
  ConnectInfo& info = block.Connect ? *block.Connect : Sys2_NewConnectInfo(block);
  if (!succeeded(block)) return false;
  release_connection(block);
  forget_server_facts(info);
  clear_outcome(block);

  info.UserData = Sys2_AllocContextAndConnection(block, info.ReleaseLevel);
  if (!info.UserData) return false;
  info.Context = info.UserData->Context;
  block.ConnectionHandle = info.UserData->Connection;

  Sys2_GetDecimalPoint(block);
  // A password that has expired is renewed for the login that it belongs to.
  const SecureProfile profile{block};
  const LoginValues login = login_values(block, profile);
  info.UserData->Connected = log_in(block, login, locale);
  return info.UserData->Connected && heed_login_message(block, owner, login) &&
         make_ready(block, owner, login);
}

}  // namespace

void Sys2_Connect(TransactionBlock& block, HWND owner) {
  clear_outcome(block);
  bool established = false;
  guarded(block, [&] {
    {
      // Whatever the outcome, it goes before the connection does.
      std::optional<Locale> locale;
      established = establish(block, owner, locale);
    }
    if (!established) report_failure(block);
  });
  if (!established) {
    const KeepFirstFailure refusal{block};
    Sys2_Disconnect(block);
  }
  // What was raised about the context, or about making it.
  discard_messages(nullptr);
}

void Sys2_ShareConnection(TransactionBlock& block) {
  const auto* owner = block.Arg2.as<const TransactionBlock>();
  if (!require(block, owner && owner != &block && owner->Connect, L"a connection to share")) return;
  if (block.Connect) {
    const Borrowed handle{block.ConnectionHandle};
    Sys2_Disconnect(block);
  }
  new_sharing_record(block, *owner->Connect);
  ++owner->Connect->ShareCount;
}

void Sys2_Disconnect(TransactionBlock& block) {
  if (block.Connect) release_connection(block);
  ZnShrColumnListFree(&block);
  Sys2_FreeConnectInfo(block);
  block.ConnectionHandle = nullptr;
}

}  // namespace tav
