#include "sql/quoting.h"

#include <gtest/gtest.h>

#include "sql/scanning.h"

namespace tav {
namespace {

struct Case {
  std::wstring_view given, expected;
};

TEST(Quoting, AnyNameBecomesExactlyOneIdentifier) {
  constexpr Case cases[] = {
      {L"orders", L"orders"},
      {L"#tmp_1$", L"#tmp_1$"},
      {L"größe", L"größe"},
      {L"1st", LR"("1st")"},
      {L"", LR"("")"},
      {L"a; drop table b --", LR"("a; drop table b --")"},
      {LR"(a"b)", LR"("a""b")"},
      {LR"("my ""x"" table")", LR"("my ""x"" table")"},
      {L"[my table]", L"[my table]"},
      {LR"("a" drop table "b")", LR"("""a"" drop table ""b""")"},
      {LR"("a"")", LR"("""a""""")"},
      {L"[a] drop table [b]", LR"("[a] drop table [b]")"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(identifier(given), expected);
}

TEST(Quoting, ADottedNameIsQuotedPartByPart) {
  constexpr Case cases[] = {
      {L"db..t", L"db..t"},
      {L"dbo.my table", LR"(dbo."my table")"},
      {LR"("a.b".[c.d])", LR"("a.b".[c.d])"},
      {LR"("a.b" x.t)", LR"("""a.b"" x".t)"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(dotted_identifier(given), expected);
}

TEST(Quoting, AnObjectLiteralDoublesBothKindsOfQuote) {
  EXPECT_EQ(object_literal(L"o'x", L"t"), L"'o''x.t'");
  EXPECT_EQ(object_literal(L"", L"t"), L"'t'");
  EXPECT_EQ(object_literal(L"o'x", LR"(t"y)", Delimit::always), LR"('"o''x"."t""y"')");
}

TEST(Scanning, AKeywordIsAWholeWordOutsideQuotesAndComments) {
  // The expected text is the rest, from the keyword on.
  constexpr Case cases[] = {
      {L"from t WHERE\tk", L"WHERE\tk"},
      {L"from t where(k)", L"where(k)"},
      {L"from nowhere w, where_2 where k", L"where k"},
      {LR"(from "a where " [ where ] 'it''s where ' where k)", L"where k"},
      {L"from t /* where */ -- where\nwhere k", L"where k"},
      {L"from t 'where k", L""},
      {L"from t /* where k", L""},
      {L"/*", L""},
  };
  for (const auto& [sql, rest] : cases)
    EXPECT_EQ(sql.substr(std::min(find_keyword(sql, L"where"), sql.size())), rest);
}

}  // namespace
}  // namespace tav
