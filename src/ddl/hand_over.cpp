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

// Opens the script of each draft after the first beforehand, to be closed again empty, for its room. Each
// must fit it with that cost for a new line.
bool measure_the_rest(TransactionBlock& block, std::span<const Draft> drafts,
                      std::vector<ExpectedRoom>& rooms, ptrdiff_t new_line) {
  for (size_t i = 1; i < drafts.size(); ++i) {
    Script script{block, drafts[i].expected_lines};
    if (!script.require_room(drafts[i].statement, new_line)) return false;
    rooms[i] = {script.room(), true};
  }
  return true;
}

// Each was measured at CR LF for a new line. A host that spends more shows it at the wraps of a statement
// before its end mark: where one that follows would then no longer fit its room, this one is given up there,
// so that the host gets neither. That room may be known only as at least the first script's: then, while
// nothing is handed over yet, the first is given up in doubt, for the rest to be measured. One given up all
// the same, such as the add of a key whose drop went out with no wrap to tell, ends the statements there.
// `new_line` is the most that the host was seen to spend on a new line.
Ending hand_over_each(TransactionBlock& block, std::span<const Draft> drafts,
                      const std::vector<ExpectedRoom>& rooms, std::optional<Script>& script,
                      ptrdiff_t& new_line) {
  for (size_t i = 0; i < drafts.size(); ++i) {
    bool in_doubt = false;
    const auto rest_fits = [&](ptrdiff_t seen) {
      new_line = std::max(new_line, seen);
      for (size_t later = i + 1; later < drafts.size(); ++later) {
        const auto& [room, known] = rooms[later];
        if (fits_in(drafts[later].statement, room, new_line)) continue;
        if (known) {
          in_doubt = false;
          return false;
        }
        in_doubt = in_doubt || i == 0;
      }
      return !in_doubt;
    };
    if (!script) script.emplace(block, drafts[i].expected_lines);
    const bool clean = succeeded(block);
    if (!script->hand_over(drafts[i].statement, Script::EndMark::written, rest_fits) && script->gave_up()) {
      if (in_doubt) return Ending::in_doubt;
      if (clean && drafts[i].adds_the_key_dropped_before) {
        fail(block,
             L"The statement that drops the key was handed over, but the one that adds the key is too long "
             L"for the script and was not.");
      }
      return Ending::failed;
    }
    script.reset();
  }
  return Ending::handed_over;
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
    if (!measure_the_rest(block, drafts, rooms, line_break_length)) return false;
  }

  const SavedOutcome before{block};
  ptrdiff_t new_line = line_break_length;
  Ending ending = hand_over_each(block, drafts, rooms, script, new_line);
  if (ending == Ending::in_doubt) {
    script.reset();
    before.restore(block);
    if (!measure_the_rest(block, drafts, rooms, new_line)) return false;
    ending = hand_over_each(block, drafts, rooms, script, new_line);
  }
  return ending == Ending::handed_over;
}

}  // namespace tav
