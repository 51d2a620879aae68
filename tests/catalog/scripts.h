// What the tests of the catalog's scripts share.
#pragma once

#include "host/outcome.h"
#include "tests/support/fixture.h"

namespace tav {

// The statements handed over, with | at each break point and ; for the end mark.
inline std::vector<std::wstring> marked_statements() {
  std::vector<std::wstring> marked;
  for (const SavedScript& script : host().scripts) {
    for (auto [text, breaks, end_mark] : script.statements) {
      for (size_t i = breaks.size(); i-- > 0;) text.insert(breaks[i], L"|");
      marked.push_back(end_mark ? text + L';' : text);
    }
  }
  return marked;
}

constexpr int32_t refusal_base = 2600;

// The host refuses these statements of a script, counted from 1, each with a code and a text of its own.
inline void refuse_statements_from(size_t first, size_t last = SIZE_MAX) {
  host().on_statement = [=](TransactionBlock& block, const ScriptStatement&) {
    const size_t place = host().scripts.back().statements.size();
    if (place >= first && place <= last)
      fail(block, std::to_wstring(place), refusal_base + static_cast<int32_t>(place));
  };
}

inline testing::Matcher<Outcome> FailedAtStatement(size_t place) {
  return Failed(refusal_base + static_cast<int32_t>(place), std::to_wstring(place));
}

}  // namespace tav
