/*
 * Opens cursors on a second block that shares the fixture's connection and follows them from
 * declaration to close. share() connects and attaches the sharer, run() executes a statement on
 * it, and SelectList or ColumnList fetches the rows. The server double records the commands and
 * the client double injects failures, so a test can check that a cursor is closed exactly once, or
 * not at all if it was lost with its server. The count of live commands shows whether anything was
 * left behind.
 */
#include "command/connect_info.h"
#include "tests/exec/column_list.h"
#include "tests/exec/parameter_list.h"
#include "tests/exec/select_list.h"

namespace tav {
namespace {

using Kind = standin::Command::Kind;

// A second block that shares the fixture's connection.
class SharedCursor : public Loaded {
 protected:
  void share(std::wstring_view dbparm) {
    // The old sharer uses the connection that connect() is about to replace, so it has to go
    // first. The new one is attached once the connection stands.
    sharer.reset();
    connect(dbparm);
    // Only the table's, so that a connect again still learns the server's version.
    server.on_prefix("select a from t").returns({{1}, {2}, {3}});
    sharer.emplace(driver.entry());
    ASSERT_THAT(sharer->share_connection(block), Succeeded());
  }

  // The sharer runs the statement, not the fixture's own block. Statements sent with request() go
  // to the other side of the shared connection.
  Outcome run(const wchar_t* sql, const std::vector<Variable>& variables = {}) {
    return sharer->request(DBI_EXECUTE_DYNAMIC, {.sql = sql, .arg2 = parameter_list(*sharer, variables)});
  }

  std::optional<TestTransaction> sharer;
};

// A plain cursor is read-only and fetches 100 rows at a time unless Block says otherwise, and a
// scrolling one fetches 1. CursorUpdate wins over the scrolling type, and a 12.5.4 server gets a
// plain cursor although a scrolling one was asked for.
TEST_F(SharedCursor, IsDeclaredAsTheSettingsAndTheServerAllow) {
  const struct {
    const char* version;
    const wchar_t* dbparm;
    CS_INT option, rows_per_fetch;
  } cases[] = {
      {"15.7", L"Release='15'", CS_READ_ONLY, 100},
      {"15.7", L"Release='15',Block=0", CS_READ_ONLY, 1},
      {"15.7", L"Release='15',CursorType='ScrollInsensitive'", CS_SCROLL_INSENSITIVE, 1},
      {"15.7", L"Release='15',CursorType='ScrollInsensitive',CursorUpdate=1,Block=7", CS_FOR_UPDATE, 7},
      {"12.5.4", L"Release='15',CursorType='ScrollInsensitive'", CS_READ_ONLY, 100},
  };
  // The number in the cursor's name goes on from case to case, although each case connects anew.
  int number = 0;
  for (const auto& [version, dbparm, option, rows_per_fetch] : cases) {
    SCOPED_TRACE(testing::PrintToString(dbparm));
    server.set_version(version);
    share(dbparm);
    EXPECT_THAT(run(L"select a from t"), Succeeded());
    const Cursor cursor = server.last_command().cursor;
    EXPECT_EQ(cursor.name, "tavcur" + std::to_string(++number));
    EXPECT_EQ(cursor.option, option);
    EXPECT_EQ(cursor.rows_per_fetch, rows_per_fetch);

    EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
    EXPECT_EQ(server.last_command().text, "close " + cursor.name);
    // Deallocating along with the close frees the cursor on the server too.
    EXPECT_TRUE(server.last_command().cursor.deallocate);
  }
}

TEST_F(SharedCursor, TakesParametersAndLeavesTheConnectionFree) {
  share(L"Release='15'");
  // The decimal comes with a precision of 0, which is declared as 30, while its scale of 1 is
  // kept.
  ASSERT_THAT(run(L"select a from t where b = @Parm1 and c = @Parm2",
                  {Variable::decimal(L"1.5", 0, 1), Variable::text(L"x")}),
              Succeeded());
  EXPECT_FALSE(sharer->block.Arg2);
  EXPECT_THAT(
      server.last_command().cursor.declared_parameters,
      ElementsAre(Parameter{.name = "@Parm1", .datatype = CS_DECIMAL_TYPE, .precision = 30, .scale = 1},
                  Parameter{.name = "@Parm2", .datatype = CS_CHAR_TYPE, .maxlength = CS_UNUSED}));
  EXPECT_THAT(server.last_command().parameter_values(), ElementsAre(Numeric{"1.5"}, "x"));

  // With its rows pending on a cursor, the sharer does not block the connection. The other block
  // can commit and the sharer itself can insert, and the cursor still gives its three rows. It
  // closes by itself when they end.
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  EXPECT_THAT(run(L"insert t values (@Parm1)", {Variable::integer(4)}), Succeeded());
  EXPECT_THAT(SelectList{*sharer}.rows(), ElementsAre(L"1", L"2", L"3"));
  EXPECT_EQ(server.last_command().kind, Kind::cursor_close);
}

// The position in the list decides the parameter's name, so the thirteenth variable becomes
// @Parm13. Each row gives the declared types in the same order as the variables, and a variable
// added to one list needs its type in all three rows.
TEST_F(SharedCursor, DeclaresEachParameterWithTheTypeOfItsValue) {
  using enum ZnHostType;
  // Money has no type of its own here: it is declared as a decimal and keeps its precision of 10
  // and scale of 2.
  Variable money = Variable::decimal(L"12.5", 10, 2);
  money.type = Money;
  const std::vector<Variable> variables = {
      Variable::of(Double, 1.5),
      money,
      Variable::of(Long, 1),
      Variable::of(UnsignedInt, 1u),
      Variable::of(Bit, int16_t{1}),
      Variable::of(UnsignedSmallInt, uint16_t{1}),
      Variable::of(TinyInt, uint8_t{1}),
      {LongBinary, "\1"},
      Variable::of(Real, 1.5f),
      Variable::of(BigInt, int64_t{1}),
      Variable::of(UnsignedBigInt, uint64_t{1}),
      Variable::moment(Date, 2024, 2, 5),
      Variable::text(L"x", LongText),
  };
  // The 12.5.4 server gets the signed type in place of each unsigned one. UnicharBind changes just
  // the last two, the date and the long text, from char to unichar.
  const struct {
    const char* version;
    const wchar_t* dbparm;
    std::vector<CS_INT> datatypes;
  } cases[] = {
      {"15.7",
       L"Release='15'",
       {CS_FLOAT_TYPE, CS_DECIMAL_TYPE, CS_INT_TYPE, CS_UINT_TYPE, CS_SMALLINT_TYPE, CS_USMALLINT_TYPE,
        CS_TINYINT_TYPE, CS_BINARY_TYPE, CS_REAL_TYPE, CS_BIGINT_TYPE, CS_UBIGINT_TYPE, CS_CHAR_TYPE,
        CS_CHAR_TYPE}},
      {"12.5.4",
       L"Release='15'",
       {CS_FLOAT_TYPE, CS_DECIMAL_TYPE, CS_INT_TYPE, CS_INT_TYPE, CS_SMALLINT_TYPE, CS_SMALLINT_TYPE,
        CS_TINYINT_TYPE, CS_BINARY_TYPE, CS_REAL_TYPE, CS_BIGINT_TYPE, CS_BIGINT_TYPE, CS_CHAR_TYPE,
        CS_CHAR_TYPE}},
      {"15.7",
       L"Release='15',UnicharBind=1",
       {CS_FLOAT_TYPE, CS_DECIMAL_TYPE, CS_INT_TYPE, CS_UINT_TYPE, CS_SMALLINT_TYPE, CS_USMALLINT_TYPE,
        CS_TINYINT_TYPE, CS_BINARY_TYPE, CS_REAL_TYPE, CS_BIGINT_TYPE, CS_UBIGINT_TYPE, CS_UNICHAR_TYPE,
        CS_UNICHAR_TYPE}},
  };
  for (const auto& [version, dbparm, datatypes] : cases) {
    SCOPED_TRACE(testing::PrintToString(dbparm) + version);
    server.set_version(version);
    share(dbparm);
    ASSERT_THAT(run(L"select a from t", variables), Succeeded());
    const std::vector<Parameter> declared = server.last_command().cursor.declared_parameters;
    std::vector<CS_INT> declared_types;
    for (const Parameter& parameter : declared) declared_types.push_back(parameter.datatype);
    EXPECT_EQ(declared_types, datatypes);
    EXPECT_EQ(declared.back().name, "@Parm13");
    EXPECT_THAT(declared[1], AllOf(Field(&Parameter::precision, 10), Field(&Parameter::scale, 2)));
    EXPECT_THAT(server.last_command().parameter_values(), SizeIs(variables.size()));
    EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
  }
}

TEST_F(SharedCursor, Scrolls) {
  share(L"Release='15',CursorType='ScrollInsensitive'");
  ASSERT_THAT(run(L"select a from t"), Succeeded());
  SelectList list{*sharer};
  // Each step depends on the one before: from the last row 3 back to 2, then to the first row,
  // then on to 2.
  const std::pair<Request, const wchar_t*> moves[] = {{DBI_RT_FETCH_LAST, L"3"},
                                                      {DBI_RT_FETCH_PRIOR, L"2"},
                                                      {DBI_RT_FETCH_FIRST, L"1"},
                                                      {DBI_RT_FETCH_NEXT, L"2"}};
  for (const auto& [move, row] : moves) {
    EXPECT_THAT(list.fetch(move), Succeeded());
    EXPECT_EQ(list.row(), row);
  }
  // Past either end there is no row, but the cursor stays open.
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_FIRST), Succeeded());
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_PRIOR), EndedWith(rc::not_found));
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_LAST), Succeeded());
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_NEXT), EndedWith(rc::not_found));
  // The move past the end leaves the cursor behind the last row, so one step back gives 3 again.
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_PRIOR), Succeeded());
  EXPECT_EQ(list.row(), L"3");
  EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
  EXPECT_EQ(server.last_command().kind, Kind::cursor_close);
}

// A fail-over that a fetch of the cursor meets, forward or scrolling, restores the session, as one that any
// fetch meets. The cursor went with the old server, so nothing closes it, nor one whose opening met it.
TEST_F(SharedCursor, IsGoneAfterAFailOverInItsFetch) {
  for (const wchar_t* dbparm : {L"Release='15',CursorType='ScrollInsensitive'", L"Release='15'"}) {
    SCOPED_TRACE(dbparm);
    share(dbparm);
    // This answer covers the one from share() a single time: the open succeeds, and the connection
    // is lost when the rows are fetched.
    server.on_containing("select").returns({{1}, {2}}).fails_over_in_fetch().once();
    ASSERT_THAT(run(L"select a from t"), Succeeded());
    SelectList list{*sharer};
    EXPECT_THAT(list.fetch(), Failed(rc::failure, L""));
    // The last statement chooses the database again, which shows that the session was restored on
    // the new server.
    EXPECT_EQ(server.statements().back(), "use shop ");
    EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
    EXPECT_THAT(server.commands(Kind::cursor_close), IsEmpty());
    EXPECT_EQ(client.live().commands, 0u);
  }

  // The same holds for one whose opening met the fail-over.
  server.on_containing("select").fails_over().once();
  EXPECT_THAT(run(L"select a from t"), Failed(rc::failure, L""));
  EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
  EXPECT_THAT(server.commands(Kind::cursor_close), IsEmpty());
  EXPECT_EQ(client.live().commands, 0u);
}

// So does a fail-over that the cursor's own fetches meet: the status fetch of its opening, and the fetch that
// ends its scrolling at the close.
TEST_F(SharedCursor, IsGoneAfterAFailOverInTheFetchesOfItsOpeningAndItsClose) {
  share(L"Release='15'");
  // The server answers the opening with a status, so the driver's own fetch of it meets the
  // fail-over before the host has asked for a row.
  server.on_containing("select").status(0).fails_over_in_fetch().once();
  EXPECT_THAT(run(L"select a from t"), Failed(rc::failure, L""));
  // If the flag stayed set, the cancel below would send a close for a cursor that the new server
  // does not know.
  EXPECT_FALSE(sharer->block.Connect->CursorDeclared);
  EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
  EXPECT_THAT(server.commands(Kind::cursor_close), IsEmpty());
  EXPECT_EQ(client.live().commands, 0u);

  share(L"Release='15',CursorType='ScrollInsensitive'");
  server.on_containing("select").returns({{1}, {2}}).fails_over_in_fetch().once();
  ASSERT_THAT(run(L"select a from t"), Succeeded());
  // Nothing has been fetched yet. The cancel has to end the scrolling with a fetch of its own, and
  // so it is the request that reports the loss.
  EXPECT_THAT(sharer->request(DBI_CANCEL), Failed(rc::failure, L""));
  EXPECT_THAT(server.commands(Kind::cursor_close), IsEmpty());
  EXPECT_EQ(server.statements().back(), "use shop ");
  EXPECT_EQ(client.live().commands, 0u);
}

// Once the scrolling has ended, the cursor is read forward, and closed as ever.
TEST_F(SharedCursor, IsReadOnWhenItsScrollingEnds) {
  share(L"Release='15',CursorType='ScrollInsensitive'");
  ASSERT_THAT(run(L"select a from t"), Succeeded());
  SelectList list{*sharer};
  // The client library reports the end of scrolling with a code of its own and without a message.
  // The move that meets it still succeeds, later moves are refused, and a plain fetch starts at
  // row 1.
  client.fail({.call = "ct_scroll_fetch", .code = CS_SCROLL_CURSOR_ENDS, .message = false});
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_LAST), Succeeded());
  EXPECT_THAT(list.fetch(DBI_RT_FETCH_PRIOR), Failed(999, resource_text(L"IDS_CS_INVALID_CURSOR_OPERATION")));
  EXPECT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"1");
  EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
  EXPECT_THAT(server.commands(Kind::cursor_close), SizeIs(1));
}

// Runs each ending on a plain and on a scrolling cursor. The close must be sent once, whether by
// the ending itself or by the cancel after it, and that cancel has to succeed even when nothing is
// left to close.
TEST_F(SharedCursor, IsClosedHoweverItsRowsEnd) {
  server.on("exec p").returns({{9}});
  // The lambdas take the sharer by reference, because share() replaces it before each of them
  // runs.
  const std::pair<const char*, std::function<void()>> endings[] = {
      {"read at design time",
       [&] {
         sharer->block.Arg1 = 1;
         ColumnList list{*sharer};
         EXPECT_THAT(list.rows(), SizeIs(3));
         EXPECT_THAT(list.outcome, EndedWith(rc::not_found));
       }},
      {"passed over",
       [&] { EXPECT_THAT(sharer->request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results)); }},
      {"lost while passed over",
       [&] {
         client.fail({.call = "ct_results"});
         EXPECT_THAT(sharer->request(DBI_NEXT_RESULT_SET), Failed(client_message::injected));
       }},
      {"taken for a result set",
       [&] {
         EXPECT_THAT(sharer->request(DBI_SELECT_RESULT_SET, {.arg1 = 1}),
                     Failed(999, HasSubstr(L"not found")));
       }},
      {"displaced by a call",
       [&] {
         // Another statement run on the same block takes the cursor's place, and its own rows are
         // then delivered.
         EXPECT_THAT(sharer->request(DBI_EXECUTE_IMMEDIATE, {.sql = L"exec p"}), Succeeded());
         EXPECT_THAT(SelectList{*sharer}.rows(), ElementsAre(L"9"));
       }},
  };
  for (const auto& [dbparm, option] :
       {std::pair{L"Release='15'", CS_READ_ONLY},
        std::pair{L"Release='15',CursorType='ScrollInsensitive'", CS_SCROLL_INSENSITIVE}}) {
    for (const auto& [name, end] : endings) {
      SCOPED_TRACE(name + testing::PrintToString(dbparm));
      share(dbparm);
      ASSERT_THAT(sharer->request(DBI_EXECUTE_IMMEDIATE, {.sql = L"select a from t"}), Succeeded());
      // Makes sure that the cursor under test has the intended type, as otherwise the scrolling
      // half could pass on a plain cursor.
      ASSERT_EQ(server.last_command().cursor.option, option);
      end();
      EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
      EXPECT_THAT(server.commands(Kind::cursor_close), SizeIs(1));
      EXPECT_EQ(client.live().commands, 0u);
    }
  }
}

// What follows the rows is read, and the failure that it holds is reported.
TEST_F(SharedCursor, IsClosedAfterTheEndOfItsScrollingFailed) {
  share(L"Release='15',CursorType='ScrollInsensitive'");
  // The failure lies behind the rows, so it comes to light only when the results are read to their
  // end.
  server.on_containing("select").returns({{1}, {2}}).fails(1205, "deadlock");
  ASSERT_THAT(run(L"select a from t"), Succeeded());
  SelectList{*sharer}.fetch();
  // This failure carries no message. The cancel goes on to read the results and reports the
  // deadlock that it finds there.
  client.fail({.call = "ct_scroll_fetch", .message = false});
  EXPECT_THAT(sharer->request(DBI_CANCEL), Failed(1205, L"deadlock"));
  EXPECT_THAT(server.commands(Kind::cursor_close), SizeIs(1));
  EXPECT_EQ(client.live().commands, 0u);
}

TEST_F(SharedCursor, IsClosedAfterTheWaitForAnotherStatementWasCancelled) {
  share(L"Release='15'");
  sharer->block.AsyncAllowed = 1;
  sharer->block.Connect->Async = true;
  // The statement is held back by the server, so the driver has to wait for it and can be
  // interrupted.
  server.on("insert slow").affects(1).held();
  ASSERT_THAT(run(L"select a from t"), Succeeded());

  // Posts Ctrl+C to the queue of this thread before the request starts, so the wait finds it at
  // once. Posted afterwards it would come too late, as the request does not return while it waits.
  PostMessageW(nullptr, WM_CHAR, L'\x03', 0);
  EXPECT_THAT(sharer->request(DBI_EXECUTE_IMMEDIATE, {.sql = L"insert slow"}), Failed(999));
  // The interrupted statement leaves its mark in the block. It is cleared here so that the next
  // request is a normal cancel, which must still find the cursor and close it.
  sharer->block.PendingState = Pending::none;
  EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
  EXPECT_EQ(server.last_command().kind, Kind::cursor_close);
}

// An update or delete on the cursor's block goes through the cursor and changes the row fetched
// last, and the table's name is taken from the statement. Neither the cursor's position nor its
// remaining rows are touched.
TEST_F(SharedCursor, ChangesItsCurrentRow) {
  share(L"Release='15',CursorUpdate=1");
  ASSERT_THAT(run(L"select a from t"), Succeeded());
  SelectList list{*sharer};
  list.fetch();
  list.fetch();

  server.on_prefix("update").affects(1);
  EXPECT_THAT(run(L"update t set a = @Parm1", {Variable::integer(9)}), Succeeded());
  EXPECT_EQ(server.last_command().text, "update t set a = @Parm1");
  EXPECT_THAT(server.last_command().parameter_values(), ElementsAre(9));
  EXPECT_THAT(sharer->request(DBI_ROWS_AFFECTED), Answered(1));

  // The name comes out without quotes, with or without an owner and after any white space. In the
  // last row the table is t, although the only from in the statement belongs to the inner select.
  const std::tuple<const wchar_t*, Kind, const char*> cases[] = {
      {L" UPDATE\tdbo.t\nset a = 1", Kind::cursor_update, "dbo.t"},
      {L"update \"order lines\" set a = 1", Kind::cursor_update, "order lines"},
      {L"update \"dbo\".\"t\" set a = 1", Kind::cursor_update, "dbo.t"},
      {L"delete FROM t", Kind::cursor_delete, "t"},
      {L"delete\nfrom\n\"t\" where current of c", Kind::cursor_delete, "t"},
      {L"delete t where a in (select a from u)", Kind::cursor_delete, "t"},
  };
  for (const auto& [sql, kind, table] : cases) {
    EXPECT_THAT(run(sql), Succeeded());
    EXPECT_EQ(server.last_command().kind, kind);
    EXPECT_EQ(server.last_command().cursor.table, table);
    // Rows count from 0, so after two fetches the current one is 1. It stays so through all the
    // cases, as nothing is fetched in between.
    EXPECT_EQ(server.last_command().cursor.row, 1u);
  }
}

// The change can be refused in four places: without a cursor, by the client library when no row is
// current, by the server, and by the driver when 100 does not fit a precision of 2. After the
// refusals on an open cursor, rows 2 and 3 can still be fetched.
TEST_F(SharedCursor, SurvivesAChangeThatIsRefused) {
  share(L"Release='15',CursorUpdate=1");
  EXPECT_THAT(run(L"delete from t"), Failed(999)) << "there is no cursor";
  run(L"select a from t");
  SelectList list{*sharer};
  EXPECT_THAT(run(L"delete from t"), Failed(client_message::refused)) << "it is on no row";
  list.fetch();

  server.on_prefix("update").fails(547, "constraint");
  EXPECT_THAT(run(L"update t set a = 1"), Failed(547, L"constraint"));
  EXPECT_THAT(run(L"update t set a = @Parm1", {Variable::decimal(L"100", 2, 0)}), Failed(999));
  EXPECT_THAT(list.rows(), ElementsAre(L"2", L"3"));
}

// A change that could not begin leaves the cursor's rows to the host. One that broke off takes them with it,
// but the cursor is closed only when the host comes to their end.
TEST_F(SharedCursor, StaysOpenWhenAChangeBreaksOff) {
  share(L"Release='15',CursorUpdate=1");
  // Each call is paired with what the host's next fetch finds. A failure in ct_cursor comes before
  // anything has begun, so the rows go on. From ct_setparam onward the rows are lost, and the
  // fetch reports their end.
  const std::pair<const char*, testing::Matcher<Outcome>> cases[] = {
      {"ct_cursor", Succeeded()},
      {"ct_setparam", EndedWith(rc::not_found)},
      {"ct_send", EndedWith(rc::not_found)},
      {"ct_results", EndedWith(rc::not_found)},
  };
  for (const auto& [call, next_fetch] : cases) {
    SCOPED_TRACE(call);
    ASSERT_THAT(run(L"select a from t"), Succeeded());
    SelectList list{*sharer};
    list.fetch();
    client.fail({.call = call});
    EXPECT_THAT(run(L"update t set a = @Parm1", {Variable::integer(1)}), Failed(client_message::injected));
    // The close must wait. Right after the broken change nothing has been sent, and the single
    // close is counted only after the fetch and the cancel.
    EXPECT_THAT(server.commands(Kind::cursor_close), IsEmpty());
    EXPECT_THAT(list.fetch(), next_fetch);
    EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());
    EXPECT_THAT(server.commands(Kind::cursor_close), SizeIs(1));
    EXPECT_EQ(client.live().commands, 0u);
    // Each pass counts the closes, so the record has to be empty before the next one.
    server.forget();
  }
}

TEST_F(SharedCursor, ChangesNothingUnlessDeclaredForUpdate) {
  share(L"Release='15'");
  run(L"select a from t");
  EXPECT_THAT(run(L"update t set a = 1"), Failed(999, resource_text(L"IDS_CS_NOT_UPDATEABLE_CURSOR")));
  // The select is the only statement sent, so the driver refuses the update itself, before the
  // server sees it.
  EXPECT_THAT(server.statements(), SizeIs(1));
}

TEST_F(SharedCursor, IsDeallocatedAfterAFailedOpenAndAtTheDisconnect) {
  share(L"Release='15',CursorType='ScrollInsensitive'");
  server.on("select nothing").fails(207, "no such column");
  EXPECT_THAT(run(L"select nothing", {Variable::integer(1)}), Failed(207, L"no such column"));
  // The parameter list is taken out of the block after a failed open too, as it is after a
  // successful one.
  EXPECT_FALSE(sharer->block.Arg2);
  EXPECT_THAT(sharer->request(DBI_CANCEL), Succeeded());

  EXPECT_THAT(run(L"select a from t"), Succeeded());
  EXPECT_THAT(sharer->request(DBI_DISCONNECT), Succeeded());
  EXPECT_THAT(server.statements(),
              ElementsAre("select nothing", "close tavcur1", "select a from t", "close tavcur2"));
}

}  // namespace
}  // namespace tav
