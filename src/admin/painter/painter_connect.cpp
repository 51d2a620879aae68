#include "admin/painter/painter_connect.h"

#include "admin/actions.h"
#include "admin/painter/database_dialog.h"
#include "admin/painter/login_dialog.h"
#include "admin/painter/painter_dialog.h"
#include "connect/connect.h"
#include "host/outcome.h"
#include "host/text.h"
#include "schema/product_procs.h"

namespace tav {
namespace {

bool has_whole_login(const TransactionBlock& block) {
  return !text_of(block.ServerName).empty() && !text_of(block.LoginId).empty() &&
         !text_of(block.LoginPassword).empty();
}

bool log_in(TransactionBlock& block, const TavDialogRequest& request) {
  if (!block.Connect) Sys2_NewConnectInfo(block);
  if (succeeded(block)) {
    if (has_whole_login(block) && request.Mode != ConnectMode::prompt)
      return connect_or_close(block, request.Parent);
    if (Tav5_RunLoginDialog(block, request)) return true;
  }
  // A record that is left would keep the next connect from reading DBParm.
  if (!block.ConnectionHandle) abandon_connection(block);
  return false;
}

// An Open Server application needs no database, so there it makes no difference how the dialog ends.
void ask_for_database(TransactionBlock& block, const TavDialogRequest& request) {
  const bool chosen = Tav5_RunDatabaseDialog(block, request);
  if (block.Connect->OpenServer) {
    clear_outcome(block);
  } else if (chosen) {
    Sys2_DetectProductProcs(block);
  } else {
    abandon_connection(block);
    fail(block);
  }
}

void use_profile_database(TransactionBlock& block, const TavDialogRequest& request) {
  Sys2_UseDatabase(block);
  if (succeeded(block)) {
    ensure_catalog(block, request.Parent, request);
    if (!block.Connect->OpenServer) Sys2_DetectProductProcs(block);
    return;
  }
  show_failure(request.Parent, block, caption_of(request));
  clear_outcome(block);
  if (!Tav5_RunDatabaseDialog(block, request)) abandon_connection(block);
}

}  // namespace

void Tav5_PainterConnect(TransactionBlock& block) {
  const auto* request = block.Arg2.as<const TavDialogRequest>();
  if (!require(block, request, L"a dialog request") || !log_in(block, *request)) return;

  const bool lacks_database = text_of(block.DatabaseName).empty() || request->Mode == ConnectMode::prompt;
  if (lacks_database && !block.Connect->OpenServerDetected) {
    ask_for_database(block, *request);
  } else {
    use_profile_database(block, *request);
  }
}

}  // namespace tav
