/*
 * Fetches a command's next result and, where the answer is a fail-over, repairs the connection's
 * record and session before passing that answer on.
 */
#include "command/results.h"

#include "client/texts.h"
#include "command/connect_info.h"
#include "command/report.h"
#include "command/session.h"
#include "host/borrowed.h"
#include "host/reentry.h"

namespace tav {

CS_RETCODE Sys2_Results(TransactionBlock& block, CS_COMMAND* command, CS_INT& type) {
  const CS_RETCODE code = client().ct_results(command, &type);
  if (code == CS_RET_HAFAILOVER) recover_from_failover(block);
  return code;
}

void recover_from_failover(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  // The cursors went with the old server, so nothing scrolls or closes them any more.
  info.CursorDeclared = info.ScrollCursorOpen = false;
  if (info.DisplacedCursor)
    info.DisplacedCursor->CursorDeclared = info.DisplacedCursor->ScrollCursorOpen = false;
  Sys2_ReportError(block);
  // The flag keeps a fail-over met while restoring from starting the repair again, and lets
  // admits_statement pass the restoring statements although the old rows are still pending.
  if (!info.FailingOver) {
    const Borrowed failing_over{info.FailingOver, true};
    if (const std::wstring statement = profile_use_statement(block); !statement.empty())
      restore_session(block, statement);
    if (info.DelimitIdentifier) restore_option(block, CS_OPT_QUOTED_IDENT, CS_TRUE);
    if (info.FoDialog) {
      const ModalBox box{block};
      MessageBoxW(nullptr, message_text(L"TAV_FAILOVER_ERROR_DIALOG").c_str(), product_caption,
                  MB_ICONINFORMATION | MB_TASKMODAL);
    }
  }
  // With no message left to report, a return code still at 0 becomes 999, so a restored session
  // does not pass for success.
  report_failure(block);
}

}  // namespace tav
