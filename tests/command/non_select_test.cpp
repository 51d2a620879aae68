/*
 * Runs statements that give the host no rows, then lets the server fail over in the middle of
 * requests. The first group checks that all results are consumed, that statuses are judged and
 * traced, and that row count and timestamp are handed out. The second checks that a fail-over
 * fails the request it meets, restores database and options, and leaves the block usable. The
 * scripted server, the client library's faults and the recorded message boxes are shared by the
 * steps of a test, so their order matters.
 */
#include "tests/support/fixture.h"
#include "tests/support/host_window.h"

namespace tav {
namespace {

using NonSelect = Connected;

TEST_F(NonSelect, SendsALongStatementWholeAndDiscardsEveryKindOfRow) {
  // The statement is 10,004 characters long and has to arrive as one piece. The reply then brings
  // a row, a compute row, a status and an output value, and none of them may stop the request.
  const std::string sql = "p '" + std::string(10'000, 'x') + "'";
  server.on(sql)
      .returns({{1}})
      .result(CS_COMPUTE_RESULT, {column::integer("sum")}, {{1}})
      .status(3)
      .outputs({7});
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = std::wstring(sql.begin(), sql.end())}), Succeeded());
  EXPECT_THAT(server.statements(), ElementsAre(sql));
}

// A fetch that failed or lost its command fails the request; any other end leaves the host's code for a
// status that could not be fetched.
TEST_F(NonSelect, AStatusThatCannotBeFetchedFailsOrEndsWithOne) {
  const std::pair<Fault, testing::Matcher<Outcome>> cases[] = {
      {{.call = "ct_fetch"}, Failed(client_message::injected)},
      {{.call = "ct_fetch", .message = false}, Failed(rc::failure, L"")},
      {{.call = "ct_fetch", .code = CS_CANCELED, .message = false}, Failed(rc::failure, L"")},
      {{.call = "ct_fetch", .code = CS_BUSY, .message = false}, EndedWith(rc::not_found)},
  };
  server.on("p").status(0);
  for (const auto& [fault, outcome] : cases) {
    SCOPED_TRACE(fault.code);
    client.fail(fault);
    EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"p"}), outcome);
    // The commit shows that the failed fetch left no command behind that would block the
    // connection.
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }
}

TEST_F(NonSelect, TracesStatementsAndStatusesButNoPassword) {
  connect(L"errtrace=1");
  server.on("p").status(-6);
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"p"}), Succeeded()) << "a status alone is no failure";
  request(DBI_EXECUTE, {.sql = std::wstring(200, L'q')});
  request(DBI_EXECUTE, {.sql = L"master..SP_PASSWORD 'old', 'new'"});
  request(DBI_EXECUTE, {.sql = L"create login ann with password secret"});
  // Four requests leave three lines. The long statement is cut after 180 characters, and the two
  // that mention a password, in capitals or not, leave no line at all.
  EXPECT_THAT(host().trace, ElementsAre(L"Sys2_NonSelEx: p", L"Sys2_GetStatus, iStatus=-6, retcode=-204 ",
                                        L"Sys2_NonSelEx: " + std::wstring(180, L'q') + L"..."));
}

TEST_F(NonSelect, TracesAStatusThatCouldNotBeBound) {
  connect(L"errtrace=1");
  server.on("p").status(0);
  client.fail({.call = "ct_bind"});
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"p"}), Failed(client_message::injected));
  // The server's status was 0, but the trace must not show it, because it was never fetched.
  EXPECT_THAT(host().trace, ElementsAre(L"Sys2_NonSelEx: p", L"Sys2_GetStatus, iStatus=999, retcode=1 "));
}

TEST_F(NonSelect, RowCountAndNewTimestampAreEachAnsweredOnce) {
  server.on_prefix("update")
      .outputs({column::timestamp("")}, {Bytes{0, 0, 0, 1, 0xab, 0xcd, 0, 0xff}})
      .affects(3);
  request(DBI_EXECUTE, {.sql = L"update t set a = 1", .arg1 = 1});
  // The server answers both updates alike, yet this one, sent with arg1 and without tsequal,
  // leaves no timestamp to ask for.
  EXPECT_THAT(request(DBI_NEW_TIMESTAMP), Answered(0));

  request(DBI_EXECUTE, {.sql = L"update t set a = 1 where tsequal(timestamp, 0x01)"});
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(3));
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(0));
  // The eight bytes become 16 lower-case hex digits after 0x, with leading zeros kept. Like the
  // row count, the value is gone once it has been answered.
  EXPECT_STREQ(request(DBI_NEW_TIMESTAMP).result.text(), L"0x00000001abcd00ff");
  EXPECT_THAT(request(DBI_NEW_TIMESTAMP), Answered(0));
}

using FailOver = Connected;

TEST_F(FailOver, FailsTheRequestAndRestoresTheSession) {
  connect(L"Release='15',DelimitIdentifier=1,FoDialog=1");
  transaction.set(&TransactionBlock::DatabaseName, L"my shop");
  server.on("commit tran").fails_over();

  EXPECT_THAT(request(DBI_COMMIT), Failed());
  // The name is quoted because it contains a blank; the test below has the same option and sends
  // "use shop " without quotes. The server accepts a quoted name only with the option for quoted
  // identifiers, so that is set again too.
  EXPECT_THAT(server.statements(), ElementsAre("commit tran", R"(use "my shop" )"));
  EXPECT_THAT(client.options(), ElementsAre(Setting{CS_OPT_QUOTED_IDENT, CS_TRUE}));
  EXPECT_THAT(windows.boxes, ElementsAre(ShownBox{std::wstring{resource_text(L"TAV_FAILOVER_ERROR_DIALOG")},
                                                  L"Corvanta", MB_ICONINFORMATION | MB_TASKMODAL}));
  EXPECT_THAT(request(DBI_BEGIN_TRAN), Succeeded());
}

// A fail-over that a fetch meets, of a return status or of rows, is one that the results step meets.
TEST_F(FailOver, InAFetchAlsoRestoresTheSession) {
  connect(L"Release='15',DelimitIdentifier=1");
  server.on("p").status(0).fails_over_in_fetch();
  server.on("select").returns({{1}}).fails_over_in_fetch();

  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"p"}), Failed(rc::failure, L""));
  EXPECT_THAT(server.statements(), ElementsAre("p", "use shop "));
  // The rows are left for the host to fetch, so the execute still succeeds and the fail-over comes
  // only with the first fetch.
  ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select", .arg1 = 1}), Succeeded());
  EXPECT_THAT(request(DBI_RT_FETCH_NEXT), Failed(rc::failure, L""));
  EXPECT_THAT(server.statements(), ElementsAre("p", "use shop ", "select", "use shop "));
  EXPECT_THAT(client.options(),
              ElementsAre(Setting{CS_OPT_QUOTED_IDENT, CS_TRUE}, Setting{CS_OPT_QUOTED_IDENT, CS_TRUE}));
  EXPECT_THAT(request(DBI_BEGIN_TRAN), Succeeded());
  EXPECT_EQ(client.live().commands, 0u);
}

// A fetch's boxes run the host's messages, and so its requests with this same block: the notice of a
// fail-over, and a procedure's print that the end of its rows brings. None of them may take away the record
// under the fetch, and the fetch then ends as it would have.
TEST_F(FailOver, AFetchKeepsItsRecordThroughADisconnectFromInsideItsBox) {
  const struct {
    const wchar_t* parameters;
    bool fails_over;
    testing::Matcher<Outcome> fetched;
  } cases[] = {{L"Release='15',FoDialog=1", true, Failed(rc::failure, L"")},
               {L"Release='15',DisplayPrintMsgs=1", false, EndedWith(rc::not_found)}};
  for (const auto& [parameters, fails_over, fetched] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring{parameters}));
    connect(parameters);
    if (fails_over) {
      server.on("select").returns({{1}}).fails_over_in_fetch();
    } else {
      server.on("select").returns({{1}}).prints("hello", "p", 12);
    }
    ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select", .arg1 = 1}), Succeeded());
    if (!fails_over) {
      // The print comes with the end of the rows, so the single row has to be fetched first. The
      // fail-over already comes with the first fetch.
      ASSERT_THAT(request(DBI_RT_FETCH_NEXT), Succeeded());
    }
    const ConnectInfo* record = block.Connect;
    HostWindow window;
    std::optional<Outcome> inner;
    // The request is only posted here. It runs when the box under the fetch handles messages, and
    // so while that fetch is still in progress.
    window.post([&] { inner = request(DBI_DISCONNECT); });
    EXPECT_THAT(request(DBI_RT_FETCH_NEXT), fetched);
    // An empty value would mean that no box ran the posted request, and the checks below would
    // prove nothing.
    ASSERT_TRUE(inner);
    EXPECT_THAT(*inner, Failed(rc::failure,
                               L"A request of this transaction is still running, so its connection "
                               L"cannot be ended or replaced now."));
    EXPECT_EQ(block.Connect, record);
    EXPECT_THAT(windows.boxes, SizeIs(1));
    // The same disconnect is accepted once the fetch has returned.
    EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
    windows.boxes.clear();
    server.forget();
  }
}

TEST_F(FailOver, WithNothingToRestoreSendsNothingAndStillFails) {
  // Without a database name and without DelimitIdentifier there is neither a use statement nor an
  // option to send again. The request fails all the same, because its own work was lost.
  transaction.clear(&TransactionBlock::DatabaseName);
  server.on("commit tran").fails_over();
  EXPECT_THAT(request(DBI_COMMIT), Failed(rc::failure, L""));
  EXPECT_THAT(server.statements(), ElementsAre("commit tran"));
  EXPECT_THAT(client.options(), IsEmpty());
  EXPECT_THAT(windows.boxes, IsEmpty());
}

TEST_F(FailOver, AFailedRestoreIsReportedUnlessTheFailOverSaidSomething) {
  server.on("use shop ").fails(911, "no such database");
  // This reply serves one commit only, so that the next commit meets the one below, which brings a
  // message.
  server.on("commit tran").fails_over().once();
  EXPECT_THAT(request(DBI_COMMIT), Failed(911, L"no such database"));

  server.on("commit tran").says({{2, 16, "moved to the companion"}}).fails_over().once();
  // The use statement fails with 911 again, but the message that came with the fail-over was first
  // and is the one reported.
  EXPECT_THAT(request(DBI_COMMIT), Failed(2, L"moved to the companion"));
  EXPECT_THAT(server.statements(), ElementsAre("commit tran", "use shop ", "commit tran", "use shop "));
}

TEST_F(FailOver, EndsAlsoWhenTheServersKeepFailingOver) {
  // The empty prefix matches every statement, so the use statement that restores the session fails
  // over as well. The test can end only if the driver does not start a new restore each time.
  server.on_prefix("").fails_over();
  EXPECT_THAT(request(DBI_COMMIT), Failed());
}

}  // namespace
}  // namespace tav
