#include "host/designer_records.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

using testing::StrEq;

class WhereClause : public Loaded {
 protected:
  static constexpr int32_t where = 3, having = 4;

  Outcome parse(int32_t clause, const wchar_t* sql) {
    return request(DBI_PARSE_WHERE, {.sql = sql, .arg1 = 1, .arg2 = 1, .arg5 = clause});
  }

  static std::vector<std::wstring> cells(const Outcome& outcome) {
    std::vector<std::wstring> texts;
    for (const auto* row : records<TavWherePredicate>(outcome.result.as<ZnList>())) {
      texts.insert(texts.end(), {row->Column, row->Operator, row->Value, row->Connective,
                                 std::to_wstring(static_cast<int>(row->OuterJoin))});
    }
    return texts;
  }
};

TEST_F(WhereClause, HandsOverTheRowsOfTheChosenClause) {
  const wchar_t* sql = L"select a from t, u where a =* b AND c not between d group by a having a > 1";
  EXPECT_THAT(cells(parse(where, sql)),
              ElementsAre(L"a", L"=", L"b", L"and", L"2", L"c", L"not between", L"d", L"", L"0"));
  EXPECT_THAT(cells(parse(having, sql)), ElementsAre(L"a", L">", L"1", L"", L"0"));
  EXPECT_TRUE(block.ReturnCode == rc::ok && !block.Arg1 && !block.Arg2);
  EXPECT_THAT(parse(5, sql), Answered(0));
}

TEST_F(WhereClause, TellsAnEmptyAnAbsentAndABrokenOffClauseApart) {
  EXPECT_THAT(request(DBI_PARSE_WHERE, {.arg5 = where}), Answered(0));
  EXPECT_THAT(parse(having, L"where a = 1"), Answered(0));
  EXPECT_THAT(parse(where, L"where a = 1 and not b"), Answered(0));
  EXPECT_THAT(parse(where, L"select a from t where"), AllOf(Succeeded(), Not(Answered(0))));

  const Outcome broken_off = parse(where, L"where a *= b and not c");
  EXPECT_THAT(broken_off, Failed(rc::failure, L""));
  EXPECT_THAT(cells(broken_off), ElementsAre(L"a", L"=", L"b", L"", L"1"));
}

TEST_F(WhereClause, LosesNothingWhenThePoolRunsOut) {
  block.SqlText = transaction.copy(L"where a = 1 and b = 2");
  for (size_t allowed = 0; allowed < 10; ++allowed) {
    fail_allocation(block.Pool, allowed);
    const Outcome outcome = request(DBI_PARSE_WHERE, {.arg5 = where});
    EXPECT_THAT(outcome, Failed(rc::failure));
    EXPECT_FALSE(outcome.result);
  }
}

class OuterJoins : public Loaded {
 protected:
  std::wstring condition(const wchar_t* outer_side, const testing::Matcher<Outcome>& outcome = Answered(0)) {
    wchar_t output[11] = {};
    ZnOuterJoinRequest join{L"a.x", L"b.y", L"=", outer_side, output};
    block.SqlText = reinterpret_cast<wchar_t*>(&join);
    EXPECT_THAT(request(DBI_OUTER_JOIN), outcome);
    block.SqlText = nullptr;
    return output;
  }
};

TEST_F(OuterJoins, MarkTheSideThatIsKept) {
  EXPECT_EQ(condition(L"a.x"), L"a.x *= b.y");
  EXPECT_EQ(condition(L"b.y"), L"a.x =* b.y");
  EXPECT_EQ(condition(L"A.X"), L"a.x =* b.y");
  EXPECT_EQ(condition(nullptr, Failed(rc::failure)), L"");
  EXPECT_THAT(request(DBI_OUTER_JOIN), Failed(rc::failure));
}

TEST_F(OuterJoins, AreLeftToTheHostWhereServerAndProfileTakeTheAnsiForm) {
  const struct {
    const char* version;
    const wchar_t* dbparm;
    bool ansi;
  } cases[] = {{"15.7", L"OJSyntax='ZN'", false},
               {"11.9", L"OJSyntax='ANSI'", false},
               {"12.0", L"OJSyntax='ANSI'", true}};
  for (const auto& [version, dbparm, ansi] : cases) {
    server.set_version(version);
    connect(dbparm);
    EXPECT_EQ(condition(L"a.x"), ansi ? L"" : L"a.x *= b.y") << version;
    EXPECT_THAT(request(DBI_ANSI_OUTER_JOIN), Answered(ansi));
  }
  EXPECT_THAT(host().outer_joins, ElementsAre(std::pair{1, 0}));
}

class Explain : public Connected {
 protected:
  Outcome explain() { return request(DBI_EXPLAIN, {.sql = L"select * from t"}); }
  ScriptedAnswer& statement() { return server.on("select * from t"); }

  void expect_ordinary_session() {
    EXPECT_THAT(request(DBI_BEGIN_TRAN), Succeeded());
    std::map<CS_INT, CS_INT> options = server.last_command().options;
    EXPECT_EQ(options[CS_OPT_SHOWPLAN] + options[CS_OPT_NOEXEC], 0);
  }
};

TEST_F(Explain, GivesThePlanOfAStatementThatIsNotRun) {
  statement().says({{6201, 10, "STEP 1\n"}, {10262, 10, "a notice"}, {6299, 10, "Table Scan"}});
  for (int round = 0; round < 2; ++round) {
    client.forget();
    const Outcome outcome = explain();
    ASSERT_THAT(outcome, Succeeded());
    EXPECT_THAT(outcome.result.text(), StrEq(L"COMMAND: select * from t\r\n\r\nSTEP 1\r\nTable Scan\r\n"));
    EXPECT_EQ(server.last_command().options[CS_OPT_NOEXEC], CS_TRUE);
    EXPECT_THAT(client.options(), ElementsAre(Setting{CS_OPT_SHOWPLAN, 1}, Setting{CS_OPT_NOEXEC, 1},
                                              Setting{CS_OPT_NOEXEC, 0}, Setting{CS_OPT_SHOWPLAN, 0}));
  }
  expect_ordinary_session();

  request(DBI_DISCONNECT);
  EXPECT_THAT(explain(), Answered(0));
}

TEST_F(Explain, HandsOverThePlanUpToTheServersErrorAndReportsIt) {
  statement().fails({{6201, 10, "STEP 1"}, {208, 16, "t not found"}}).once();
  statement().says({{208, 16, "t not found"}}).once();
  for (const wchar_t* plan : {L"STEP 1\r\n", L""}) {
    const Outcome outcome = explain();
    EXPECT_THAT(outcome, Failed(208, L"t not found"));
    EXPECT_THAT(outcome.result.text(), StrEq(L"COMMAND: select * from t\r\n\r\n" + std::wstring{plan}));
    expect_ordinary_session();
  }
}

// The command is lost with the old server, so the request fails; the plan as collected stands.
TEST_F(Explain, HandsOverThePlanOfACommandLostInAFailOverAndFails) {
  statement().says({{6201, 10, "STEP 1"}}).fails_over().once();
  const Outcome outcome = explain();
  EXPECT_THAT(outcome, Failed(rc::failure, L""));
  EXPECT_THAT(outcome.result.text(), StrEq(L"COMMAND: select * from t\r\n\r\nSTEP 1\r\n"));
  EXPECT_THAT(client.options(), ElementsAre(Setting{CS_OPT_SHOWPLAN, 1}, Setting{CS_OPT_NOEXEC, 1},
                                            Setting{CS_OPT_NOEXEC, 0}, Setting{CS_OPT_SHOWPLAN, 0}));
  expect_ordinary_session();
}

// A switch that failed may have reached the server all the same.
TEST_F(Explain, ReportsAFailedStepAndSwitchesBothOptionsOffOnEveryRoad) {
  statement().says({{6201, 10, "STEP 1"}});
  const Fault faults[] = {{.call = "ct_options", .detail = CS_OPT_SHOWPLAN},
                          {.call = "ct_options", .detail = CS_OPT_NOEXEC},
                          {.call = "ct_cmd_alloc"},
                          {.call = "ct_command"},
                          {.call = "ct_send"},
                          {.call = "ct_results"}};
  for (const bool takes_effect : {false, true}) {
    for (Fault fault : faults) {
      SCOPED_TRACE(testing::PrintToString(fault.call) + " " + testing::PrintToString(fault.detail));
      client.forget();
      fault.takes_effect = takes_effect && fault.call == "ct_options";
      client.fail(fault);
      const Outcome outcome = explain();
      EXPECT_THAT(outcome, Failed(client_message::injected, HasSubstr(L"injected failure")));
      EXPECT_FALSE(outcome.result);

      const bool shows_plan = fault.detail != CS_OPT_SHOWPLAN || fault.takes_effect;
      const bool stops_execution =
          fault.detail != CS_OPT_SHOWPLAN && (fault.detail != CS_OPT_NOEXEC || fault.takes_effect);
      std::vector<Setting> expected;
      if (shows_plan) expected.push_back({CS_OPT_SHOWPLAN, 1});
      if (stops_execution) expected.push_back({CS_OPT_NOEXEC, 1});
      expected.insert(expected.end(), {{CS_OPT_NOEXEC, 0}, {CS_OPT_SHOWPLAN, 0}});
      EXPECT_EQ(client.options(), expected);
      expect_ordinary_session();
    }
  }
}

TEST_F(Explain, HandsOverThePlanWhenSwitchingAnOptionOffFails) {
  statement().says({{6201, 10, "STEP 1"}});
  for (const CS_INT option : {CS_OPT_NOEXEC, CS_OPT_SHOWPLAN}) {
    client.forget();
    client.fail({.call = "ct_options", .detail = option, .nth = 2});
    const Outcome outcome = explain();
    EXPECT_THAT(outcome, Failed(client_message::injected, HasSubstr(L"injected failure")));
    EXPECT_THAT(outcome.result.text(), StrEq(L"COMMAND: select * from t\r\n\r\nSTEP 1\r\n"));
    EXPECT_THAT(client.options(), ElementsAre(Setting{CS_OPT_SHOWPLAN, 1}, Setting{CS_OPT_NOEXEC, 1},
                                              Setting{CS_OPT_NOEXEC, 0}, Setting{CS_OPT_SHOWPLAN, 0}));
    expect_ordinary_session();
  }
}

}  // namespace
}  // namespace tav
