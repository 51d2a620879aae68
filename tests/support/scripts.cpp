#include "tests/support/scripts.h"

#include <ranges>

#include "host/outcome.h"

namespace tav {
namespace {

int32_t refusal_code(size_t place) { return 2600 + static_cast<int32_t>(place); }

}  // namespace

std::string name_of_writer(const testing::TestParamInfo<ScriptWriterKind>& kind) {
  return kind.param == ScriptWriterKind::remembers ? "WriterThatRemembers" : "WriterThatRestarts";
}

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

std::vector<std::wstring> beginnings() {
  constexpr ptrdiff_t full_width = 120;
  std::vector<std::wstring> all;
  for (const SavedScript& script : host().scripts) {
    std::wstring& words = all.emplace_back();
    for (const ScriptStatement& statement : script.statements) {
      if (!words.empty()) words += L' ';
      if (statement.line_start < 0) {
        words += L"on";
      } else {
        words += statement.line_start == 0 && statement.wrap_mark == full_width ? L"restarted" : L"opened";
      }
    }
  }
  return all;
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
