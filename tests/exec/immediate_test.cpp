/*
 * Checks what a statement that is executed at once sends to the server and what it leaves pending.
 * The rows of a select or a procedure call stay for a SelectList or a ColumnList to read, while
 * the results of other statements are used up within the request. A call with a return status or
 * output parameters is rewritten as a batch that declares variables, once the catalog has told the
 * types of the parameters. Later tests follow rows, status and outputs through further result
 * sets, cancelling and syntax checks.
 */
#include "tests/exec/column_list.h"
#include "tests/exec/select_list.h"
#include "tests/support/password_watch.h"

namespace tav {
namespace {

class Immediate : public Connected {
 protected:
  Outcome run(const wchar_t* sql) { return request(DBI_EXECUTE_IMMEDIATE, {.sql = sql}); }
  // Counts the client library's commands that are still alive: one while a statement is pending,
  // zero once it has been read to its end or cancelled.
  size_t live_commands() const { return client.live().commands; }

  // Each row is a server type, a length, a precision, a scale and a name.
  void catalog_has(Rows parameters = {{56, 4, nullptr, nullptr, "@a"}}) {
    // A call asks for the procedure's id first and then for the parameters of that id, 77. The
    // default row, type 56 with length 4, makes @a an int.
    server.on_prefix("select object_id(").returns({{77}});
    server.on_containing("syscolumns").returns(std::move(parameters));
  }
};

TEST_F(Immediate, AChangeLeavesItsRowCountAndNothingPending) {
  server.on("update t set a = 1").affects(3);
  // The blanks and the line break in front do not matter: the answer is the one scripted for the
  // bare statement.
  EXPECT_THAT(request(DBI_EXECUTE_IMMEDIATE_88, {.sql = L" \r\n update t set a = 1"}), Succeeded());
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(3));
  EXPECT_EQ(live_commands(), 0u);
}

TEST_F(Immediate, OnlySelectsAndCallsKeepTheirRows) {
  server.on_containing("p").returns({{1}});
  // The start of the text decides, whatever its case and the blanks before it. "selection_p"
  // passes for a select and "executep" for a call, but not "exec" with a tab behind it, nor a
  // select behind an if. The server answers each with one row, so the count left alive depends on
  // the text alone.
  const std::pair<const wchar_t*, size_t> cases[] = {{L" SELECT p", 1}, {L"selection_p", 1},
                                                     {L"Exec p", 1},    {L"executep", 1},
                                                     {L"exec\tp", 0},   {L"if 1=1 select p", 0}};
  for (const auto& [sql, pending] : cases) {
    EXPECT_THAT(run(sql), Succeeded());
    EXPECT_EQ(live_commands(), pending) << sql;
    EXPECT_THAT(SelectList{transaction}.rows(), SizeIs(pending));
  }
}

TEST_F(Immediate, ABlankTextIsSentEmpty) {
  EXPECT_THAT(run(L" \t\r\n"), Succeeded());
  EXPECT_THAT(server.statements(), ElementsAre(""));
  EXPECT_EQ(live_commands(), 0u);
}

TEST_F(Immediate, KeepsOnlyTheResultsThatItsStatementCanHandOver) {
  // For a select, a compute result counts as rows, while outputs that come before its rows are
  // read over. For an insert, a message result between two counts fails the request with 999, and
  // nothing of what follows is left alive.
  server.on("select sum").result(CS_COMPUTE_RESULT, {column::integer("")}, {{4}});
  server.on("select out").outputs({5}).returns({{6}});
  server.on("insert u").affects(1).result(CS_MSG_RESULT).affects(1);
  const std::tuple<const wchar_t*, testing::Matcher<Outcome>, std::vector<std::wstring>> cases[] = {
      {L"select sum", Succeeded(), {L"4"}},
      {L"select out", Succeeded(), {L"6"}},
      {L"insert u", Failed(999), {}},
  };
  for (const auto& [sql, outcome, rows] : cases) {
    EXPECT_THAT(run(sql), outcome) << sql;
    EXPECT_EQ(SelectList{transaction}.rows(), rows) << sql;
    EXPECT_EQ(live_commands(), 0u);
  }
}

TEST_F(Immediate, AFailureLeavesNothingPending) {
  server.on("select 1").says({{3621, 10, "first result"}}).returns({{1}});
  // The error stands behind a first count that succeeded, so the request can tell the outcome only
  // once it has gone through the later results.
  server.on("insert").affects(1).fails(2601, "later result").affects(1);
  EXPECT_THAT(run(L"select 1"), Failed(3621, L"first result"));
  EXPECT_THAT(run(L"insert"), Failed(2601, L"later result"));
  EXPECT_EQ(live_commands(), 0u);

  // With no text at all both requests fail with a message of their own, unlike a blank text, which
  // is sent.
  transaction.clear(&TransactionBlock::SqlText);
  for (const Request code : {DBI_EXECUTE_IMMEDIATE, DBI_SYNTAX_CHECK})
    EXPECT_THAT(request(code), Failed(999, L"Null string passed to Execute request."));
}

TEST_F(Immediate, AStatementThatLeftNothingPendingDoesNotColourTheNext) {
  server.on_containing("broken").fails(2812, "not found");
  server.on("if 1=1 select 1").returns({{1}});
  server.on("exec p").status(0).outputs({7});
  EXPECT_THAT(run(L"exec @rc = broken"), Failed(2812));

  EXPECT_THAT(run(L"if 1=1 select 1"), Succeeded());
  EXPECT_EQ(live_commands(), 0u);
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"exec p", .arg1 = 1}), Succeeded());
  // The call names no status variable, so only the output 7 is delivered. A wish left over from
  // the failed call would bring the status 0 as well.
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"7"));
}

TEST_F(Immediate, ACallThatDisplacesAPreparedStatementIsNotRunInItsPlace) {
  server.on("exec pay").returns({{1}});
  ASSERT_THAT(request(DBI_PREPARE, {.sql = L"select 1"}), Succeeded());
  ASSERT_THAT(run(L"exec pay"), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), SizeIs(1));
  // The call took the place of the prepared select. Running whatever is held now would execute
  // "exec pay" a second time, so the request fails, and the server has seen one statement in all:
  // preparing had sent nothing either.
  EXPECT_THAT(request(DBI_EXECUTE_PREPARED), Failed(999));
  EXPECT_THAT(server.statements(), ElementsAre("exec pay"));
}

TEST_F(Immediate, OnASharedConnectionAnInsertLeavesTheCursorAlone) {
  connect(L"Release='15',CursorUpdate=1");
  TestTransaction second{driver.entry()};
  // The second block uses the connection of the first. There the select is opened as a cursor,
  // which lets other statements run between two fetches.
  ASSERT_THAT(second.share_connection(block), Succeeded());
  server.on(" select a from t").returns({{1}, {2}});
  server.on("sp_who").returns({{3}}).outputs({4});
  const auto run_shared = [&](const wchar_t* sql) {
    return second.request(DBI_EXECUTE_IMMEDIATE, {.sql = sql});
  };

  ASSERT_THAT(run_shared(L" select a from t"), Succeeded());
  {
    SelectList list{second};
    list.fetch();
    for (const wchar_t* sql : {L"insert u values (1)", L" update t set a = 5", L"delete from t"})
      EXPECT_THAT(run_shared(sql), Succeeded());
    EXPECT_THAT(list.rows(), ElementsAre(L"2"));
  }
  using enum Command::Kind;
  std::vector<Command::Kind> kinds;
  for (const auto& command : server.commands()) kinds.push_back(command.kind);
  // The update and the delete go through the open cursor, the insert as a plain statement beside
  // it; row 2 could still be fetched after them.
  EXPECT_THAT(kinds, ElementsAre(cursor_open, language, cursor_update, cursor_delete, cursor_close));

  // A bare procedure name keeps its rows too. The output 4 is not asked for, so it is read over
  // and no command stays alive.
  ASSERT_THAT(run_shared(L"sp_who"), Succeeded());
  EXPECT_THAT(SelectList{second}.rows(), ElementsAre(L"3"));
  EXPECT_EQ(live_commands(), 0u);
}

TEST_F(Immediate, RowsThenStatusAndOutputsArriveByBothPaths) {
  catalog_has();
  server.on_prefix("DECLARE").returns({{"row"}}).status(-4).outputs({42});
  const auto expect_all = [&]<class List>(std::type_identity<List>) {
    ASSERT_THAT(run(L"exec @rc = p @a = 5 output"), Succeeded());
    EXPECT_THAT(List{transaction}.rows(), ElementsAre(L"row"));
    EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
    EXPECT_THAT(List{transaction}.rows(), ElementsAre(L"-4|42"));
    EXPECT_EQ(block.ReturnCode, rc::not_found);
    EXPECT_EQ(live_commands(), 0u);
  };
  expect_all(std::type_identity<SelectList>{});
  expect_all(std::type_identity<ColumnList>{});
  // The batch declares a variable for the status and one for the output, gives the latter its
  // value 5 before the call, and passes it in place of the literal. @rc is the first variable, so
  // the made-up name has number 2.
  EXPECT_EQ(server.last_command().text,
            "DECLARE @rc int, @P002 int SELECT @P002 = 5 exec @rc = p @a = @P002 output ");
}

// Another result set of the call is taken by sending again the batch that the server ran, and the call still
// wants its return status.
TEST_F(Immediate, ALaterResultSetOfACallIsFollowedByItsStatus) {
  constexpr char batch[] = "DECLARE @rc int exec @rc = p ";
  server.on(batch).returns({{1}}).returns({{2}}).status(-4);
  ASSERT_THAT(run(L"exec @rc = p"), Succeeded());
  // arg1 numbers the result sets from 1, so the batch runs once more and its first row is passed
  // over.
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"exec @rc = p", .arg1 = 2}), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"-4"));
  EXPECT_THAT(server.statements(), ElementsAre(batch, batch));
  EXPECT_EQ(live_commands(), 0u);

  // A statement that takes the place of a call whose status is still due sends its own text again.
  server.on("DECLARE @rc int exec @rc = q ").returns({{1}}).status(-4);
  server.on("select 1").returns({{1}}).returns({{2}});
  ASSERT_THAT(run(L"exec @rc = q"), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
  ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select 1", .arg1 = 1}), Succeeded());
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"select 1", .arg1 = 2}), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
  EXPECT_EQ(server.last_command().text, "select 1");
  EXPECT_EQ(live_commands(), 0u);
}

// Once the call has been closed, another result set is taken by rewriting it again as its execution does.
TEST_F(Immediate, ALaterResultSetOfAClosedCallSendsItsBatch) {
  constexpr char batch[] = "DECLARE @rc int exec @rc = p ";
  server.on(batch).returns({{1}}).returns({{2}}).status(-4);
  const std::pair<const char*, std::function<void()>> endings[] = {
      {"cancel", [&] { EXPECT_THAT(request(DBI_CANCEL), Succeeded()); }},
      {"end of the rows",
       [&] {
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
         EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"-4"));
       }},
  };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    ASSERT_THAT(run(L"exec @rc = p"), Succeeded());
    end();
    EXPECT_EQ(live_commands(), 0u);
    EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"exec @rc = p", .arg1 = 2}), Succeeded());
    EXPECT_EQ(server.last_command().text, batch);
    EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
    EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"-4"));
    EXPECT_EQ(live_commands(), 0u);
  }
}

// The wait that Ctrl+C cancels is a statement's that runs beside a kept one, which it leaves as it was: a
// prepared select whose rows were read, and a call whose status is still to be delivered.
TEST_F(Immediate, ACancelledWaitLeavesTheStatementBesideIt) {
  block.AsyncAllowed = 1;
  connect(L"Release='15',Async=1,DBGetTime=20");
  server.on("update slow").affects(1).held();
  server.on("select a").returns({{1}});
  server.on("DECLARE @rc int exec @rc = p ").returns({{1}}).status(-4);
  // Each pair sets up a kept statement and then proves that it still works: the prepared select
  // runs once more, and the call hands over its status -4.
  const std::pair<std::function<void()>, std::function<void()>> kept[] = {
      {[&] {
         ASSERT_THAT(request(DBI_PREPARE, {.sql = L"select a"}), Succeeded());
         ASSERT_THAT(request(DBI_EXECUTE_PREPARED), Succeeded());
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
       },
       [&] {
         ASSERT_THAT(request(DBI_EXECUTE_PREPARED), Succeeded());
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
         request(DBI_CLOSE_PREPARED);
       }},
      {[&] {
         ASSERT_THAT(run(L"exec @rc = p"), Succeeded());
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
       },
       [&] { EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"-4")); }},
  };
  for (const auto& [keep, read_on] : kept) {
    keep();
    MSG message;
    // Peeking makes Windows create the thread's message queue, without which the post below could
    // fail.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    // Character 3 is Ctrl+C. It is posted before the request starts, so it lies in the queue when
    // the wait looks there.
    PostThreadMessageW(GetCurrentThreadId(), WM_CHAR, 3, 0);
    EXPECT_THAT(run(L"update slow"), Failed(999, resource_text(L"TAV_REQUEST_CANCELLED")));
    EXPECT_EQ(block.PendingState, Pending::cancelled);
    block.PendingState = Pending::none;
    read_on();
    EXPECT_EQ(live_commands(), 0u);
  }
}

TEST_F(Immediate, AStatusAloneIsOneRow) {
  // The smallest int, so a status that lost its sign or its upper bytes would show.
  server.on_prefix("DECLARE").status(INT32_MIN);
  ASSERT_THAT(run(L"exec @rc = p"), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"-2147483648"));
  EXPECT_EQ(live_commands(), 0u);

  for (const ZnHostType type : {ZnHostType::Int, ZnHostType::Long, ZnHostType::Double}) {
    ASSERT_THAT(run(L"exec @rc = p"), Succeeded());
    ColumnList list{transaction, [&](auto& columns) { columns[0]->HostType = type; }};
    EXPECT_STREQ(list.columns[0]->Name, L"@ReturnValue");
    EXPECT_THAT(list.rows(), ElementsAre(L"-2147483648"));
    EXPECT_EQ(live_commands(), 0u);
  }

  // At run time a floating variable takes the number.
  for (const ZnHostType type : {ZnHostType::Real, ZnHostType::Double}) {
    ASSERT_THAT(run(L"exec @rc = p"), Succeeded());
    SelectList list{transaction, [&](auto& columns) {
                      columns[0].HostType = type;
                      columns[0].Length = 8;
                    }};
    // A float holds -2147483648 exactly, since its magnitude is a power of two, so neither type
    // loses anything. The expected text comes from shown() as well, which keeps the way it is
    // written out of the test.
    const double status = INT32_MIN;
    const float narrowed = INT32_MIN;
    EXPECT_THAT(
        list.rows(),
        ElementsAre(shown(type, type == ZnHostType::Real ? static_cast<const void*>(&narrowed) : &status)));
    EXPECT_EQ(live_commands(), 0u);
  }
}

// The host may retype the status element as it may retype any column: it gets the status as a fetched
// integer column of that type and length gets its value.
TEST_F(Immediate, AStatusArrivesAsAnIntegerColumnOfTheElementsTypeWould) {
  server.on_prefix("DECLARE").status(-4);
  server.on("select -4").returns({{-4}});
  using enum ZnHostType;
  const struct {
    ZnHostType type;
    int32_t length;
    const wchar_t* value;  // where it is the same on both paths
  } cases[] = {{Int, 4, L"-4"},
               {BigInt, 8, L"-4"},
               {SmallInt, 2, L"-4"},
               {TinyInt, 2, nullptr},
               {Decimal, 80, L"-4"},
               {Money, 80, L"-4"},
               {Char, 80, L"-4"},
               {VarChar, 1, nullptr},
               {VarChar, 4, L"-4"},
               {LongText, 80, L"-4"},
               {Real, 8, L"-4"},
               {Double, 8, L"-4"},
               {UnsignedBigInt, 8, nullptr},
               {UnsignedInt, 4, nullptr},
               {Bit, 2, nullptr},
               {Timestamp, 80, nullptr}};
  for (const auto& [type, length, value] : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " of " << length);
    const auto run_time = [&](const wchar_t* sql) {
      EXPECT_THAT(run(sql), Succeeded());
      return SelectList{transaction,
                        [&](auto& columns) {
                          columns[0].HostType = type;
                          columns[0].Length = length;
                        }}
          .rows();
    };
    const auto design_time = [&](const wchar_t* sql) {
      EXPECT_THAT(run(sql), Succeeded());
      return ColumnList{transaction,
                        [&](auto& columns) {
                          columns[0]->HostType = type;
                          columns[0]->Length = length;
                        }}
          .rows();
    };
    const std::vector<std::wstring> column_at_run_time = run_time(L"select -4");
    EXPECT_EQ(run_time(L"exec @rc = p"), column_at_run_time);
    const std::vector<std::wstring> column_at_design_time = design_time(L"select -4");
    EXPECT_EQ(design_time(L"exec @rc = p"), column_at_design_time);
    // Without a value only the likeness of status and column is tested; what the column itself
    // gives is left open, as for an unsigned type, which cannot hold -4.
    if (value) {
      EXPECT_THAT(column_at_run_time, ElementsAre(value));
      EXPECT_THAT(column_at_design_time, ElementsAre(value));
    }
    EXPECT_EQ(live_commands(), 0u);
  }

  // No date or time holds a number.
  for (const ZnHostType type : {Date, Time, DateTime}) {
    ASSERT_THAT(run(L"exec @rc = p"), Succeeded());
    SelectList list{transaction, [&](auto& columns) {
                      columns[0].HostType = type;
                      columns[0].Length = 20;
                    }};
    EXPECT_THAT(list.rows(), ElementsAre(L"cut 20"));
  }
}

TEST_F(Immediate, AStatusTakesNoColumnsPlaceAndOneThatNeverComesIsNotAwaited) {
  server.on_containing("early").status(9).returns({{1}, {2}});
  server.on_containing("never").returns({{1}});

  ASSERT_THAT(run(L"exec @rc = early"), Succeeded());
  // The server sent the status first, but at run time the host gets the selected columns as they
  // are and the status as a list of its own afterwards.
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1", L"2"));
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"9"));

  ASSERT_THAT(run(L"exec @rc = early"), Succeeded());
  ColumnList list{transaction};
  // At design time a status that is known before the rows becomes their first column instead and
  // repeats in each row: "9|1", "9|2".
  ASSERT_THAT(list.columns, SizeIs(2));
  const TavColumnRecord& status = *list.columns[0];
  EXPECT_STREQ(status.Name, L"@ReturnValue");
  // The casts turn the enums into plain numbers, so this also fails if one of their values
  // changes. In order: Position 1, DescribedMark 4, ServerColumnMark 0, NullFlag 20, QualifiedName
  // 1, HostType 5, TypeId 9, Precision 10, Length 4.
  EXPECT_THAT((std::vector{status.Position, status.DescribedMark, status.ServerColumnMark,
                           static_cast<int32_t>(status.NullFlag), status.QualifiedName,
                           static_cast<int32_t>(status.HostType), static_cast<int32_t>(status.TypeId),
                           status.Precision, status.Length}),
              ElementsAre(1, 4, 0, 20, 1, 5, 9, 10, 4));
  EXPECT_EQ(list.columns[1]->Position, 2);
  EXPECT_THAT(list.rows(), ElementsAre(L"9|1", L"9|2"));

  // The call asks for a status and the server sends none; the end of the rows must then finish the
  // command.
  ASSERT_THAT(run(L"exec @rc = never"), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1"));
  EXPECT_EQ(live_commands(), 0u);
}

TEST_F(Immediate, TheCatalogIsReadWhereTheProcedureLives) {
  catalog_has();
  const struct {
    const wchar_t* call;
    const char *object, *table;
  } cases[] = {{L"exec p @a = 1 out", "p", "syscolumns"},
               {L"exec shop.dbo.p @a = 1 out", "dbo.p", "syscolumns"},
               {L"exec server.other..p @a = 1 out", "other..p", "other.dbo.syscolumns"}};
  for (const auto& [call, object, table] : cases) {
    server.forget();
    EXPECT_THAT(run(call), Succeeded());
    // In a name of four parts the first is left out, and the database goes before syscolumns as
    // well: server.other..p is looked up as other..p in other.dbo.syscolumns.
    EXPECT_THAT(server.statements(), ElementsAre("select object_id('" + std::string{object} + "')",
                                                 "select type, length, prec, scale, name from " +
                                                     std::string{table} + " where id = 77 ",
                                                 StartsWith("DECLARE @P001 int ")));
  }
}

TEST_F(Immediate, AnOutputVariableHoldsAllThatItsParameterCan) {
  // The catalog's length is in bytes: a univarchar of 20 is declared with 10 characters of two
  // bytes, a varchar of 20 with 20. A numeric takes its precision and scale, 10 and 2, and not its
  // length 6.
  const std::pair<Row, std::string> cases[] = {{{39, 20, nullptr, nullptr, "@a"}, "varchar(20)"},
                                               {{108, 6, 10, 2, "@a"}, "numeric(10,2)"},
                                               {{155, 20, nullptr, nullptr, "@a"}, "univarchar(10)"},
                                               {{37, 20, nullptr, nullptr, "@a"}, "varbinary(20)"},
                                               {{109, 8, nullptr, nullptr, "@a"}, "double precision"},
                                               {{68, 4, nullptr, nullptr, "@a"}, "unsigned int"}};
  for (const auto& [parameter, type] : cases) {
    catalog_has({parameter});
    run(L"exec p @a = null output");
    EXPECT_THAT(server.last_command().text, StartsWith("DECLARE @P001 " + type + " SELECT"));
  }
}

TEST_F(Immediate, AnUnknownProcedureIsCalledAsTypedButAFailedLookupCallsNothing) {
  EXPECT_THAT(run(L"exec p @a = 1 output"), Succeeded());
  // No id came back, so the call goes out unchanged and the server is left to judge it.
  EXPECT_THAT(server.statements(), ElementsAre("select object_id('p')", "exec p @a = 1 output"));

  catalog_has();
  server.on_containing("syscolumns").fails(229, "denied");
  EXPECT_THAT(run(L"exec p @a = 1 output"), Failed(229, L"denied"));
  EXPECT_THAT(server.last_command().text, HasSubstr("syscolumns"));
}

TEST_F(Immediate, TheRewriteLeavesNoCopyOfAPassword) {
  catalog_has();
  // Lives through the whole loop, over a call sent as typed, one rewritten for its status and one
  // for its output.
  const PasswordWatch watch{"open-sesame"};
  for (const wchar_t* sql :
       {L"exec sp_password 'old', 'open-sesame'", L"exec @rc = sp_password 'old', 'open-sesame'",
        L"exec p @new = 'open-sesame', @a = 1 output"}) {
    EXPECT_THAT(run(sql), Succeeded());
    // A kept call may need its text for another result set, so it is ended before the next one.
    request(DBI_CANCEL);
  }
}

TEST_F(Immediate, ASyntaxCheckRunsNothingAndAlwaysLetsTheServerRunAgain) {
  catalog_has();
  server.on("selec").fails(102, "syntax");
  EXPECT_THAT(request(DBI_SYNTAX_CHECK, {.sql = L" selec"}), Failed(102, L"syntax"));
  EXPECT_THAT(request(DBI_SYNTAX_CHECK, {.sql = L"exec @rc = p @a = 1 output"}), Succeeded());
  EXPECT_THAT(run(L"commit"), Succeeded());

  std::vector<CS_INT> switches;
  for (auto& command : server.commands()) switches.push_back(command.options[CS_OPT_NOEXEC]);
  // The statement under test runs with the switch at 1: "selec" first, and fourth the batch. The
  // two catalog lookups between them need real answers and run with 0, as does the commit at the
  // end.
  EXPECT_THAT(switches, ElementsAre(1, 0, 0, 1, 0));
  EXPECT_THAT(server.statements()[3], StartsWith("DECLARE @rc int, @P002 int"));

  client.fail({.call = "ct_options"});
  EXPECT_THAT(request(DBI_SYNTAX_CHECK, {.sql = L"drop table t"}), Failed());
  // The drop was never sent: without the switch it would have been carried out.
  EXPECT_EQ(server.last_command().text, "commit");

  // A switch that failed may have reached the server all the same.
  client.fail({.call = "ct_options", .takes_effect = true});
  EXPECT_THAT(request(DBI_SYNTAX_CHECK, {.sql = L"drop table t"}), Failed());
  EXPECT_THAT(run(L"commit"), Succeeded());
  EXPECT_EQ(server.last_command().options[CS_OPT_NOEXEC], 0);
}

// Execution that cannot be switched on again is a failure, unless the statement has failed already.
TEST_F(Immediate, ASyntaxCheckReportsAFailedSwitchBackAfterItsOwnOutcome) {
  server.on("selec").fails(102, "syntax");
  const std::pair<const wchar_t*, testing::Matcher<Outcome>> cases[] = {
      {L"drop table t", Failed(client_message::injected)}, {L"selec", Failed(102, L"syntax")}};
  for (const auto& [sql, outcome] : cases) {
    // The first ct_options call switches execution off, the second on again; it is the second that
    // fails.
    client.fail({.call = "ct_options", .detail = CS_OPT_NOEXEC, .nth = 2});
    EXPECT_THAT(request(DBI_SYNTAX_CHECK, {.sql = sql}), outcome);
    // The commit runs with the switch at 0 all the same, so execution is switched on again before
    // the next statement.
    EXPECT_THAT(run(L"commit"), Succeeded());
    EXPECT_EQ(server.last_command().options[CS_OPT_NOEXEC], 0);
  }
}

}  // namespace
}  // namespace tav
