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

// The plan arrives as messages, which go into PlanText as they are collected.
bool collect_plan(TransactionBlock& block, std::wstring_view sql) {
  Command command{block};
  if (!command.send_language(sql)) return false;
  command.walk(discard_unless_failed);
  if (command.failed()) return false;

  drop_message_if(block, is_information);
  return !Sys2_ReportError(block);
}

}  // namespace

void Sys2_ExplainSql(TransactionBlock& block) {
  if (!is_connected(block) || !require(block, block.SqlText, L"a statement")) return;

  std::wstring& plan = block.Connect->PlanText;
  const Borrowed for_this_request{plan, format_text(L"COMMAND: %s\r\n\r\n", {block.SqlText})};

  const SessionOption show_plan{block, CS_OPT_SHOWPLAN};
  if (!show_plan) return;
  const SessionOption no_execution{block, CS_OPT_NOEXEC};
  if (no_execution && collect_plan(block, block.SqlText)) block.Result = pool_text(block.Pool, plan);
}

}  // namespace tav
