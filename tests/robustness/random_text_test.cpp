// Feeds the parsers seeded random text, made of their own tokens and of noise. A step outside it crashes.
#include <random>
#include <set>

#include "command/connect_info.h"
#include "designer/where_parser.h"
#include "exec/call_rewrite.h"
#include "host/text.h"
#include "schema/output_scan.h"
#include "sql/scanning.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

using Tokens = std::initializer_list<std::wstring_view>;

// A page between two that cannot be read.
class GuardedPage {
 public:
  GuardedPage() { VirtualAlloc(begin_, page * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE); }
  GuardedPage(const GuardedPage&) = delete;
  ~GuardedPage() { VirtualFree(begin_ - page, 0, MEM_RELEASE); }

  wchar_t* at_start(std::wstring_view text) { return place(begin_, text); }
  wchar_t* at_end(std::wstring_view text) { return place(begin_ + page - text.size(), text); }

 private:
  static constexpr size_t page = 4096 / sizeof(wchar_t);

  static wchar_t* place(wchar_t* at, std::wstring_view text) {
    text.copy(at, text.size());
    return at;
  }

  wchar_t* begin_ =
      static_cast<wchar_t*>(VirtualAlloc(nullptr, 3 * page * sizeof(wchar_t), MEM_RESERVE, PAGE_NOACCESS)) +
      page;
};

class RandomText : public Connected {
 protected:
  // Three times in four the text has the opening that gets a parser going.
  std::wstring make(std::wstring_view opening, Tokens tokens) {
    const Tokens signs{L" ", L" ", L"\n", L"\t", L"(", L")",  L"'",  L"\"", L"[",     L"]",
                       L",", L"=", L".",  L"/",  L"*", L"/*", L"*/", L"--", L"\xd800"};
    std::wstring text{random() % 4 ? opening : L""};
    for (size_t left = random() % 14; left > 0; --left) {
      const size_t kind = random() % 16;
      if (kind == 0) {
        text += static_cast<wchar_t>(1 + random() % 0xffff);
      } else {
        text += pick(kind < 6 ? signs : tokens);
      }
    }
    return text;
  }

  // What `parse` makes of the text, which must not depend on the edge of the page that the text touches.
  auto parse_guarded(std::wstring_view text, auto&& parse) {
    const auto first = parse(std::wstring_view{page_.at_start(text), text.size()});
    EXPECT_EQ(parse(std::wstring_view{page_.at_end(text), text.size()}), first)
        << testing::PrintToString(std::wstring{text});
    return first;
  }

  // The same for a text of the block, whose terminator is then the last that can be read.
  auto send_guarded(Transaction::TextField field, const std::wstring& text, auto&& send) {
    return parse_guarded({text.c_str(), text.size() + 1}, [&](std::wstring_view placed) {
      wchar_t* own = block.*field;
      block.*field = const_cast<wchar_t*>(placed.data());
      const auto answer = send();
      block.*field = own;
      return answer;
    });
  }

  std::mt19937 random{1};

 private:
  std::wstring_view pick(Tokens tokens) { return tokens.begin()[random() % tokens.size()]; }

  GuardedPage page_;
};

TEST_F(RandomText, AsAWhereClause) {
  const auto rows_of = [](std::wstring_view sql) {
    std::vector<std::wstring> rows;
    for (const Predicate& row : parse_clause(sql, L"where").rows) {
      rows.push_back(format_text(L"%s|%s|%s|%s|%s", {row.column, row.comparison, row.value, row.connective,
                                                     std::to_wstring(static_cast<int>(row.outer_join))}));
    }
    return rows;
  };
  size_t rows = 0;
  for (int round = 0; round < 20'000 && !HasFailure(); ++round) {
    const std::wstring sql =
        make(L"where ", {L"where ", L"a = 1", L" and ", L" or ", L"a", L" *= ", L" =* ", L"<", L" not in",
                         L" is", L" between ", L"exists", L"or", L"order"});
    rows += parse_guarded(sql, rows_of).size();
  }
  EXPECT_GT(rows, 100u);
}

// The scan works on a copy of its own, so the guard is for the scanner below it.
TEST_F(RandomText, AsAProcedureSource) {
  const auto token_lengths = [](std::wstring_view text) {
    std::vector<size_t> lengths{find_keyword(text, L"as")};
    for (; !text.empty(); text.remove_prefix(lengths.back())) lengths.push_back(token_length(text));
    return lengths;
  };
  size_t outputs = 0;
  for (int round = 0; round < 10'000 && !HasFailure(); ++round) {
    const std::wstring source = make(L"create proc p ", {L"create ", L"procedure ", L"@a ", L"@a int", L"@",
                                                         L" out", L" output ", L" as ", L"numeric(10,2)"});
    parse_guarded(source, token_lengths);
    if (!OutputParameters{source}.contains(L"@a")) continue;
    ++outputs;
    EXPECT_THAT(source, AllOf(HasSubstr(L"@a"), HasSubstr(L"out")));
  }
  EXPECT_GT(outputs, 100u);
}

TEST_F(RandomText, AsAProcedureCall) {
  constexpr std::wstring_view string = L"'s,  = t'";
  const auto count_strings = [&](std::wstring_view text) {
    ptrdiff_t count = 0;
    for (size_t at = 0; (at = text.find(string, at)) != text.npos; at += string.size()) ++count;
    return count;
  };
  const auto rewrite = [](std::wstring_view call) {
    int lookups = 0;
    const auto look_up = [&](std::wstring_view) {
      EXPECT_EQ(++lookups, 1);
      return std::vector<ProcParam>{{L"@a", L"int"}, {L"@b", L""}};
    };
    const std::optional<Secret> batch = Sys2_RewriteProcCall(call, look_up).batch;
    return batch ? std::optional{std::wstring{batch->view()}} : std::nullopt;
  };

  size_t with_outputs = 0;
  for (int round = 0; round < 10'000 && !HasFailure(); ++round) {
    constexpr std::wstring_view openings[] = {L"exec ", L"execute @rc = p ", L"exec p @a = "};
    const std::wstring call = make(
        openings[round % 3], {L"@a = ", L"@b = ", L"@rc", L"1", string, L" output", L"1 out", L"db..p;2"});
    const std::wstring batch = parse_guarded(call, rewrite).value_or(call);
    with_outputs += batch.find(L"@P0") != batch.npos;
    // A stray quote turns what is inside the strings after it to the outside.
    if (std::ranges::count_if(call, [](wchar_t c) { return c == L'\'' || c == L'"'; }) ==
        2 * count_strings(call)) {
      EXPECT_GE(count_strings(batch), count_strings(call)) << testing::PrintToString(call);
    }
  }
  EXPECT_GT(with_outputs, 20u);
}

// However odd the criteria, they stay inside their literals.
TEST_F(RandomText, AsTableCriteria) {
  const auto sent_for_list = [&] {
    request(DBI_DISCONNECT);
    EXPECT_THAT(request(DBI_CONNECT), Succeeded());
    EXPECT_THAT(request(DBI_LIST_TABLES), Succeeded());
    return server.last_command().wide_text();
  };
  size_t filtered = 0;
  for (int round = 0; round < 200 && !HasFailure(); ++round) {
    const std::wstring dbparm =
        L"UTF8=1," + make(L"TableCriteria='", {L"mark", L"mark%", L",", L",,", L"''", L"\"''TABLE''\""}) +
        L'\'';
    const std::wstring sql = send_guarded(&TransactionBlock::DBParmText, dbparm, sent_for_list);
    EXPECT_EQ(find_keyword(sql, L"mark"), sql.npos) << testing::PrintToString(sql);
    EXPECT_NE(find_keyword(sql, L"charindex"), sql.npos) << testing::PrintToString(sql);
    filtered += sql.find(L"mark") != sql.npos;
    server.forget();
  }
  EXPECT_GT(filtered, 20u);
}

// The text reaches the driver in a buffer that it has bound, which the longest of these overfill.
TEST_F(RandomText, AsAServerVersion) {
  std::wstring version;
  server.on("select @@version").computes([&](const auto&, ScriptedAnswer& answer) {
    answer.returns({{version}});
  });
  std::set<ServerVersion> classes;
  for (int round = 0; round < 200 && !HasFailure(); ++round) {
    version = std::wstring(round % 5 ? 1 : 280 + random() % 20, L'x') +
              make(L"/", {L"12", L"12.5", L".1", L".4", L"11", L"15.", L"-1", L"99999999999", L"EBF"});
    request(DBI_DISCONNECT);
    EXPECT_THAT(transaction.connect(), testing::AnyOf(Succeeded(), Failed(client_message::cut)));
    ASSERT_THAT(request(DBI_COMMIT), Succeeded());
    classes.insert(block.Connect->ServerVersionClass);
  }
  EXPECT_GE(classes.size(), 5u);
}

}  // namespace
}  // namespace tav
