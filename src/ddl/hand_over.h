// Giving a request's finished statements to the host in scripts of their own: all of them, or none when one
// does not fit. A statement that the host then fails to run does not hold back the rest; the block keeps the
// first such failure. One given up half-written ends the request's statements there, and where the host
// was seen to spend more on a new line than was counted, a key's drop that would leave its add too little
// room is given up before it is handed over.
#pragma once

#include <functional>
#include <span>

#include "sql/script.h"

namespace tav {

// The lines that the host is told to expect for a short statement, and beyond one for each column.
constexpr int32_t statement_lines = 10;

// A statement that gets a script of its own.
struct Draft {
  int32_t expected_lines = 0;
  Statement statement{};
  // The add of a key whose drop is the draft before it, so that the host that lacks it has lost the key.
  bool adds_the_key_dropped_before = false;
};

// Tells whether they were handed over. `complete`, when given, finishes the drafts once the host has given
// the first writer, so that a request whose host gives none asks the server nothing.
bool hand_over_in_turn(TransactionBlock& block, std::span<Draft> drafts,
                       const std::function<void()>& complete = {});

}  // namespace tav
