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

// When the password stays as it is, so does the server's message about it.
bool renew_password(TransactionBlock& block, HWND owner) {
  if (!is_interactive(block) && !block.Connect->PWDialog) return false;
  const SavedOutcome expiry{block};
  const bool changed = change_expired_password(block, owner);
  if (changed) {
    clear_outcome(block);
  } else {
    expiry.restore(block);
  }
  return changed;
}

bool heed_login_message(TransactionBlock& block, HWND owner) {
  Sys2_ReportError(block);
  if (is_password_expired(block)) return renew_password(block, owner);

  const bool expires_soon = block.ReturnCode == password_expiry_warning;
  if (!expires_soon && block.ReturnCode != login_warning) return true;
  if (is_interactive(block) || (expires_soon && block.Connect->PWExpDialog)) {
    MessageBoxW(owner, block.MessageText, message_text(L"TAV_WARNING_MSG").c_str(),
                MB_ICONINFORMATION | MB_TASKMODAL);
    clear_outcome(block);
  }
  block.ReturnCode = rc::ok;
  return true;
}

// Steps that the connection can do without. When one fails the others still run, and the first failure is the
// outcome of the request.
class OptionalSteps {
 public:
  explicit OptionalSteps(TransactionBlock& block) : block_(block) {}

  void note(bool succeeded) {
    if (succeeded) return;
    if (!first_failure_) first_failure_.emplace(block_);
    clear_outcome(block_);
  }

  void conclude() const {
    if (first_failure_) first_failure_->restore(block_);
  }

 private:
  TransactionBlock& block_;
  std::optional<SavedOutcome> first_failure_;
};

void ask_unichar_capability(TransactionBlock& block) {
  CS_BOOL granted = CS_FALSE;
  if (client().ct_capability(block.ConnectionHandle, CS_GET, CS_CAP_REQUEST, CS_DATA_UCHAR, &granted) !=
      CS_SUCCEED)
    drop_message(block);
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
bool make_ready(TransactionBlock& block, HWND owner) {
  const ConnectInfo& info = *block.Connect;
  bool has_date_order = Sys2_GetDateFormat(block);
  if (is_password_expired(block)) {
    if (!renew_password(block, owner)) return false;
    has_date_order = Sys2_GetDateFormat(block);
  }

  OptionalSteps steps{block};
  if (block.RequestCode == DBI_PAINTER_CONNECT) {
    if (block.ReturnCode == no_charset_conversion) block.ReturnCode = rc::ok;
    // The painter shows any other message, and closes the connection itself.
    if (!succeeded(block)) return true;
    if (info.UTF8 && !Sys2_CheckUnicodeServerConfig(block, owner)) return false;
  } else {
    steps.note(has_date_order);
  }

  if (info.SecRequested && !Sys2_VerifySecurity(block)) return false;
  if (info.DirRequested) Sys2_TraceDirectory(block);
  set_up_session(block, steps);
  steps.conclude();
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
  if (TavConnUserData* user_data = std::exchange(info.UserData, nullptr)) {
    block.ConnectionHandle = user_data->Connection;
    guarded(block, [&] { Sys2_CloseResults(block); });
    guarded(block, [&] { close_connection(block, *user_data); });
    Sys2_FreeConnectionUserData(user_data);
  } else if (std::exchange(info.SharedConnection, false) && block.ConnectionHandle) {
    guarded(block, [&] { end_sharing(block); });
  }
  static_cast<PendingStatement&>(info) = {};
  info.DisplacedCursor.reset();
  block.ConnectionHandle = nullptr;
}

bool establish(TransactionBlock& block, HWND owner) {
  ConnectInfo& info = block.Connect ? *block.Connect : Sys2_NewConnectInfo(block);
  if (!succeeded(block)) return false;
  release_connection(block);
  clear_outcome(block);

  info.UserData = Sys2_AllocContextAndConnection(block, info.ReleaseLevel);
  if (!info.UserData) return false;
  info.Context = info.UserData->Context;
  block.ConnectionHandle = info.UserData->Connection;

  Sys2_GetDecimalPoint(block);
  info.UserData->Connected = log_in(block);
  return info.UserData->Connected && heed_login_message(block, owner) && make_ready(block, owner);
}

}  // namespace

void Sys2_Connect(TransactionBlock& block, HWND owner) {
  clear_outcome(block);
  bool established = false;
  guarded(block, [&] {
    established = establish(block, owner);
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
