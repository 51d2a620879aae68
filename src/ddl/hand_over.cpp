#include "ddl/hand_over.h"

#include <algorithm>
#include <optional>

#include "host/outcome.h"

namespace tav {

void hand_over(TransactionBlock& block, int32_t expected_lines, const Statement& statement) {
  if (succeeded(block)) Script{block, expected_lines}.hand_over(statement);
}

void hand_over(TransactionBlock& block, int32_t expected_lines, std::span<const Statement> statements) {
  if (!succeeded(block)) return;
  Script script{block, expected_lines};
  for (const Statement& statement : statements) {
    if (!script.require_room(statement)) return;
  }
  for (const Statement& statement : statements) script.hand_over(statement);
}

bool hand_over_in_turn(TransactionBlock& block, std::span<const Draft> drafts) {
  if (drafts.empty()) return true;

  // A script's room is known only while it is open. The first is the measure for all, and only when that
  // leaves a doubt is each opened beforehand, to be closed again empty.
  std::optional<Script> script{std::in_place, block, drafts.front().expected_lines};
  const auto fits_first = [&](const Draft& draft) { return script->has_room_for(draft.statement); };
  if (!std::ranges::all_of(drafts, fits_first)) {
    for (const auto& [expected_lines, statement] : drafts) {
      if (!script.emplace(block, expected_lines).require_room(statement)) return false;
    }
    script.reset();
  }

  for (const auto& [expected_lines, statement] : drafts) {
    if (!script) script.emplace(block, expected_lines);
    script->hand_over(statement);
    script.reset();
  }
  return true;
}

}  // namespace tav
