/*
 * Sends statement text through DBI_EXECUTE to a scripted server and checks when a command stays
 * pending on the connection, how DBI_NEXT_RESULT_SET steps through its results and how DBI_CANCEL
 * ends it. A test scripts the server's answer, makes requests, then looks at the shared request
 * block and at the last command the server got. Several tests also follow the format-only option:
 * describing a select switches it on, and it has to be off again before a later statement is meant
 * to run.
 */
#include "command/connect_info.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

class LanguageCommand : public Connected {
 protected:
  Outcome execute(const wchar_t* sql) { return request(DBI_EXECUTE, {.sql = sql, .arg1 = 1}); }
  Outcome describe(const wchar_t* sql) { return request(DBI_EXECUTE, {.sql = sql, .arg1 = 0}); }

  bool is_pending() const { return block.Connect->Command != nullptr; }
  CS_INT result_type() const { return block.Connect->ResultType; }

  bool server_runs_statements() {
    // The commit gives the server a new command, so the option read below is the one in force now,
    // not the one the earlier statement ran under.
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
    return !server.last_command().options[CS_OPT_FORMATONLY];
  }
};

TEST_F(LanguageCommand, StaysPendingOnlyForASelectOrAProcedureCall) {
  // One script serves the whole table, so only the text decides what stays pending. Leading white
  // space is dropped before sending, case does not matter, and the keyword must be a whole word:
  // execs does not count as exec.
  server.on_prefix("").returns({{1}});
  const struct {
    const wchar_t* sql;
    const char* sent;
    bool pending;
  } cases[] = {{L" \t\r\nSELECT 1", "SELECT 1", true},
               {L"  exec p", "exec p", true},
               {L"Execute p", "Execute p", true},
               {L"sp_who", "sp_who", false},
               {L"execs", "execs", false}};
  for (const auto& [sql, sent, pending] : cases) {
    EXPECT_THAT(execute(sql), Succeeded());
    EXPECT_EQ(server.last_command().text, sent);
    EXPECT_EQ(is_pending(), pending) << sent;
    EXPECT_THAT(request(DBI_CANCEL), Succeeded());
    EXPECT_EQ(client.live().commands, 0u);
  }
}

TEST_F(LanguageCommand, StepsThroughItsResultSetsAndCloses) {
  server.on("exec p")
      .affects(2)
      .returns({{1}, {2}})
      .result(CS_COMPUTE_RESULT, {}, {{3}})
      .status(0)
      .outputs({4});
  block.ExtendedMode = 1;
  ASSERT_THAT(execute(L"exec p"), Succeeded());
  EXPECT_EQ(result_type(), CS_ROW_RESULT);

  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
  EXPECT_EQ(result_type(), CS_COMPUTE_RESULT);
  EXPECT_EQ(block.Arg6, 0);
  // This step passes over the return status that lies between the compute row and the outputs.
  // Arg6 tells output parameters (1) from rows (0).
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
  EXPECT_EQ(result_type(), CS_PARAM_RESULT);
  EXPECT_EQ(block.Arg6, 1);
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));

  client.forget();
  EXPECT_THAT(request(DBI_CANCEL), Succeeded());
  // The results were already read to their end, so closing needs no ct_cancel.
  EXPECT_THAT(client.calls(), ElementsAre("ct_cmd_drop"));
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));
}

TEST_F(LanguageCommand, KeepsTheCountAndStatusOfAProcedureWithoutRows) {
  server.on("exec p").status(-6).affects(3);
  EXPECT_THAT(execute(L"exec p"), Succeeded());
  EXPECT_FALSE(is_pending());
  EXPECT_EQ(block.Connect->ReturnStatus, -6);
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(3));

  // The raised message alone makes the call fail, although the procedure returns status 0.
  server.on("exec p").says({{20001, 16, "raised"}}).status(0);
  EXPECT_THAT(execute(L"exec p"), Failed(20001, L"raised"));
}

TEST_F(LanguageCommand, LeavesNothingPendingAfterAFailure) {
  server.on("select bad").fails(207, "no such column").returns({{1}});
  EXPECT_THAT(execute(L"select bad"), Failed(207, L"no such column"));
  EXPECT_FALSE(is_pending());
  // A commit succeeds only if the failed select, which still had a result set to come, no longer
  // occupies the connection.
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(LanguageCommand, ReportsAFailedStatementBetweenOrAfterResultSets) {
  server.on("exec p").returns({{1}}).fails(547, "between").returns({{2}}).fails(208, "after");
  ASSERT_THAT(execute(L"exec p"), Succeeded());
  // The step reports 547 and has still moved on to the second set: the next step meets 208, not
  // the row 2.
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Failed(547, L"between"));
  EXPECT_EQ(result_type(), CS_ROW_RESULT);
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Failed(208, L"after"));
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));
}

TEST_F(LanguageCommand, IsClosedEvenWhenTheCancelFails) {
  server.on("select 1").returns({{1}});
  execute(L"select 1");
  // Set by hand so that the close has rows to cancel and runs into the injected ct_cancel failure.
  block.PendingState = Pending::rows;
  client.fail({.call = "ct_cancel"});
  EXPECT_THAT(request(DBI_CANCEL), Failed(client_message::injected));
  EXPECT_EQ(block.PendingState, Pending::none);
  EXPECT_FALSE(is_pending());
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(LanguageCommand, IsOnlyDescribedUntilItIsClosed) {
  server.on("select 1").returns({{1}});
  EXPECT_THAT(describe(L"select 1"), Succeeded());
  EXPECT_TRUE(is_pending());
  EXPECT_EQ(server.last_command().options[CS_OPT_FORMATONLY], CS_TRUE);
  request(DBI_CANCEL);
  EXPECT_TRUE(server_runs_statements());

  EXPECT_THAT(describe(L"delete t"), Succeeded());
  EXPECT_EQ(server.last_command().options[CS_OPT_FORMATONLY], CS_FALSE);

  // With this setting a describe must not touch the server options at all, neither when it starts
  // nor when it is closed.
  connect(L"OpenServer=1");
  describe(L"select 1");
  request(DBI_CANCEL);
  EXPECT_THAT(client.options(), IsEmpty());
}

TEST_F(LanguageCommand, EndsADescribeThatLeavesNothingToClose) {
  server.on("select 1").returns({{1}});
  server.on("select bad").fails(207, "no such column");
  execute(L"select 1");
  ASSERT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));

  // Neither describe below leaves a pending command, so no DBI_CANCEL will follow to switch the
  // option off. The describe has to do it itself.
  EXPECT_THAT(describe(L"select bad"), Failed(207));
  EXPECT_TRUE(server_runs_statements());
  EXPECT_THAT(describe(L"exec without_rows"), Succeeded());
  EXPECT_TRUE(server_runs_statements());
}

TEST_F(LanguageCommand, EndsAFailedDescribeWhileAnotherStatementIsPrepared) {
  server.on("select bad").fails(207, "no such column");
  // The prepared statement is still there when the describe fails, and must not keep the option
  // switched on.
  ASSERT_THAT(request(DBI_PREPARE, {.sql = L"delete t"}), Succeeded());
  EXPECT_THAT(describe(L"select bad"), Failed(207));
  EXPECT_TRUE(server_runs_statements());
}

TEST_F(LanguageCommand, ReallyRunsAfterADescribeThatWasReadToItsEnd) {
  server.on("select 1").returns({{1}});
  describe(L"select 1");
  ASSERT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));
  // No DBI_CANCEL came in between. With the option still on, the delete would report success
  // without deleting anything.
  EXPECT_THAT(execute(L"delete t"), Succeeded());
  EXPECT_EQ(server.last_command().options[CS_OPT_FORMATONLY], CS_FALSE);
}

}  // namespace
}  // namespace tav
