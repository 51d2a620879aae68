#include "ddl/hand_over.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "host/outcome.h"

namespace tav {
namespace {

// The room of a draft's own script: known where a script that expects as many lines was open, and at least
// that where only one that expects fewer was, since the host may size a script by the lines.
struct ExpectedRoom {
  ptrdiff_t characters;
  bool known;
};

enum class Ending { handed_over, failed, in_doubt };

// Opens the draft's script beforehand, to be closed again empty, for its room. The draft must fit it with
// that cost for a new line.
bool measure(TransactionBlock& block, const Draft& draft, ExpectedRoom& room,
             ptrdiff_t new_line = line_break_length) {
  Script script{block, draft.expected_lines};
  if (!script.require_room(draft.statement, new_line)) return false;
  room = {script.room(), true};
  return true;
}

// Each was measured at CR LF for a new line. A host that spends more shows it at the wraps before a key's
// drop is handed over: where its add would then no longer fit its room, the drop is given up before its end
// mark, so that the host gets neither. No other statement waits on what follows it. Where the add's room is
// known only as at least the first script's, the drop is given up in doubt, for the add's room to be
// measured. `new_line` is the most that the host was seen to spend on a new line in the request.
Ending hand_over_draft(TransactionBlock& block, std::span<const Draft> drafts, size_t i,
                       std::span<const ExpectedRoom> rooms, std::optional<Script>& script,
                       ptrdiff_t& new_line) {
  const bool drops_a_key = i + 1 < drafts.size() && drafts[i + 1].adds_the_key_dropped_before;
  bool in_doubt = false;
  const auto its_add_fits = [&](ptrdiff_t seen) {
    new_line = std::max(new_line, seen);
    if (!drops_a_key) return true;
    const auto& [room, known] = rooms[i + 1];
    in_doubt = !known;
    return fits_in(drafts[i + 1].statement, room, new_line);
  };
  if (!script) script.emplace(block, drafts[i].expected_lines);
  const bool clean = succeeded(block);
  if (script->hand_over(drafts[i].statement, Script::EndMark::written, its_add_fits) || !script->gave_up()) {
    script.reset();
    return Ending::handed_over;
  }
  if (in_doubt) return Ending::in_doubt;
  // One given up all the same, such as the add of a key whose drop went out with no wrap to tell, ends the
  // statements there.
  if (clean && drafts[i].adds_the_key_dropped_before) {
    fail(block,
         L"The statement that drops the key was handed over, but the one that adds the key is too long for "
         L"the script and was not.");
  }
  return Ending::failed;
}

}  // namespace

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
  std::vector<ExpectedRoom> rooms;
  for (const Draft& draft : drafts) rooms.push_back({script->room(), draft.expected_lines == first_lines});
  const auto fits_first = [&](const Draft& draft) {
    return draft.expected_lines >= first_lines && script->has_room_for(draft.statement);
  };
  if (!std::ranges::all_of(drafts, fits_first)) {
    if (!script->require_room(drafts.front().statement)) return false;
    script.reset();
    for (size_t i = 1; i < drafts.size(); ++i) {
      if (!measure(block, drafts[i], rooms[i])) return false;
    }
  }

  ptrdiff_t new_line = line_break_length;
  for (size_t i = 0; i < drafts.size(); ++i) {
    const SavedOutcome before{block};
    Ending ending = hand_over_draft(block, drafts, i, rooms, script, new_line);
    if (ending == Ending::in_doubt) {
      // The drop is written again once its add's room is known.
      script.reset();
      before.restore(block);
      if (!measure(block, drafts[i + 1], rooms[i + 1], new_line)) return false;
      ending = hand_over_draft(block, drafts, i, rooms, script, new_line);
    }
    if (ending != Ending::handed_over) return false;
  }
  return true;
}

}  // namespace tav
