// The host's script writer: what it has been handed, with the break points, and its refusal to run that.
#pragma once

#include <functional>

#include "tests/support/fixture.h"

namespace tav {

// A script writer that a host may have: how it knows where each statement begins, and whether it indents the
// lines that it wraps, and so spends more on a new line than CR LF.
struct HostScriptWriter {
  ScriptWriterKind kind;
  bool indents;
};

// A fixture whose tests run once with each script writer that a host may have, and must pass with all:
// TEST_P in place of TEST_F, and FOR_EACH_SCRIPT_WRITER(fixture) after the tests.
template <class Fixture>
class WithEachScriptWriter : public Fixture, public testing::WithParamInterface<HostScriptWriter> {
 protected:
  WithEachScriptWriter() {
    host().script_writer = this->GetParam().kind;
    if (this->GetParam().indents) host().wrap_indent = L"    ";
  }

  // Whether the host keeps each statement in the buffer, after those before it.
  bool keeps_statements() const { return this->GetParam().kind == ScriptWriterKind::remembers; }
};

std::string name_of_writer(const testing::TestParamInfo<HostScriptWriter>& writer);
void PrintTo(const HostScriptWriter& writer, std::ostream* out);

#define FOR_EACH_SCRIPT_WRITER(fixture)                                                          \
  INSTANTIATE_TEST_SUITE_P(, fixture,                                                            \
                           testing::Values(HostScriptWriter{ScriptWriterKind::remembers, false}, \
                                           HostScriptWriter{ScriptWriterKind::restarts, false},  \
                                           HostScriptWriter{ScriptWriterKind::remembers, true},  \
                                           HostScriptWriter{ScriptWriterKind::restarts, true}),  \
                           name_of_writer)

// The text with | at each break point.
std::wstring with_break_points(const ScriptStatement& statement);

// Every statement handed over in that form, with ; for the end mark.
std::vector<std::wstring> marked_statements();

// For each script, how each of its statements began: "opened" on the writer's first line as the host opened
// it, "restarted" on a line of full width at the start of the buffer, "on" where the previous one ended.
std::vector<std::wstring> beginnings();

// Asks for a script in the host's default buffer, then in one of each size from a character up to the first
// that takes all of it. Each smaller one must take only whole statements of it, each with its own break
// points, in order, and the request must fail for the rest. `ask` clears the scripts and makes the request.
void expect_whole_statements_in_any_buffer(const std::function<Outcome()>& ask);

// The host refuses these statements of a script, counted from 1, each with a code and a text of its own.
void refuse_statements_from(size_t first, size_t last = SIZE_MAX);
testing::Matcher<Outcome> FailedAtStatement(size_t place);

}  // namespace tav
