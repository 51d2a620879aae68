#include "designer/explain.h"

#include "command/command.h"
#include "command/session.h"
#include "host/borrowed.h"
#include "host/outcome.h"
#include "host/pool.h"
#include "host/text.h"

namespace tav {
namespace {

bool is_information(const TavMessage& message) {
  constexpr CS_INT least_severe_error = 11;
  return message.Severity < least_severe_error;
}

// The plan arrives as messages, which go into PlanText as they are collected. False when a step of the
// client library failed; a refusal of the server, or a command lost in a fail-over, is reported too, but the
// lines before it stand.
bool collect_plan(TransactionBlock& block, std::wstring_view sql) {
  Command command{block};
  if (!command.send_language(sql)) return false;
  bool refused = false;
  const Walk end = command.walk([&](CS_INT type) {
    refused = refused || type == CS_CMD_FAIL;
    return discard_unless_failed(type);
  });
  if (end == Walk::aborted && !refused && command.ended_with() == CS_FAIL) return false;

  drop_message_if(block, is_information);
  Sys2_ReportError(block);
  return true;
}

}  // namespace

void Sys2_ExplainSql(TransactionBlock& block) {
  if (!is_connected(block) || !require(block, block.SqlText, L"a statement")) return;

  // Asks for the plan lines of this request.
  std::optional<std::wstring>& plan = block.Connect->PlanText;
  const Borrowed collecting{plan, format_text(L"COMMAND: %s\r\n\r\n", {block.SqlText})};

  // Both are switched off again, no-execution first, also after a failure to switch one on: a session left in
  // no-execution would run nothing and report success.
  const SessionOption show_plan{block, CS_OPT_SHOWPLAN};
  const SessionOption no_execution{block, CS_OPT_NOEXEC,
                                   show_plan ? std::optional<CS_INT>{CS_TRUE} : std::nullopt};
  if (no_execution && collect_plan(block, block.SqlText)) block.Result = pool_text(block.Pool, *plan);
}

}  // namespace tav
