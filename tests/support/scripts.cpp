/*
 * Turns the statements that the host's script writer has recorded into short texts that a test can
 * compare, and makes the host refuse chosen statements. The buffer check repeats one request with
 * a growing capacity and compares the marked statements with those of the default buffer. A
 * refusal and the matcher for it take their code from the same function, so they agree on the
 * place.
 */
#include "tests/support/scripts.h"

#include <algorithm>
#include <ranges>

#include "host/outcome.h"

namespace tav {
namespace {

int32_t refusal_code(size_t place) { return 2600 + static_cast<int32_t>(place); }

// Whether the statements stand in the whole script, in its order.
bool is_part_of(const std::vector<std::wstring>& statements, const std::vector<std::wstring>& whole) {
  auto next = whole.begin();
  for (const std::wstring& statement : statements) {
    // The search goes on behind the last match, so a repeated statement needs its own counterpart:
    // a, a is part of a, b, a, but b, b is not.
    next = std::find(next, whole.end(), statement);
    if (next == whole.end()) return false;
    ++next;
  }
  return true;
}

}  // namespace

// The result also names the test instance, so it has to differ for each writer and hold only
// letters, digits or underscores.
std::string name_of_writer(const testing::TestParamInfo<HostScriptWriter>& writer) {
  const std::string kind =
      writer.param.kind == ScriptWriterKind::remembers ? "WriterThatRemembers" : "WriterThatRestarts";
  return writer.param.indents ? kind + "AndIndents" : kind;
}

void PrintTo(const HostScriptWriter& writer, std::ostream* out) { *out << name_of_writer({writer, 0}); }

std::wstring with_break_points(const ScriptStatement& statement) {
  std::wstring text = statement.text;
  // Goes from the last break to the first, so an insertion does not shift the offsets still to
  // come. This needs ascending breaks: "abcd" with 1 and 3 becomes "abc|d", then "a|bc|d".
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

void expect_whole_statements_in_any_buffer(const std::function<Outcome()>& ask) {
  const size_t default_capacity = host().script_capacity;
  ASSERT_THAT(ask(), Succeeded());
  const std::vector<std::wstring> whole = marked_statements();

  for (host().script_capacity = 1;; ++host().script_capacity) {
    // Ends the loop if no smaller buffer ever takes the whole script.
    ASSERT_LT(host().script_capacity, default_capacity);
    const Outcome outcome = ask();
    const std::vector<std::wstring> handed_over = marked_statements();
    if (outcome.code == rc::ok) {
      EXPECT_EQ(handed_over, whole);
      break;
    }
    ASSERT_THAT(outcome, Failed(rc::failure, HasSubstr(L"too long")));
    ASSERT_TRUE(is_part_of(handed_over, whole)) << "in " << host().script_capacity << " characters";
  }
  host().script_capacity = default_capacity;
}

void refuse_statements_from(size_t first, size_t last) {
  host().on_statement = [=](TransactionBlock& block, const ScriptStatement&) {
    // The length of the list serves as the place, so it has to include the statement at hand for
    // the first one to be 1. Place 3 is refused with code 2603 and the text "3".
    const size_t place = host().scripts.back().statements.size();
    if (place >= first && place <= last) fail(block, std::to_wstring(place), refusal_code(place));
  };
}

testing::Matcher<Outcome> FailedAtStatement(size_t place) {
  return Failed(refusal_code(place), std::to_wstring(place));
}

}  // namespace tav
