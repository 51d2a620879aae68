// The host's script writer: what it has been handed, with the break points, and its refusal to run that.
#pragma once

#include "tests/support/fixture.h"

namespace tav {

// The text with | at each break point.
std::wstring with_break_points(const ScriptStatement& statement);

// Every statement handed over in that form, with ; for the end mark.
std::vector<std::wstring> marked_statements();

// The host refuses these statements of a script, counted from 1, each with a code and a text of its own.
void refuse_statements_from(size_t first, size_t last = SIZE_MAX);
testing::Matcher<Outcome> FailedAtStatement(size_t place);

}  // namespace tav
