#include "tests/support/scripts.h"

#include <ranges>

#include "host/outcome.h"

namespace tav {
namespace {

int32_t refusal_code(size_t place) { return 2600 + static_cast<int32_t>(place); }

}  // namespace

std::wstring with_break_points(const ScriptStatement& statement) {
  std::wstring text = statement.text;
  for (const size_t at : statement.breaks | std::views::reverse) text.insert(at, L"|");
  return text;
}

std::vector<std::wstring> marked_statements() {
  std::vector<std::wstring> marked;
  for (const SavedScript& script : host().scripts) {
    for (const ScriptStatement& statement : script.statements)
      marked.push_back(with_break_points(statement) + (statement.end_mark ? L";" : L""));
  }
  return marked;
}

void refuse_statements_from(size_t first, size_t last) {
  host().on_statement = [=](TransactionBlock& block, const ScriptStatement&) {
    const size_t place = host().scripts.back().statements.size();
    if (place >= first && place <= last) fail(block, std::to_wstring(place), refusal_code(place));
  };
}

testing::Matcher<Outcome> FailedAtStatement(size_t place) {
  return Failed(refusal_code(place), std::to_wstring(place));
}

}  // namespace tav
