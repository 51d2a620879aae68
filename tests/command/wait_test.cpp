/*
 * Runs requests asynchronously against answers that the server holds back, and checks how the wait
 * ends: by the result, the deadline, Ctrl+C, a cancel from a window procedure, a failed call, or a
 * server that ignores the cancel. A test queues keys or functions on the HostWindow before it
 * sends the request, and the driver's wait loop then dispatches them, so the queued function runs
 * inside the request under test. PendingState on the block shows where the request stands, and the
 * recorded client calls show what was done on the connection. Blocks that share a connection are
 * tested for the same states from both sides.
 */
#include <algorithm>
#include <chrono>

#include "command/connect_info.h"
#include "tests/support/fixture.h"
#include "tests/support/host_window.h"

namespace tav {
namespace {

// Prepares a connection on which waiting is allowed and a statement, "select slow", that stays
// unanswered until a test releases it or something breaks off the wait. A test that wants other
// DBParm settings connects again.
class Waiting : public Loaded {
 protected:
  void SetUp() override {
    block.AsyncAllowed = 1;
    // The limit ends a wait that a fault would leave running for ever.
    connect(L"Release='15',Async=1,DBGetTime=20");
    server.on("select slow").returns({{1}}).held();
  }

  Outcome select() { return request(DBI_EXECUTE, {.sql = L"select slow", .arg1 = 1}); }

  // A block that shares this one's connection, and waits on it as this one does.
  void share_asynchronously(TestTransaction& sharer) {
    ASSERT_THAT(sharer.share_connection(block), Succeeded());
    sharer.block.AsyncAllowed = 1;
    sharer.set(&TransactionBlock::DBParmText, L"Async=1,DBGetTime=20");
    // The parsed list belongs to the sharer's block and is freed through it, after the request
    // that reads it has returned.
    ZnList* items = ZnShrDBParmParse(&sharer.block);
    ASSERT_THAT(sharer.request(DBI_SET_DBPARM, {.arg2 = items}), Succeeded());
    ZnShrDBParmFree(&sharer.block, items);
    // Drops the calls made while sharing, so that later checks see just those of the test itself.
    client.forget();
  }

  // Checks a request that was broken off, then plays the host's part and proves that the
  // connection still works. It compares the whole list of ct_cancel calls, so a test that uses it
  // twice must call client.forget() in between.
  void expect_cancelled(const Outcome& outcome,
                        const wchar_t* text = resource_text(L"TAV_REQUEST_CANCELLED")) {
    EXPECT_THAT(outcome, Failed(rc::failure, text));
    EXPECT_EQ(block.PendingState, Pending::cancelled);
    EXPECT_THAT(client.details_of("ct_cancel"), ElementsAre(CS_CANCEL_ATTN, CS_CANCEL_ALL));
    EXPECT_EQ(client.live().commands, 0u);

    // The driver leaves the state at cancelled for the host to see. The host resets it before it
    // goes on, and so does the test.
    block.PendingState = Pending::none;
    EXPECT_THAT(request(DBI_CANCEL), Succeeded());
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }

  HostWindow window;
};

TEST_F(Waiting, EndsWithTheResultWhileWindowsKeepWorking) {
  // A plain c must not end the wait; the tests for Ctrl+C type the character 3 instead.
  window.type(L'c');
  // Runs from within select(). If the wait did not dispatch messages, the answer would stay held
  // and the request would end at the limit of 20 seconds.
  window.post([&] {
    EXPECT_EQ(block.PendingState, Pending::response);
    server.release();
  });
  EXPECT_THAT(select(), Succeeded());
  EXPECT_EQ(block.PendingState, Pending::none);
  EXPECT_EQ(block.Connect->ResultType, CS_ROW_RESULT);
  // Deferred I/O is switched on for the wait and off again after it, so that later calls on the
  // connection block as usual.
  EXPECT_THAT(client.properties(),
              ElementsAre(Setting{CS_NETIO, CS_DEFER_IO}, Setting{CS_NETIO, CS_SYNC_IO}));
}

TEST_F(Waiting, IsSynchronousUnlessHostAndDBParmBothAllowIt) {
  // Released beforehand, because a synchronous select has no loop from which a posted function
  // could do it.
  server.release();
  block.AsyncAllowed = 0;
  EXPECT_THAT(select(), Succeeded());
  EXPECT_THAT(client.calls(), Not(Contains("ct_poll")));

  block.AsyncAllowed = 1;
  connect(L"Async=0");
  EXPECT_THAT(select(), Succeeded());
  EXPECT_THAT(client.calls(), Not(Contains("ct_poll")));
}

TEST_F(Waiting, EndsAtTheDeadline) {
  connect(L"Async=1,DBGetTime=1");
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = select();
  // The bound lies a little under the limit of one second to allow for coarse timers. Fewer than
  // 20 polls in that second mean that the loop sleeps between them.
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds{900});
  EXPECT_LT(client.details_of("ct_poll").size(), 20u) << "the wait must not spin";
  expect_cancelled(outcome, L"DBGetTime exceeded. Request has been canceled.");
}

TEST_F(Waiting, HasNoDeadlineWithoutALimitOrWithAHugeOne) {
  // 536870912 seconds are a trap for 32-bit milliseconds: 2^29 times 1000 is 125 times 2^32, which
  // wraps to 0 and would end the wait at once.
  for (const std::wstring limit : {L"0", L"-1", L"536870912"}) {
    connect(L"Async=1,DBGetTime=" + limit);
    // The lambda keeps its own count and lets the answer go at the tenth call, so the wait has to
    // outlast nine polls.
    server.on("select slow").returns({{1}}).held_until([polls = 0]() mutable { return ++polls > 9; });
    EXPECT_THAT(select(), Succeeded()) << limit;
  }
}

// The quit message is the host's, and is there again for its own loop when the wait ends.
TEST_F(Waiting, GoesOnPollingAfterTheQuitMessage) {
  window.post([] { PostQuitMessage(3); });
  server.on("select slow").returns({{1}}).held_until([polls = 0]() mutable { return ++polls > 3; });
  EXPECT_THAT(select(), Succeeded());
  EXPECT_EQ(block.PendingState, Pending::none);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // The exit code given to PostQuitMessage must survive, and the second PeekMessageW proves that
  // the message was put back once and not twice.
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Waiting, EndsOnCtrlC) {
  window.type(L'\x03');
  expect_cancelled(select());
}

TEST_F(Waiting, EndsOnACancelFromAWindowProcedure) {
  // Two outcomes: the cancel itself succeeds inside the window procedure, while the select around
  // it returns as cancelled.
  window.post([&] { EXPECT_THAT(request(DBI_CANCEL), Succeeded()); });
  expect_cancelled(select());
}

TEST_F(Waiting, GivesUpAServerThatNeverAcknowledgesTheCancel) {
  // Replaces the answer from SetUp. The server neither answers nor reacts to the attention, so the
  // driver must stop waiting by itself.
  server.on("select slow").returns({{1}}).held().ignores_cancel();
  window.post([&] { request(DBI_CANCEL); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT(select(), Failed(rc::failure, HasSubstr(L"did not acknowledge the cancel")));
  const auto waited = std::chrono::steady_clock::now() - start;
  // The two bounds enclose the time the driver grants the server for its acknowledgement, well
  // below the DBGetTime of 20 seconds.
  EXPECT_GT(waited, std::chrono::seconds{4});
  EXPECT_LT(waited, std::chrono::seconds{8});
  EXPECT_LT(client.details_of("ct_poll").size(), 1000u) << "the polls must not spin";
  // The command is dropped, but the record stays with the block until the host disconnects.
  EXPECT_EQ(client.live().commands, 0u);
  EXPECT_NE(block.Connect, nullptr);

  block.PendingState = Pending::none;
  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
  EXPECT_EQ(client.live().connections, 0u);
}

const std::wstring given_up =
    L"The server did not acknowledge the cancel, and the connection was closed. Disconnect, and connect "
    L"again.";

// Adds a server that ignores the cancel, so that each broken-off wait ends with the connection
// closed. The two helpers check the time after that: the first the calls since ct_close, the
// second how the block's later requests behave up to and including its disconnect.
class GivingUp : public Waiting {
 protected:
  void SetUp() override {
    Waiting::SetUp();
    server.on("select slow").returns({{1}}).held().ignores_cancel();
  }

  // Of what the driver called since the connection was closed, only freeing may remain.
  void expect_only_freeing_after_the_close() {
    const std::vector<std::string> calls = client.calls();
    const auto close = std::ranges::find(calls, "ct_close");
    // An ASSERT, since close + 1 below would be past the end if ct_close was never called.
    ASSERT_NE(close, calls.end());
    EXPECT_THAT(std::vector(close + 1, calls.end()), Each("ct_cmd_drop"));
  }

  // Each request fails at once, with no call, until the disconnect frees what is left.
  void expect_refused_until_disconnected(TestTransaction& user) {
    // Applies to the block whose request was broken off. A block that merely uses the same
    // connection keeps its own state, such as pending rows.
    if (user.block.PendingState == Pending::cancelled) user.block.PendingState = Pending::none;
    client.forget();
    // While rows are pending, the host may only fetch them or close them.
    const std::vector requests = user.block.PendingState == Pending::rows
                                     ? std::vector{DBI_RT_FETCH_NEXT, DBI_FETCH_NEXT}
                                     : std::vector{DBI_COMMIT, DBI_USE_DATABASE, DBI_EXECUTE};
    for (const Request code : requests)
      EXPECT_THAT(user.request(code, {.sql = L"select 1", .arg1 = 1}), Failed(rc::failure, given_up)) << code;
    EXPECT_THAT(client.calls(), IsEmpty());
    // What is pending is only freed.
    EXPECT_THAT(user.request(DBI_CANCEL), Succeeded());
    EXPECT_EQ(user.block.PendingState, Pending::none);
    EXPECT_THAT(user.request(DBI_DISCONNECT), Succeeded());
    // The record of calls still starts at the forget above, so this covers the cancel and the
    // disconnect together: neither may talk to the server.
    EXPECT_THAT(client.calls(), Each(testing::AnyOf("ct_cmd_drop", "ct_con_drop")));
  }
};

TEST_F(GivingUp, CallsNothingMoreOnTheConnection) {
  const struct {
    const char* wait;
    int32_t rows_wanted;
    bool poll_fails;       // in place of Ctrl+C
    bool connection_mute;  // the connection does not give its user data
  } cases[] = {
      {"a select", 1, false, false},
      {"a select that is only described", 0, false, false},
      {"a select whose poll failed", 1, true, false},
      {"a select whose connection does not give its record", 1, false, true},
  };
  for (const auto& [wait, rows_wanted, poll_fails, connection_mute] : cases) {
    SCOPED_TRACE(wait);
    connect(L"Release='15',Async=1,DBGetTime=20");
    // Makes the driver's question for the connection's user data fail, so giving up must not
    // depend on getting the record that way.
    if (connection_mute) client.fail({.call = "ct_con_props", .detail = CS_USERDATA, .action = CS_GET});
    // One cause per round: with the poll fault no key is typed, so no Ctrl+C is left over for the
    // next case.
    poll_fails ? client.fail({.call = "ct_poll"}) : window.type(L'\x03');
    EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"select slow", .arg1 = rows_wanted}),
                Failed(rc::failure, given_up));
    expect_only_freeing_after_the_close();
    expect_refused_until_disconnected(transaction);
    EXPECT_EQ(client.live().connections, 0u);
  }
}

// The connection is the owner's, and so is what says that it was given up.
TEST_F(GivingUp, ByASharerHoldsForTheOwner) {
  TestTransaction sharer{driver.entry()};
  share_asynchronously(sharer);

  window.type(L'\x03');
  EXPECT_THAT(sharer.request(DBI_EXECUTE, {.sql = L"select slow", .arg1 = 1}), Failed(rc::failure, given_up));
  expect_only_freeing_after_the_close();
  // The owner never waited, yet its requests are refused too, and its disconnect drops the
  // connection while the sharer still holds its block.
  expect_refused_until_disconnected(transaction);
  EXPECT_EQ(client.live().connections, 0u);
  sharer.block.PendingState = Pending::none;
  EXPECT_THAT(sharer.request(DBI_DISCONNECT), Succeeded());
}

TEST_F(GivingUp, ByTheOwnerHoldsForASharerWithAnOpenCursor) {
  TestTransaction sharer{driver.entry()};
  ASSERT_THAT(sharer.share_connection(block), Succeeded());
  server.on(" select a from t").returns({{1}, {2}});
  ASSERT_THAT(sharer.request(DBI_EXECUTE_IMMEDIATE, {.sql = L" select a from t"}), Succeeded());
  // The open cursor leaves the sharer with rows pending, which makes
  // expect_refused_until_disconnected try the two fetches instead of a commit.
  ASSERT_TRUE(sharer.block.Connect->CursorDeclared);
  client.forget();

  window.type(L'\x03');
  EXPECT_THAT(select(), Failed(rc::failure, given_up));
  expect_only_freeing_after_the_close();
  expect_refused_until_disconnected(sharer);
  block.PendingState = Pending::none;
  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
  EXPECT_EQ(client.live().connections, 0u);
}

TEST_F(Waiting, RefusesADisconnectUntilTheCancelledRequestHasReturned) {
  window.post([&] {
    request(DBI_CANCEL);
    // Clears the state while the select is still on the stack. The disconnect must be refused all
    // the same, because the waiting request would return to a freed record.
    block.PendingState = Pending::none;
    EXPECT_EQ(request(DBI_DISCONNECT).text, resource_text(L"TAV_RESPONSE_PENDING"));
  });
  EXPECT_THAT(select(), Failed(rc::failure, resource_text(L"TAV_REQUEST_CANCELLED")));
  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
}

// While a request of one block waits on the connection, every other block that uses it is refused as the
// waiting block would be, its cancel included, and nothing ends, replaces or sends on the connection.
TEST_F(Waiting, KeepsTheConnectionBusyForEveryBlockThatUsesIt) {
  const struct {
    const char* scene;
    bool sharer_waits;
    Request code;
  } cases[] = {
      {"the owner disconnects during the sharer's wait", true, DBI_DISCONNECT},
      {"the owner connects again during the sharer's wait", true, DBI_CONNECT},
      {"the owner commits during the sharer's wait", true, DBI_COMMIT},
      {"the sharer selects during the owner's wait", false, DBI_EXECUTE_IMMEDIATE},
      {"the sharer disconnects during the owner's wait", false, DBI_DISCONNECT},
      {"the sharer cancels during the owner's wait", false, DBI_CANCEL},
  };
  for (const auto& [scene, sharer_waits, code] : cases) {
    SCOPED_TRACE(scene);
    TestTransaction sharer{driver.entry()};
    share_asynchronously(sharer);
    server.on(" select a from t").returns({{1}, {2}});
    // Gives the sharer an open cursor, so that the owner's requests have something they could
    // wrongly end.
    ASSERT_THAT(sharer.request(DBI_EXECUTE_IMMEDIATE, {.sql = L" select a from t"}), Succeeded());
    // Scripted anew in each round, since the round before released its answer.
    server.on("select slow").returns({{1}}).held();
    client.forget();

    TestTransaction& waiting = sharer_waits ? sharer : transaction;
    TestTransaction& other = sharer_waits ? transaction : sharer;
    window.post([&] {
      // A refusal leaves the SQL code as it was.
      const Outcome refusal = other.request(code, {.sql = L"select 1"});
      EXPECT_EQ(refusal.code, rc::failure);
      EXPECT_EQ(refusal.text, resource_text(L"TAV_RESPONSE_PENDING"));
      EXPECT_EQ(waiting.block.PendingState, Pending::response);
      // Released just after the refusal, so the waiting request can end with its result and show
      // that the other block did not disturb it.
      server.release();
    });
    EXPECT_THAT(waiting.request(DBI_EXECUTE, {.sql = L"select slow", .arg1 = 1}), Succeeded());
    EXPECT_THAT(client.calls(), Not(Contains("ct_close")));
    EXPECT_NE(other.block.Connect, nullptr);

    EXPECT_THAT(request(DBI_CANCEL), Succeeded());
    EXPECT_THAT(sharer.request(DBI_CANCEL), Succeeded());
    EXPECT_THAT(sharer.request(DBI_DISCONNECT), Succeeded());
    // The next round starts from a fresh connection, after the sharer has left this one.
    connect(L"Release='15',Async=1,DBGetTime=20");
  }
}

TEST_F(Waiting, RunsTheMessagesOfTheHostsMachineWhichMayCancel) {
  // Keeps the module loaded for the length of the test, so that the driver finds the machine whose
  // messages it runs. The next test sets HostVm without it.
  const Library vm{LoadLibraryW(built_file(L"bin\\znvm.dll").c_str())};
  block.HostVm = this;
  bool first_ran = false;
  // The cancel comes in the second message, so the loop must get past the first one.
  host().vm.messages = {[&] { first_ran = true; }, [&] { request(DBI_CANCEL); }};
  expect_cancelled(select());
  EXPECT_TRUE(first_ran);
}

TEST_F(Waiting, RefusesOtherRequestsWithoutSpoilingItsOwnOutcome) {
  block.HostVm = this;  // with no machine loaded
  window.post([&] {
    const Outcome refusal = request(DBI_FETCH_NEXT);
    EXPECT_EQ(refusal.code, rc::failure);
    EXPECT_EQ(refusal.text, resource_text(L"TAV_RESPONSE_PENDING"));
    server.release();
  });
  EXPECT_THAT(select(), AllOf(Succeeded(), Field(&Outcome::text, L"")));
  // The refused fetch wrote its own code into the same block; the waiting request must get its
  // code back.
  EXPECT_EQ(block.RequestCode, DBI_EXECUTE);
}

TEST_F(Waiting, CancelsACommandThatIsNotTheRecords) {
  server.on("select USER_NAME()").returns({{"ann"}}).held();
  window.post([&] { request(DBI_CANCEL); });
  expect_cancelled(request(DBI_CURRENT_USER));

  // Otherwise the second round would find the ct_cancel calls of the first in the list it
  // compares.
  client.forget();
  window.type(L'\x03');
  expect_cancelled(request(DBI_CURRENT_USER));
}

TEST_F(Waiting, IsCancelledAlikeUnderEveryRequestThatWaits) {
  for (const Request code :
       {DBI_EXECUTE_IMMEDIATE, DBI_SELECT_RESULT_SET, DBI_EXECUTE_DYNAMIC, DBI_EXECUTE_PREPARED}) {
    SCOPED_TRACE(code);
    // An execute of a prepared statement needs the prepare first, and that must not be counted
    // among the calls checked below.
    if (code == DBI_EXECUTE_PREPARED) request(DBI_PREPARE, {.sql = L"select slow"});
    client.forget();
    window.post([&] { request(DBI_CANCEL); });
    expect_cancelled(request(code, {.sql = L"select slow", .arg1 = 1}));
  }
}

TEST_F(Waiting, LetsTheServerRunStatementsAgainAfterACancelledDescribe) {
  window.type(L'\x03');
  expect_cancelled(request(DBI_EXECUTE, {.sql = L"select slow", .arg1 = 0}));
  // With arg1 = 0 the statement is described and not run, under the format-only option. The last
  // command here is the commit from expect_cancelled, so the option must already be off for it.
  EXPECT_EQ(server.last_command().options[CS_OPT_FORMATONLY], CS_FALSE);
}

TEST_F(Waiting, RestoresTheSessionAfterAFailOver) {
  server.on("select slow").fails_over().held();
  window.post([&] { server.release(); });
  EXPECT_THAT(select(), Failed());
  EXPECT_EQ(block.PendingState, Pending::none);
  // The statement is not sent again after the fail-over. The select fails, and the driver selects
  // the database anew so that the following requests run where the host expects.
  EXPECT_THAT(server.statements(), ElementsAre("select slow", "use shop "));
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(Waiting, LeavesTheConnectionUsableWhenACallFails) {
  // CS_NETIO is set twice in a request, to deferred and back, so nth = 2 hits the way back. The
  // same holds for ct_callback, where the second call comes later in the request.
  const Fault faults[] = {{.call = "ct_poll"},     {.call = "ct_results"},
                          {.detail = CS_NETIO},    {.detail = CS_NETIO, .nth = 2},
                          {.call = "ct_callback"}, {.call = "ct_callback", .nth = 2}};
  server.release();
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.call);
    client.fail(fault);
    EXPECT_THAT(select(), Failed(client_message::injected));
    EXPECT_EQ(block.PendingState, Pending::none);
    // Ends whatever the failed request left open, so that the commit tests the connection and not
    // a leftover result.
    request(DBI_CANCEL);
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }
}

}  // namespace
}  // namespace tav
