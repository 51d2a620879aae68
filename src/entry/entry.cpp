#include "host/entry.h"

#include "client/texts.h"
#include "command/wait.h"
#include "entry/dispatch.h"
#include "host/outcome.h"
#include "host/reentry.h"

namespace tav {
namespace {

bool keeps_previous_outcome(Request request) {
  return request == DBI_TRACE_LINE || request == DBI_CLOSE_PREPARED || request == DBI_NOOP_247;
}

bool is_allowed_with_rows_pending(Request request) {
  return request == DBI_CANCEL || request == DBI_RT_FETCH_NEXT || request == DBI_FETCH_NEXT ||
         request == DBI_TRACE_LINE;
}

// Keeps a request that comes in the middle of another from starting a command on the busy connection.
bool is_turned_away(TransactionBlock& block) {
  if (block.PendingState == Pending::cancelled) return true;
  if (block.PendingState == Pending::rows && !is_allowed_with_rows_pending(block.RequestCode)) {
    refuse_rows_pending(block);
    return true;
  }
  // Only the block that waits may cancel: another block's cancel would close its own results on the
  // connection, which is not free for that.
  if (is_awaited(block) && !(is_waiting(block) && block.RequestCode == DBI_CANCEL)) {
    refuse_awaited(block);
    return true;
  }
  return false;
}

bool ends_or_replaces_connection(Request request) {
  return request == DBI_DISCONNECT || request == DBI_CONNECT || request == DBI_PAINTER_CONNECT ||
         request == DBI_SHARE_CONNECTION;
}

// What these cost counts for every row: the fetch of a row, and a prepared statement's values and run. None
// opens a dialog. The boxes that they may show count as running on their own (ModalBox), and while the run
// waits, its connection is awaited, which turns every other request on it away.
bool is_done_for_each_row(Request request) {
  return request == DBI_FETCH_NEXT || request == DBI_RT_FETCH_NEXT || request == DBI_RT_FETCH_FIRST ||
         request == DBI_RT_FETCH_PRIOR || request == DBI_RT_FETCH_LAST || request == DBI_SET_PARAMS ||
         request == DBI_EXECUTE_PREPARED;
}

void run(TransactionBlock& block) {
  if (is_done_for_each_row(block.RequestCode)) return dispatch(block);
  const RunningRequest running{block};
  dispatch(block);
}

int32_t sql_code_of(int32_t return_code) {
  if (return_code == rc::ok) return 0;
  return return_code == rc::not_found || return_code == rc::no_more_results ? 100 : -1;
}

// A request that is running holds the block's record and connection until it returns, also while the host
// re-enters from a dialog or a wait of that request, with the same block or another that uses the connection.
void serve(TransactionBlock& block) {
  const bool is_reentry = ends_or_replaces_connection(block.RequestCode) && RunningRequest::holds(block);
  if (is_reentry) RunningRequest::keep_outcome_before_refusal(block);
  if (!keeps_previous_outcome(block.RequestCode)) {
    clear_outcome(block);
    block.Result = 0;
  }
  if (is_turned_away(block)) return;
  guarded(block, [&] { is_reentry ? refuse_reentry(block) : run(block); });
  block.SqlCode = sql_code_of(block.ReturnCode);
}

// A failure here leaves the texts empty, and the next request tries again.
void load_texts() noexcept {
  try {
    TavResourceLoader{};
  } catch (const std::exception&) {
  }
}

}  // namespace

int32_t WINAPI ZN_DB_Rout(TransactionBlock* block) {
  load_texts();
  if (block) guarded(*block, [&] { serve(*block); });
  return 0;
}

}  // namespace tav
