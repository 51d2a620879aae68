/*
 * Feeds queries to parse_clause with the keyword "where" and compares the fit and the rows,
 * printed as text, with what is expected. Tables of cases cover clauses that become rows as a
 * whole, not at all, or up to an obstacle. Two further tests parse cut-off and random texts placed
 * against an unreadable page, and very long repetitive texts that only an almost linear parser
 * finishes in time.
 */
#include "designer/where_parser.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <random>
#include <string>

namespace tav {
namespace {

using Fit = ParsedClause::Fit;

// Each row as [column|operator|value|connective], with a star on the side that an outer join keeps.
std::wstring grid(const ParsedClause& clause) {
  std::wstring text;
  for (const Predicate& row : clause.rows) {
    // The star stands outside the brackets, before a left join and after a right one. Two
    // neighbouring stars therefore belong to different rows: in "[c|=|d|and]**[e|=|f|]" the first
    // is for c =* d and the second for e *= f.
    text += row.outer_join == OuterJoin::left ? L"*[" : L"[";
    for (const auto cell : {row.column, row.comparison, row.value}) text.append(cell).append(L"|");
    text.append(row.connective).append(row.outer_join == OuterJoin::right ? L"]*" : L"]");
  }
  return text;
}

void expect_rows(Fit fit, std::wstring_view sql, std::wstring_view rows) {
  SCOPED_TRACE(testing::PrintToString(std::wstring{sql}));
  const ParsedClause clause = parse_clause(sql, L"where");
  EXPECT_EQ(clause.fit, fit);
  EXPECT_EQ(grid(clause), std::wstring{rows});
}

TEST(WhereParser, SplitsAClauseIntoRows) {
  // Parentheses stay with the operand they touch, connectives come back in lower case and
  // operators keep their spelling, so "OR" gives "or" but "Not In" stays. An "and" right after a
  // line break ends its row yet remains in the value, leaving the connective empty; in ") \nand",
  // with a space before the break, it is a connective.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"select * from t where a = 1 and b > 2 order by a", L"[a|=|1|and][b|>|2|]"},
      {L"where (a = 1 OR b = 2)", L"[(a|=|1|or][b|=|2)|]"},
      {L"WHERE( (a=1 ) or b<>2\n) \nand c<=3", L"[( (a|=|1 )|or][b|<>|2\n)|and][c|<=|3|]"},
      {L"where a.x *= b.y and c =* d and e*=\t f", L"*[a.x|=|b.y|and][c|=|d|and]**[e|=|f|]"},
      {L"where a LIKE 'x %' and b Not In (1, (2))", L"[a|LIKE|'x %'|and][b|Not In|(1, (2))|]"},
      {L"where a is not null or b >= all (select 1)", L"[a|is not|null|or][b|>= all|(select 1)|]"},
      {LR"(where a = 'it''s "' and b = "x"" '")", LR"([a|=|'it''s "'|and][b|=|"x"" '"|])"},
      {L"where a = ':(' and b = f(')', 1) group by a", L"[a|=|':('|and][b|=|f(')', 1)|]"},
      {L"where order_id = allowed and notes = 1", L"[order_id|=|allowed|and][notes|=|1|]"},
      {L"where a = 1\r\nand b \n= 2\r\n", L"[a|=|1\r\nand|][b|=|2|]"},
      {L"select 'it''s where', \"where\", nowhere /* where */ -- where\nwhere a = 1", L"[a|=|1|]"},
      {L"select a from t where", L""},
  };
  for (const auto& [sql, rows] : cases) expect_rows(Fit::whole, sql, rows);
}

TEST(WhereParser, GivesNothingForWhatRowsCannotRepresent) {
  for (const wchar_t* sql :
       {L"", L"select 1", L"select 'where a = 1", L"/* where a = 1", L"where exists (select 1 from u)",
        L"where not = 1", L"where (a = 1", L"where a = 1)", L"where (a = 1))", L"where () = 1",
        L"where f(a) = 1", L"where a", L"where = 1", L"where a =", L"where a != 1", L"where a!=1",
        L"where a = /* note */ 1", L"where a = 1 /* = 2 */", L"where a between 1 and 5"}) {
    expect_rows(Fit::none, sql, L"");
  }
}

TEST(WhereParser, KeepsTheRowsBeforeAnObstacleOnceItHasMetAnOuterJoin) {
  // The outer join operator needs white space after it, so "a *=b" is an obstacle while "e*=\t f"
  // in the first test is a row. The last row kept loses its connective: "c = 1 or not d = 2"
  // leaves [c|=|1|]. An open parenthesis, which otherwise yields no rows, here leaves those
  // already read.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"where a.x*=b.y", L""},
      {L"where *= b", L""},
      {L"where c = 1 and a *=b and d = 2", L"[c|=|1|]"},
      {L"where a *= b and c = 1 or not d = 2", L"*[a|=|b|and][c|=|1|]"},
      {L"where (a =* b and c = 1", L"[(a|=|b|and]*[c|=|1|]"},
  };
  for (const auto& [sql, rows] : cases) expect_rows(Fit::partial, sql, rows);
}

// A page whose end is followed by one that may not be read, so that reading past a text there stops the test.
class GuardedPage {
 public:
  GuardedPage() {
    DWORD old_protection = 0;
    // The initializer of start_ has run by now. Protection applies to whole pages, so the guard
    // has to begin exactly on a page boundary.
    VirtualProtect(start_ + page_size, page_size, PAGE_NOACCESS, &old_protection);
  }
  GuardedPage(const GuardedPage&) = delete;
  // MEM_RELEASE requires a size of 0 and the address that VirtualAlloc returned; it frees both
  // pages.
  ~GuardedPage() { VirtualFree(start_, 0, MEM_RELEASE); }

  // The text, without a terminator, just before the guard.
  std::wstring_view place(std::wstring_view text) {
    // Five characters start ten bytes before the guard, and an empty text starts on the guard
    // itself. A text must fit in one page, and the next call may overwrite it.
    wchar_t* at = reinterpret_cast<wchar_t*>(start_ + page_size) - text.size();
    text.copy(at, text.size());
    return {at, text.size()};
  }

 private:
  static constexpr size_t page_size = 4096;
  std::byte* start_ =
      static_cast<std::byte*>(VirtualAlloc(nullptr, 2 * page_size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
};

TEST(WhereParser, ReadsNothingBeyondItsText) {
  std::vector<std::wstring> texts = {
      LR"(where (a = 'x''(' or b *= c) and d not between e and f)",
      LR"(where a.x*=b.y and "q""(" = ((1)) or c =* d order by a)",
      L"where a = f('\n', \"x\") /* c */ and ((b <> all (select 1 from t where u = '2')))",
      L"select 'a' from t where e = 1\r\n\tand exists(select 1) having x = 1",
  };
  // The fixed seed and the plain remainder give the same texts on each run, so a failure can be
  // repeated.
  std::mt19937 random{6};
  constexpr std::wstring_view alphabet = L"wherWHERE (')\"*=<>!/ -\n\tandor.1";
  for (int i = 0; i < 300; ++i) {
    std::wstring text = L"where ";
    for (int length = 0; length < 24; ++length) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }

  GuardedPage page;
  for (const std::wstring& text : texts) {
    for (size_t length = 0; length <= text.size(); ++length) {
      const std::wstring_view piece{text.data(), length};
      // The second parse sees a view with the rest of the text still behind it. A parser that
      // looks past the end would stop at the guard in the first parse, or find different rows in
      // the second.
      EXPECT_EQ(grid(parse_clause(page.place(piece), L"where")), grid(parse_clause(piece, L"where")));
    }
  }
}

// Quadratic work on texts of this length would outlast any time limit.
TEST(WhereParser, EndsOnLongRepetitiveText) {
  const auto repeated = [](std::wstring text, std::wstring_view piece) {
    while (text.size() < 200'000) text += piece;
    return text;
  };
  // A piece has 11 characters, which makes about 18,180 rows. The bound leaves room for the
  // dangling "and " at the end.
  EXPECT_GT(parse_clause(repeated(L"where ", L"a *= b and "), L"where").rows.size(), 18'000u);
  for (const wchar_t* piece : {L"(", L"'", L"[", L"/*", L"*", L"\n"}) {
    EXPECT_EQ(parse_clause(repeated(L"", piece), L"where").fit, Fit::none);
    EXPECT_EQ(parse_clause(repeated(L"where a", piece), L"where").fit, Fit::none);
    // A call left open in a value still counts as whole, unlike the open parenthesis before a
    // column in "where (a = 1".
    EXPECT_EQ(parse_clause(repeated(L"where a = f(", piece), L"where").fit, Fit::whole);
  }
}

}  // namespace
}  // namespace tav
