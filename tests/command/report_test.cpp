/*
 * Scripts server messages and client-library faults, sends requests through the fixture, and
 * checks what each Outcome carries: a failure code with its text, a text beside a success, or
 * nothing. Answers are registered by statement text with server.on, and request then runs the
 * driver against them. Several tests end with one more request, because a message left in the
 * queue would surface there.
 */
#include "tests/support/fixture.h"

namespace tav {
namespace {

using Reporting = Connected;

TEST_F(Reporting, PicksTheFirstOfTheMostSevereMessages) {
  // 3902 and 208 share severity 16, so the order decides between them, while 2007 comes earlier
  // but has only severity 10. The line break that ends "first\n" is not part of the reported text.
  server.on("commit tran").fails({{2007, 10, "minor"}, {3902, 16, "first\n"}, {208, 16, "second"}});
  EXPECT_THAT(request(DBI_COMMIT), Failed(3902, L"first"));
  EXPECT_THAT(request(DBI_BEGIN_TRAN), Succeeded());  // nothing was left in the queue
  EXPECT_THAT(server.statements(), ElementsAre("commit tran", "begin tran"));
}

TEST_F(Reporting, PassesOverNoticesPlanLinesAndLoginWarnings) {
  // Three different reasons to be passed over: 5701 by its number, 6205 as a plan line, and 77 by
  // its severity of 0.
  server.on("commit tran").says({{5701, 10, "database changed"}, {6205, 10, "plan"}, {77, 0, "no severity"}});
  EXPECT_THAT(request(DBI_COMMIT), AllOf(Succeeded(), Field(&Outcome::text, L"")));

  // Also where the statement could not be sent, but not where the server refused it.
  for (const CS_INT warning : {4023, 11218}) {
    server.on("commit tran").says({{warning, 10, "soon"}}).once();
    EXPECT_THAT(request(DBI_COMMIT), AllOf(Succeeded(), Field(&Outcome::text, L"soon")));
    server.on("commit tran").fails({{warning, 10, "soon"}}).once();
    EXPECT_THAT(request(DBI_COMMIT), Failed(warning, L"soon"));

    // The cancel leaves this warning queued. The ct_send fault brings no message of its own, so
    // the commit finds just the old warning and succeeds with its text.
    server.on("select 1").says({{warning, 10, "still queued"}}).returns({{1}}).once();
    ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select 1", .arg1 = 1}), Succeeded());
    ASSERT_THAT(request(DBI_CANCEL), Succeeded());
    client.fail({.call = "ct_send", .message = false});
    EXPECT_THAT(request(DBI_COMMIT), AllOf(Succeeded(), Field(&Outcome::text, L"still queued")));
  }
  // Severity 10 again, as with the two warnings above, yet this fails the request: the number
  // makes the difference, not the severity.
  server.on("commit tran").says({{2007, 10, "warning"}});
  EXPECT_THAT(request(DBI_COMMIT), Failed(2007, L"warning"));
}

TEST_F(Reporting, NeverReportsThirteenServerNotices) {
  constexpr CS_INT ignored[] = {880, 1918, 2401, 2408, 2409, 2411, 3604, 5704, 5701, 5703, 11217, 1708, 1771};
  for (const CS_INT number : ignored) {
    // Severity 16 would fail the request if the number were not in the list. With once(), each
    // answer serves a single commit, so the last commit of the test meets none of them.
    server.on("commit tran").says({{number, 16, "notice"}}).once();
    EXPECT_THAT(request(DBI_COMMIT), AllOf(Succeeded(), Field(&Outcome::text, L""))) << number;
  }
  // Their neighbours, and the numbers that just miss the plan lines, are reported.
  for (const CS_INT number : {879, 1919, 5702, 11216, 6200, 6300}) {
    server.on("commit tran").says({{number, 16, "reported"}}).once();
    EXPECT_THAT(request(DBI_COMMIT), Failed(number, L"reported")) << number;
  }
  EXPECT_THAT(request(DBI_COMMIT), Succeeded()) << "nothing was left in the queue";
}

TEST_F(Reporting, WidensTheTextFromTheConnectionsEncodingAndCutsIt) {
  connect(L"Release='15',UTF8=1");
  server.on("commit tran").fails(208, L"表 not found").once();
  // 1022 letters and a surrogate pair make 1024 UTF-16 units. A cut at 1023 would split the pair,
  // so the whole character goes and 1022 letters remain.
  server.on("commit tran").fails(208, std::wstring(1022, L'x') + L"😀").once();
  server.on("commit tran").fails(208, std::string(1024, 'x'));
  EXPECT_THAT(request(DBI_COMMIT), Failed(208, L"表 not found"));
  EXPECT_THAT(request(DBI_COMMIT), Failed(208, std::wstring(1022, L'x'))) << "no half of a character";
  EXPECT_THAT(request(DBI_COMMIT), Failed(208, std::wstring(1023, L'x')));
}

TEST_F(Reporting, AFailureWithoutAMessageIsStillAFailure) {
  server.on("commit tran").fails();
  EXPECT_THAT(request(DBI_COMMIT), Failed(rc::failure));

  for (const CS_RETCODE code : {CS_FAIL, CS_BUSY}) {
    client.fail({.call = "ct_send", .code = code, .message = false});
    EXPECT_THAT(request(DBI_BEGIN_TRAN), Failed(rc::failure));
  }
  // Here the fault keeps its default message, so the code is the message's number instead of the
  // plain rc::failure above.
  client.fail({.call = "ct_results"});
  EXPECT_THAT(request(DBI_BEGIN_TRAN), Failed(client_message::injected));
  EXPECT_THAT(request(DBI_BEGIN_TRAN), Succeeded());
}

TEST_F(Reporting, AMessageThatLosesAgainstAGreaterCodeStaysQueued) {
  server.on("commit tran").fails(3902, "no transaction");
  client.fail({.call = "ct_cmd_drop"});
  EXPECT_THAT(request(DBI_COMMIT), Failed(3902, L"no transaction"));
  // This request did nothing wrong itself: it receives the injected message that lost against 3902
  // one request earlier.
  EXPECT_THAT(request(DBI_BEGIN_TRAN), Failed(client_message::injected));
  EXPECT_THAT(request(DBI_BEGIN_TRAN), Succeeded());
}

TEST_F(Reporting, WhatAProcedurePrintsBecomesTheTextOrABox) {
  server.on("p").prints("hello", "p", 12);
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"p"}),
              AllOf(Succeeded(), Field(&Outcome::text, L"p  Line 12.  hello")));
  EXPECT_THAT(windows.boxes, IsEmpty());

  // Outside a procedure, what a batch prints is a message like any other, numbered 0.
  server.on("print").says({{0, 10, "plain"}});
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"print"}), AllOf(Succeeded(), Field(&Outcome::text, L"plain")));

  const std::wstring long_text(1100, L'x');
  server.on("long").prints(long_text, "p", 12);
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"long"}),
              AllOf(Succeeded(), Field(&Outcome::text, (L"p  Line 12.  " + long_text).substr(0, 1023))));

  connect(L"DisplayPrintMsgs=1");
  transaction.set_dbms(L"TRACE TAV");
  // The box takes the text's place in the outcome, and names the procedure in its title without
  // the line number. The trace still gets the full line.
  EXPECT_THAT(request(DBI_EXECUTE, {.sql = L"p"}), AllOf(Succeeded(), Field(&Outcome::text, L"")));
  EXPECT_THAT(windows.boxes, ElementsAre(ShownBox{L"hello", L"p", MB_ICONINFORMATION | MB_TASKMODAL}));
  EXPECT_THAT(host().trace, Contains(L"p  Line 12.  hello"));
}

TEST_F(Reporting, TracesEveryMessageWithoutDisturbingTheBlock) {
  transaction.set_dbms(L"TRACE TAV");
  server.on("commit tran").says({{5701, 10, "notice"}}).fails(3902, "no transaction");
  // Arg2 is set just to be compared afterwards, since tracing must leave the request's code and
  // arguments as the host gave them. 5701 is traced although it is not reported.
  EXPECT_THAT(request(DBI_COMMIT, {.arg2 = 42}), Failed(3902));
  EXPECT_THAT(host().trace, ElementsAre(L"SRV 10  #5701  notice", L"SRV 16  #3902  no transaction"));
  EXPECT_EQ(block.RequestCode, DBI_COMMIT);
  EXPECT_EQ(block.Arg2.number(), 42);
}

}  // namespace
}  // namespace tav
