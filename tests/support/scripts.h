// The host's script writer: what it has been handed, with the break points, and its refusal to run that.
#pragma once

#include "tests/support/fixture.h"

namespace tav {

// A fixture whose tests run once with each kind of script writer that a host may have, and must pass with
// both: TEST_P in place of TEST_F, and FOR_EACH_SCRIPT_WRITER(fixture) after the tests.
template <class Fixture>
class WithEachScriptWriter : public Fixture, public testing::WithParamInterface<ScriptWriterKind> {
 protected:
  WithEachScriptWriter() { host().script_writer = this->GetParam(); }
};

std::string name_of_writer(const testing::TestParamInfo<ScriptWriterKind>& kind);

#define FOR_EACH_SCRIPT_WRITER(fixture) \
  INSTANTIATE_TEST_SUITE_P(             \
      , fixture, testing::Values(ScriptWriterKind::remembers, ScriptWriterKind::restarts), name_of_writer)

// The text with | at each break point.
std::wstring with_break_points(const ScriptStatement& statement);

// Every statement handed over in that form, with ; for the end mark.
std::vector<std::wstring> marked_statements();

// For each script, how each of its statements began: "opened" on the writer's first line as the host opened
// it, "restarted" on a line of full width at the start of the buffer, "on" where the previous one ended.
std::vector<std::wstring> beginnings();

// The host refuses these statements of a script, counted from 1, each with a code and a text of its own.
void refuse_statements_from(size_t first, size_t last = SIZE_MAX);
testing::Matcher<Outcome> FailedAtStatement(size_t place);

}  // namespace tav
