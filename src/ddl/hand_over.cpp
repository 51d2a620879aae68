#include "ddl/hand_over.h"

#include <algorithm>
#include <optional>

#include "host/outcome.h"

namespace tav {

bool hand_over_in_turn(TransactionBlock& block, std::span<Draft> drafts,
                       const std::function<void()>& complete) {
  if (drafts.empty()) return true;

  // A script's room is known only while it is open, and the host may size it by the lines that it is told to
  // expect. The first is the measure for those that expect no fewer, and only when that leaves a doubt is
  // each opened beforehand, to be closed again empty.
  const int32_t first_lines = drafts.front().expected_lines;
  std::optional<Script> script{std::in_place, block, first_lines};
  if (!script->is_open()) return false;
  if (complete) complete();
  const auto fits_first = [&](const Draft& draft) {
    return draft.expected_lines >= first_lines && script->has_room_for(draft.statement);
  };
  if (!std::ranges::all_of(drafts, fits_first)) {
    for (const Draft& draft : drafts) {
      if (&draft != &drafts.front()) script.emplace(block, draft.expected_lines);
      if (!script->require_room(draft.statement)) return false;
    }
    script.reset();
  }

  // Each was measured, so one that is given up all the same was measured short by a host that spends more
  // on a new line: what follows it, such as the add of a key whose drop it was, is left out with it.
  for (const auto& [expected_lines, statement] : drafts) {
    if (!script) script.emplace(block, expected_lines);
    if (!script->hand_over(statement) && script->gave_up()) return false;
    script.reset();
  }
  return true;
}

}  // namespace tav
