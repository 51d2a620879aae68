// Splits a WHERE or HAVING clause into the rows of the query designer's grid. Parentheses are no structure
// here: they stay in the texts, which the host joins again as they are.
#pragma once

#include <string_view>
#include <vector>

#include "host/designer_records.h"

namespace tav {

// The connective is in lower case; the other texts are as the statement has them, without outer blanks.
struct Predicate {
  std::wstring_view column{};
  std::wstring_view comparison{};
  std::wstring_view value{};
  std::wstring_view connective{};
  OuterJoin outer_join = OuterJoin::none;

  bool operator==(const Predicate&) const = default;
};

struct ParsedClause {
  enum class Fit {
    none,     // there is no such clause, or rows cannot represent it
    whole,    // the rows are the clause
    partial,  // rows cannot represent it, but it has an outer join; these are the rows before the obstacle
  };

  Fit fit = Fit::none;
  std::vector<Predicate> rows{};
};

// The first clause that `keyword` opens. The rows point into `sql`. Any text is read in linear time.
ParsedClause parse_clause(std::wstring_view sql, std::wstring_view keyword);

}  // namespace tav
