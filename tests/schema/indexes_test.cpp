/*
 * Checks the index list request, which reads either sp_statistics with a second select for the
 * primary key's name, or a product procedure that delivers everything in one row per index. Rows
 * are gathered into index records whose key columns are found by name among the table's columns.
 * The request also sets the table's IndexCount and the block's Arg5. Later tests cover temporary
 * tables, the limits of the record, and what is kept when a reading fails halfway.
 */
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

// Name, key columns, and a letter each for unique, clustered, ascending, constraint and primary key.
using Facts = std::tuple<std::wstring, std::vector<int32_t>, std::string>;

std::vector<Facts> facts_of(const Outcome& outcome) {
  return each_of(listed<TavIndexRecord>(outcome), [](const TavIndexRecord& index) {
    // A dash holds the place of each letter that does not apply, so "-c---" is clustered and
    // nothing else.
    return Facts{index.Name,
                 key_columns_of(index),
                 {index.Unique ? 'u' : '-', index.Clustered ? 'c' : '-', index.Ascending ? 'a' : '-',
                  index.IsConstraintIndex ? 'k' : '-', index.PrimaryKeyMark == L'Y' ? 'p' : '-'}};
  });
}

class IndexLists : public Schema {
 protected:
  // The columns get the ids 10 and 20. The rows say day where the list says Day, so names have to
  // match regardless of case.
  IndexLists() { table->Columns = make_columns({L"id", L"Day"}); }

  // Arg5 starts at 0, so that a 1 seen afterwards was set by the request.
  Outcome list() { return request(DBI_LIST_INDEXES, {.arg2 = table, .arg5 = 0}); }

  TavTableRecord* table = make_table(L"orders");
};

TEST_F(IndexLists, ComeFromTheStatisticsAndThePrimaryKeysName) {
  // The row without an index name is passed over. Both by_day rows form one index, where the
  // unknown column keeps its place with id 0 and "D" makes the index descending.
  server.on("sp_statistics")
      .returns({statistics_row(nullptr, nullptr, 0, 0), statistics_row("by_day", "day", 1, 1, "D"),
                statistics_row("by_day", "unknown"), statistics_row("pk", "id", 0)})
      .status(0);
  server
      .on("select name from dbo.sysindexes where id=object_id('dbo.orders"
          "') and indid > 0 and (status2 & 2) = 2 and (status & 2048) = 2048")
      .returns({{"pk"}});

  const Outcome outcome = list();

  EXPECT_THAT(outcome, Succeeded());
  ASSERT_THAT(facts_of(outcome),
              ElementsAre(Facts{L"by_day", {20, 0}, "-c---"}, Facts{L"pk", {10}, "u-akp"}));
  EXPECT_EQ(server.commands()[0].parameter_values(), (Row{"orders", "dbo"}));
  EXPECT_TRUE(table->IndexCount == 2 && block.Arg5 == 1);
  // The names of key columns are left null here, where ExtendedMode is not set.
  EXPECT_FALSE(listed<TavIndexRecord>(outcome)[0]->KeyColumnNames[0]);
}

TEST_F(IndexLists, ComeFromTheProductProcedure) {
  install(ProductProc::indexes);
  EXPECT_THAT(list(), Answered(0));
  EXPECT_FALSE(block.Arg5);

  // The second value is the number of keys. Of 20 only the 16 that the row holds may be read, and
  // -1 must give none.
  Row too_wide = index_row("wide", Row(16, "id"), 0);
  too_wide[1] = 20;
  Row negative = index_row("odd", {"id"}, 0, 0, 0x800);
  negative[1] = -1;
  // pk and uq end in 2, which makes them constraints, and 0x800 in addition makes pk the primary
  // key. The odd row has 0x800 alone and gets neither letter.
  server.on("sp_zn250index")
      .returns({index_row("pk", {"day", "id"}, 1, 1, 0x802, 2), index_row("uq", {"id"}, 2, 0, 2, 2), too_wide,
                negative});
  block.ExtendedMode = 1;

  const Outcome outcome = list();

  expect_call("sp_zn250index", {"dbo.orders"});
  ASSERT_THAT(facts_of(outcome),
              ElementsAre(Facts{L"pk", {20, 10}, "ucakp"}, Facts{L"uq", {10}, "u-ak-"},
                          Facts{L"wide", std::vector(16, 10), "--a--"}, Facts{L"odd", {}, "--a--"}));
  EXPECT_STREQ(listed<TavIndexRecord>(outcome)[0]->KeyColumnNames[1], L"id");
  EXPECT_TRUE(table->IndexCount == 4 && block.Arg5 == 1);
}

TEST_F(IndexLists, OfATemporaryTableAreReadInTempdbAtLevelOne) {
  install(ProductProc::indexes);
  block.Connect->DelimitIdentifier = true;
  // With lock text 0 the level is raised to 1 for the reading and set back before the key's name
  // is read.
  transaction.set(&TransactionBlock::LockText, L"0");
  server.on("sp_statistics").returns({statistics_row("pk", "id")});
  table = make_table(L"#work");

  EXPECT_THAT(list(), Succeeded());
  // The temporary table is read by sp_statistics although the product procedure is installed, and
  // the connection returns to shop at the end.
  EXPECT_THAT(sent(), ElementsAre("use tempdb", "set transaction isolation level 1", "sp_statistics",
                                  "set transaction isolation level 0",
                                  HasSubstr("object_id('\"dbo\".\"#work\"')"), "use shop"));

  server.on("sp_statistics").fails(229, "denied");
  // The statements that restore level and database succeed after the failure and must not replace
  // it.
  EXPECT_THAT(list(), Failed(229, L"denied"));
  EXPECT_TRUE(!block.Result && block.Arg5 == 1);
}

// A "use" whose results broke left only a warning, which the host is not told of: nothing was read in tempdb,
// and the request says so.
TEST_F(IndexLists, OfATemporaryTableFailWhereTempdbWasNotEnteredAndTheBlockSaysNothing) {
  install(ProductProc::indexes);
  server.on("sp_statistics").returns({statistics_row("pk", "id")});
  table = make_table(L"#work");
  leave_warning_queued(4023);
  // The call fails without a message, so the request has to supply its own text.
  client.fail({.call = "ct_results", .message = false});

  const Outcome outcome = list();
  EXPECT_THAT(outcome, Failed(rc::failure, L"The database tempdb could not be entered."));
  EXPECT_FALSE(block.Result);
  // Nothing is read in the wrong database, but the return to shop is still sent.
  EXPECT_THAT(sent(), ElementsAre("use tempdb", "use shop"));
}

TEST_F(IndexLists, StayWithinTheHostsRecord) {
  // The name is cut to 30 characters and the 40 key columns to 32. The primary key's name is just
  // as long and must still be matched with the cut one.
  const std::string long_name(100, 'x');
  server.on("sp_statistics").returns(Rows(40, statistics_row(long_name, "id")));
  server.on_prefix("select name").returns({{long_name}});
  block.ExtendedMode = 1;

  const Outcome outcome = list();

  EXPECT_THAT(outcome, Succeeded());
  EXPECT_THAT(facts_of(outcome), ElementsAre(Facts{std::wstring(30, L'x'), std::vector(32, 10), "--akp"}));
}

// From server version 15 on, a row that came with an error other than a cut is passed over, and its error
// is forgotten; before that every row counts, and the error is the request's.
TEST_F(IndexLists, PassOverARowThatFailedOnlyOnNewerServers) {
  // A smallint ends at 32767, so the conversion of row b overflows.
  constexpr int beyond_smallint = 70000;
  server.on("sp_statistics")
      .returns(
          {statistics_row("a", "id"), statistics_row("b", "id", beyond_smallint), statistics_row("c", "id")});

  const Outcome newer = list();
  EXPECT_THAT(newer, Succeeded());
  EXPECT_THAT(names_of(listed<TavIndexRecord>(newer)), ElementsAre(L"a", L"c"));

  block.Connect->ServerVersionClass = ServerVersion::v12_5_2;
  const Outcome older = list();
  EXPECT_THAT(older, Failed(client_message::overflow));
  EXPECT_THAT(names_of(listed<TavIndexRecord>(older)), ElementsAre(L"a", L"b", L"c"));
}

TEST_F(IndexLists, MarkThePrimaryKeysIndexAlsoAfterAFailure) {
  server.on("sp_statistics")
      .returns({statistics_row("pk", "id"), statistics_row("b", "id")})
      .fails(1205, "deadlock");
  // The name is still asked for after the deadlock, or the kept pk would pass for an ordinary
  // index.
  server.on_prefix("select name from dbo.sysindexes").returns({{"pk"}});
  const Outcome outcome = list();
  EXPECT_THAT(outcome, Failed(1205, L"deadlock"));
  EXPECT_THAT(facts_of(outcome), ElementsAre(Facts{L"pk", {10}, "--akp"}, Facts{L"b", {10}, "--a--"}));
}

TEST_F(IndexLists, LeaveOutAnIndexWhoseRowsBrokeOff) {
  const Rows rows{statistics_row("a", "id"), statistics_row("b", "id"), statistics_row("b", "day")};
  server.on("sp_statistics").returns(rows).fails(1205, "deadlock");
  // The error came after all rows had arrived, so both indexes are complete.
  EXPECT_THAT(names_of(listed<TavIndexRecord>(list())), ElementsAre(L"a", L"b"));

  // The third fetch would bring the second column of b. By then a is known to be complete, because
  // b has begun, but b itself may lack columns.
  client.fail({.call = "ct_fetch", .nth = 3});
  const Outcome outcome = list();
  EXPECT_THAT(outcome, Failed());
  EXPECT_THAT(names_of(listed<TavIndexRecord>(outcome)), ElementsAre(L"a"));
}

}  // namespace
}  // namespace tav
