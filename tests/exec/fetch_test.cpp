// The way through a statement's rows and result sets.
#include "host/pool.h"
#include "tests/exec/column_list.h"
#include "tests/exec/select_list.h"

namespace tav {
namespace {

class Fetching : public Connected {
 protected:
  Outcome run(int32_t execute = 1) { return request(DBI_EXECUTE, {.sql = L"select", .arg1 = execute}); }
  Outcome select_result_set(int32_t number) {
    return request(DBI_SELECT_RESULT_SET, {.sql = L"select", .arg1 = number});
  }
};

TEST_F(Fetching, WithoutAStatementEachRequestNamesItself) {
  const std::tuple<Request, int32_t, std::wstring> cases[] = {
      {DBI_GET_SELECT_INFO, 999, L"GETSELINFO"}, {DBI_BIND_SELECT_BUFFER, 999, L"BINDSELBUFFER"},
      {DBI_RT_FETCH_NEXT, 1, L"RTFETCHNEXT"},    {DBI_RT_FETCH_LAST, 1, L"RTCURSORFETCH"},
      {DBI_DESCRIBE, 999, L"DESCRIBE"},          {DBI_FETCH_NEXT, 1, L"FETCHNEXT"}};
  for (const auto& [code, return_code, name] : cases) {
    const Outcome outcome = request(code);
    EXPECT_EQ(outcome.code, return_code);
    EXPECT_EQ(outcome.text, L"No CS_Command pointer passed to function: " + name);
  }
  EXPECT_THAT(request(DBI_RESULT_COLUMN_COUNT), Answered(0));
  EXPECT_THAT(request(DBI_BIND_COLUMNS), Succeeded());
}

TEST_F(Fetching, OneArrayServesSeveralResultSets) {
  server.on("select")
      .returns({{1}})
      .affects(5)
      .returns({{2}, {3}})
      .result(CS_COMPUTE_RESULT, {column::integer("")}, {{4}});
  run();
  SelectList list{transaction};
  EXPECT_THAT(list.rows(), ElementsAre(L"1"));
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(1));

  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
  EXPECT_THAT(request(DBI_BIND_SELECT_BUFFER), Succeeded());
  EXPECT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"2");

  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
  EXPECT_THAT(list.rows(), ElementsAre(L"4"));
  EXPECT_EQ(client.live().commands, 0u);
}

TEST_F(Fetching, TheHostMayChangeTypeAndBufferBetweenRows) {
  server.on("select").returns({{1}, {2}});
  run();
  SelectList list{transaction};
  list.fetch();

  TavSelectColumn& column = list.columns[0];
  ZnShrPoolFree(block.Pool, std::exchange(column.Data, ZnShrPoolAlloc(block.Pool, 8, 0)));
  column.HostType = ZnHostType::Double;
  column.Length = 8;
  EXPECT_THAT(request(DBI_BIND_SELECT_BUFFER), Succeeded());
  EXPECT_EQ(column.BoundHostType, ZnHostType::Double);
  EXPECT_THAT(list.rows(), ElementsAre(L"2"));
}

// A number or a wide text is fetched straight into the host's variable. One that the host replaces between
// two fetches, without binding again, takes the next value all the same.
TEST_F(Fetching, AValueInTheHostsFormGoesIntoTheVariableThatTheHostHasNow) {
  server.on("select").returns(
      {column::integer("id"), column::double_precision("weight"), column::univarchar("remark", 8)},
      {{1, 0.5, L"one"}, {2, 1.5, L"two"}, {3, 2.5, L"three"}});
  run();
  SelectList list{transaction};
  ASSERT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"1|0.5|one");

  for (TavSelectColumn& column : list.columns) {
    void* const replaced = ZnShrPoolAlloc(block.Pool, static_cast<size_t>(column.Length), 0);
    ZnShrPoolFree(block.Pool, std::exchange(column.Data, replaced));
  }
  ASSERT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"2|1.5|two");
  ASSERT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"3|2.5|three");
}

// The conversion of a column is chosen at the bind, but a variable whose type the host changes between two
// fetches, without binding again, takes the next value in its new type.
TEST_F(Fetching, AVariableWhoseTypeTheHostChangesWithoutABindTakesItsNewType) {
  server.on("select").returns({column::varchar("price", 10)}, {{"12.5"}, {"7.25"}});
  run();
  SelectList list{transaction, [](auto& columns) { columns[0].Length = sizeof(ZnDecimal); }};
  ASSERT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"12.5");

  list.columns[0].HostType = ZnHostType::Decimal;
  ASSERT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"7.25");
}

// The fetch binds nothing that the host has bound already, so it does not see a record added after the bind.
TEST_F(Fetching, ARecordThatTheHostAddsAfterTheBindIsRefused) {
  server.on("select").returns({{1}, {2}});
  run();
  ColumnList list{transaction};
  auto* added = static_cast<TavColumnRecord*>(pool_alloc(block.Pool, sizeof(TavColumnRecord)));
  *added = {};
  added->HostType = ZnHostType::Int;
  added->Length = sizeof(int32_t);
  added->HostData = pool_alloc(block.Pool, sizeof(int32_t));
  added->HostIndicator = static_cast<int32_t*>(pool_alloc(block.Pool, sizeof(int32_t)));
  ZnShrListAppend(block.ColumnList, added);
  EXPECT_THAT(list.fetch(), Failed(rc::failure, HasSubstr(L"a bind of each column")));
  request(DBI_CANCEL);
}

// At run time the fetch binds the columns of a list that has grown since the bind.
TEST_F(Fetching, AColumnThatTheHostAddsAfterTheBindIsBoundAtRunTime) {
  server.on("select").returns({column::integer("a"), column::integer("b")}, {{1, 2}, {3, 4}});
  run();
  SelectList list{transaction, [&](auto&) { block.SelectColumnCount = 1; }};
  ASSERT_THAT(list.fetch(), Succeeded());
  block.SelectColumnCount = 2;
  EXPECT_THAT(list.rows(), ElementsAre(L"3|4"));
}

// A variable that the host takes away between two fetches fails the next one, by either path: a value held in
// the driver's memory has nowhere to go, and no indicator can be written without its slot.
TEST_F(Fetching, AVariableThatTheHostTookAwayFailsTheFetch) {
  server.on("select").returns({column::varchar("name", 8), column::numeric("price", 8, 2),
                               column::datetime("sold"), column::money("total"), column::integer("id")},
                              {{"one", "1.50", date_time(2024, 2, 5), Money{15000}, 1},
                               {"two", "2.50", date_time(2024, 2, 6), Money{25000}, 2}});
  enum class Taken { data, indicator };
  // After one fetch, the host takes the variable's buffer or its indicator away for the next.
  const auto expect_refused = [&](auto& list, void*& data, int32_t*& indicator, Taken taken) {
    ASSERT_THAT(list.fetch(), Succeeded());
    void* const kept_data = std::exchange(data, taken == Taken::data ? nullptr : data);
    int32_t* const kept_indicator = std::exchange(indicator, taken == Taken::indicator ? nullptr : indicator);
    EXPECT_THAT(list.fetch(), Failed(rc::failure, HasSubstr(L"a buffer and an indicator for each column")));
    data = kept_data;
    indicator = kept_indicator;
    request(DBI_CANCEL);
  };

  const std::pair<size_t, Taken> run_time_cases[] = {{0, Taken::data},      {1, Taken::data},
                                                     {2, Taken::data},      {3, Taken::data},
                                                     {0, Taken::indicator}, {4, Taken::indicator}};
  for (const auto& [index, taken] : run_time_cases) {
    SCOPED_TRACE(index);
    run();
    SelectList list{transaction};
    expect_refused(list, list.columns[index].Data, list.columns[index].Indicator, taken);
  }
  for (const Taken taken : {Taken::data, Taken::indicator}) {
    run();
    ColumnList list{transaction};
    expect_refused(list, list.columns[0]->HostData, list.columns[0]->HostIndicator, taken);
  }
  EXPECT_EQ(client.live().commands, 0u);
}

// A variable past the count that the host has lowered is no longer written: the host may have freed it.
TEST_F(Fetching, AVariableThatLeavesTheListIsNoLongerWritten) {
  server.on("select").returns({column::integer("a"), column::integer("b")}, {{1, 2}, {3, 4}, {5, 6}});
  for (const bool binds : {false, true}) {
    SCOPED_TRACE(binds);
    run();
    SelectList list{transaction};
    ASSERT_THAT(list.fetch(), Succeeded());
    ZnShrPoolFree(block.Pool, std::exchange(list.columns[1].Data, nullptr));
    block.SelectColumnCount = 1;
    if (binds) {
      EXPECT_THAT(request(DBI_BIND_SELECT_BUFFER), Succeeded());
    }
    for (const wchar_t* value : {L"3", L"5"}) {
      ASSERT_THAT(list.fetch(), Succeeded());
      EXPECT_EQ(shown(ZnHostType::Int, list.columns[0].Data, *list.columns[0].Indicator), value);
    }
    list.columns.pop_back();
    request(DBI_CANCEL);
  }
}

TEST_F(Fetching, AFailureAfterTheRowsIsNoEndOfData) {
  server.on("select").returns({{1}}).fails(1205, "deadlock").once();
  server.on("select").returns({{1}}).says({{3607, 10, "divide by zero"}}).returns({{2}}).once();
  server.on("select").returns({{1}}).fails_over().once();
  for (const int32_t code : {1205, 3607, 999}) {
    run();
    SelectList list{transaction};
    EXPECT_THAT(list.rows(), SizeIs(1));
    EXPECT_THAT(list.outcome, Failed(code));
    EXPECT_EQ(client.live().commands, 0u);
  }
}

// A fetch that fails leaves no statement behind, by either path.
TEST_F(Fetching, AFailedFetchIsReportedAndClosesTheStatement) {
  server.on("select").returns({{1}, {2}});
  const auto expect_closed = [&](auto& list, Request next) {
    client.fail({.call = "ct_fetch"});
    EXPECT_THAT(list.fetch(), Failed(client_message::injected));
    EXPECT_EQ(client.live().commands, 0u);
    EXPECT_THAT(request(next), EndedWith(rc::not_found));
  };
  run();
  SelectList run_time{transaction};
  expect_closed(run_time, DBI_RT_FETCH_NEXT);
  run();
  ColumnList design_time{transaction};
  expect_closed(design_time, DBI_FETCH_NEXT);
}

// The columns after the one that failed stay unbound, and the next fetch binds them all.
TEST_F(Fetching, AFailedBindStopsAtItsColumn) {
  server.on("select").returns({column::integer("a"), column::integer("b"), column::integer("c")},
                              {{1, 2, 3}});
  const auto expect_stopped = [&](auto& list) {
    EXPECT_THAT(list.outcome, Failed(client_message::injected));
    EXPECT_THAT(client.details_of("ct_bind"), ElementsAre(1, 2));
    EXPECT_THAT(list.fetch(), Succeeded());
    EXPECT_EQ(list.row(), L"1|2|3");
    request(DBI_CANCEL);
  };
  run();
  client.forget();
  client.fail({.call = "ct_bind", .detail = 2});
  SelectList run_time{transaction};
  expect_stopped(run_time);

  run();
  client.forget();
  client.fail({.call = "ct_bind", .detail = 2});
  ColumnList design_time{transaction};
  expect_stopped(design_time);
}

TEST_F(Fetching, OnlyAScrollableCursorScrolls) {
  server.on("select").returns({{1}});
  run();
  SelectList list{transaction};
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_FIRST), Failed(999, L"Scrollable cursor is not available."));
  EXPECT_THAT(list.fetch(), Succeeded());
  request(DBI_CANCEL);
}

TEST_F(Fetching, AnExhaustedStatementHasNoRows) {
  server.on("select").returns({{1}});
  run();
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));
  EXPECT_THAT(request(DBI_FETCH_NEXT), Failed(999, L"Unexpected ct_results() in FETCHNEXT: -205"));
  EXPECT_THAT(request(DBI_RT_FETCH_NEXT), EndedWith(rc::not_found));
}

TEST_F(Fetching, AResultSetIsFoundByItsNumber) {
  server.on("select").returns({{1}}).affects(1).returns({{2}}).status(0).outputs({3});
  run();
  EXPECT_THAT(select_result_set(1), Succeeded());
  EXPECT_THAT(server.statements(), SizeIs(1));

  block.ExtendedMode = 1;
  EXPECT_THAT(select_result_set(3), Succeeded());
  EXPECT_THAT(server.statements(), SizeIs(2));
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"3"));
  EXPECT_EQ(block.Arg6, 1);

  EXPECT_THAT(select_result_set(4), Failed(999, L"Requested result set number 4 not found"));
  EXPECT_THAT(select_result_set(0), Failed(999, L"Requested result set number 0 not found"));
  server.on("select").fails(208, "no such table");
  EXPECT_THAT(select_result_set(2), Failed(208, L"no such table"));
  EXPECT_EQ(client.live().commands, 0u);
}

// What a fetch learned of the command that another result set replaces goes with it: the next result set is
// the one after the new command's, and its status is the new command's to deliver.
TEST_F(Fetching, ALaterResultSetForgetsWhatTheFetchesLearnedOfTheCommandBefore) {
  server.on("select").returns({{1}}).returns({{2}}).returns({{3}, {4}}).returns({{5}});
  run();
  ColumnList design_time{transaction};
  EXPECT_THAT(design_time.rows(), ElementsAre(L"1"));
  EXPECT_THAT(select_result_set(3), Succeeded());
  ColumnList third{transaction};
  ASSERT_THAT(third.fetch(), Succeeded());
  EXPECT_EQ(third.row(), L"3");
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
  EXPECT_THAT(ColumnList{transaction}.rows(), ElementsAre(L"5"));

  // A call whose status was delivered delivers it again once its statement has run again.
  constexpr char batch[] = "DECLARE @rc int exec @rc = p ";
  server.on(batch).returns({{1}}).returns({{2}}).status(-4);
  ASSERT_THAT(request(DBI_EXECUTE_IMMEDIATE, {.sql = L"exec @rc = p"}), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
  SelectList status{transaction};
  ASSERT_THAT(status.fetch(), Succeeded());
  EXPECT_EQ(status.row(), L"-4");
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"exec @rc = p", .arg1 = 2}), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"-4"));
  EXPECT_EQ(client.live().commands, 0u);
}

// Only the command is replaced: the statement stays prepared, and is run again at the next execution.
TEST_F(Fetching, APreparedSelectStaysPreparedWhenItsSecondResultSetIsTaken) {
  server.on("select").returns({{1}}).returns({{2}});
  ASSERT_THAT(request(DBI_PREPARE, {.sql = L"select"}), Succeeded());
  ASSERT_THAT(request(DBI_EXECUTE_PREPARED), Succeeded());
  EXPECT_THAT(select_result_set(2), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
  EXPECT_THAT(request(DBI_EXECUTE_PREPARED), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
  EXPECT_THAT(server.statements(), ElementsAre("select", "select", "select"));
  request(DBI_CLOSE_PREPARED);
  EXPECT_EQ(client.live().commands, 0u);
}

// On a shared connection a select is a cursor, which another result set closes before the statement runs
// again. Nothing closes it a second time.
TEST_F(Fetching, ALaterResultSetOfACursorClosesItFirst) {
  TestTransaction second{driver.entry()};
  ASSERT_THAT(second.share_connection(block), Succeeded());
  server.on("select").returns({{1}, {2}}).returns({{3}});
  ASSERT_THAT(second.request(DBI_EXECUTE_IMMEDIATE, {.sql = L"select"}), Succeeded());
  {
    SelectList list{second};
    ASSERT_THAT(list.fetch(), Succeeded());
  }
  EXPECT_THAT(second.request(DBI_SELECT_RESULT_SET, {.sql = L"select", .arg1 = 2}), Succeeded());
  EXPECT_THAT(SelectList{second}.rows(), ElementsAre(L"3"));
  EXPECT_THAT(second.request(DBI_CANCEL), Succeeded());

  using enum Command::Kind;
  std::vector<Command::Kind> kinds;
  for (const auto& command : server.commands()) kinds.push_back(command.kind);
  EXPECT_THAT(kinds, ElementsAre(cursor_open, cursor_close, language));
  EXPECT_EQ(client.live().commands, 0u);
}

TEST_F(Fetching, AStatementThatIsOnlyDescribedIsNotRunForItsSecondResultSet) {
  server.on("select").returns({{1}}).returns({{2}});
  run(0);
  EXPECT_THAT(select_result_set(2), Succeeded());
  EXPECT_EQ(server.last_command().options[CS_OPT_FORMATONLY], CS_TRUE);
  request(DBI_CANCEL);
  EXPECT_EQ(client.options().back(), (Setting{CS_OPT_FORMATONLY, 0}));
}

}  // namespace
}  // namespace tav
