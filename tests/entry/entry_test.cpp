/*
 * Sends requests through the driver's entry point and checks the answer, return code, SQL code and
 * message text that the transaction block then holds. The tests work on the fixture's one block,
 * and a connection exists just where a test calls connect(). Several tests first plant odd values
 * in the block, such as a result of 7, to tell what a request overwrites from what it leaves
 * alone. The last test goes past the block and calls the module's registration exports by name.
 */
#include <map>

#include "command/connect_info.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

using Entry = Loaded;

// Walks an array of string pointers that the driver hands out as a result word. The loop stops at
// the first entry whose text is empty, so such a list must end with a pointer to an empty string.
// A null pointer at the end would be dereferenced.
std::vector<std::wstring> texts_in(HostWord list) {
  std::vector<std::wstring> texts;
  for (auto* text = list.as<const wchar_t* const>(); **text; ++text) texts.emplace_back(*text);
  return texts;
}

// The map runs from the expected answer to the request codes that give it, so a new code goes into
// the row of its answer. Codes that mean nothing to the driver, such as -1 or 400, sit in the row
// for 0 and must succeed like the rest.
TEST_F(Entry, AnswersCapabilityQueriesAndAcceptsUnknownCodes) {
  const std::map<int, std::vector<int>> codes_by_answer{
      {1, {77,  78,  79,  80,  81,  82,  83,  86,  87,  95,  100, 101, 103, 112, 115, 127,
           128, 135, 136, 137, 156, 157, 158, 159, 163, 173, 192, 193, 195, 196, 197, 198,
           203, 212, 240, 277, 279, 280, 281, 282, 311, 335, 344, 354, 357, 378, 385}},
      {30, {122, 123}},
      {38, {125}},
      {16, {126}},
      {4, {225}},
      {0,
       {57,
        85,
        104,
        105,
        108,
        109,
        118,
        129,
        130,
        131,
        132,
        133,
        161,
        162,
        174,
        204,
        213,
        221,
        250,
        278,
        296,
        384,
        /* no operation */ 2,
        11,
        26,
        52,
        102,
        117,
        219,
        222,
        226,
        251,
        /* unknown */ -1,
        0,
        12,
        386,
        400}},
  };
  for (const auto& [answer, codes] : codes_by_answer) {
    for (const int code : codes) {
      // Leftovers of an earlier failure are planted before each request. An answer that merely let
      // them stand would show the 7 or the exclamation mark.
      block.ReturnCode = block.SqlCode = 208;
      block.Result = 7;
      block.MessageText[0] = L'!';
      EXPECT_THAT(request(Request{code}), AllOf(Answered(answer), Field(&Outcome::text, L""))) << code;
    }
  }
  EXPECT_EQ(driver.entry()(nullptr), 0);
}

// One table is checked three times: before any connect, after a connect without settings, and
// after one that changes them. DBI_TEXT_LIMIT, for example, gives 32768, 32768 and then the 100 of
// DBTextLimit. A setting may be the reverse of its answer: DateTimeAllowed=1 turns
// DBI_DATETIME_NOT_ALLOWED from 1 to 0.
TEST_F(Entry, AnswersFromTheConnectionsSettingsOrTheirDefaults) {
  constexpr struct {
    Request code;
    int unconnected, by_default, changed;
  } cases[] = {
      {DBI_TYPE_COUNT, 0, 49, 49},       {DBI_TEXT_LIMIT, 32768, 32768, 100},
      {DBI_ANSI_OUTER_JOIN, 0, 1, 0},    {DBI_ANSI_OUTER_JOIN_207, 0, 1, 0},
      {DBI_BIND_ENABLED, 0, 0, 3},       {DBI_BIND_ENABLED_242, 0, 0, 3},
      {DBI_BIND_ENABLED_253, 0, 0, 3},   {DBI_STATIC_BIND, 0, 1, 0},
      {DBI_FORMAT_ARGS_AS_EXP, 0, 0, 1}, {DBI_QUERY_348, 0, 1, 0},
      {DBI_SHOW_TEMP_TABLES, 0, 0, 1},   {DBI_DATETIME_NOT_ALLOWED, 1, 1, 0},
  };
  for (const auto& row : cases) EXPECT_THAT(request(row.code), Answered(row.unconnected)) << row.code;
  EXPECT_STREQ(request(DBI_CATALOG_OWNER).result.text(), L"dbo");
  connect();
  for (const auto& row : cases) EXPECT_THAT(request(row.code), Answered(row.by_default)) << row.code;
  connect(
      L"Release='12.5',DBTextLimit=100,OJSyntax='ZN',DisableBind=0,StaticBind=0,FormatArgsAsExp=1,"
      L"ShowTempTables=1,DateTimeAllowed=1,ZNCatalogOwner='keeper'");
  for (const auto& row : cases) EXPECT_THAT(request(row.code), Answered(row.changed)) << row.code;
  EXPECT_STREQ(request(DBI_CATALOG_OWNER).result.text(), L"keeper");
}

TEST_F(Entry, AnswersQuery348OnlyForANewEnoughLibraryAndServer) {
  const struct {
    const char* version;
    const wchar_t* dbparm;
    int answer;
  } cases[] = {{"12.5.2", L"Release='12.5.1'", 1},
               {"12.5.1", L"Release='15'", 0},
               {"15.7", L"Release='12.5'", 0},
               {"15.7", L"Release='15'", 1}};
  for (const auto& [version, dbparm, answer] : cases) {
    server.set_version(version);
    connect(dbparm);
    EXPECT_THAT(request(DBI_QUERY_348), Answered(answer)) << version << " " << std::wstring{dbparm};
  }
}

TEST_F(Entry, SkipsARollbackWhileAFurtherResultSetIsReady) {
  connect();
  // The first result set is empty, so a single fetch comes to its end and finds the second one
  // ready. In that state the rollback reports success but sends nothing.
  server.on("select").returns(Rows{}).returns({{2}});
  ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select", .arg1 = 1}), Succeeded());
  request(DBI_RT_FETCH_NEXT);
  ASSERT_TRUE(block.Connect->NextResultReady);
  EXPECT_THAT(request(DBI_ROLLBACK), Succeeded());
  EXPECT_THAT(sent(), ElementsAre("select"));

  ASSERT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
  ASSERT_THAT(request(DBI_CANCEL), Succeeded());
  EXPECT_THAT(request(DBI_ROLLBACK), Succeeded());
  // The select is no longer in the list, so the earlier look at sent() must have emptied it. Once
  // the further result set has been taken and cancelled, a rollback reaches the server again.
  EXPECT_THAT(sent(), ElementsAre("rollback tran"));
}

TEST_F(Entry, AnswersFromTheBlockAndFromItsOwnLists) {
  EXPECT_THAT(request(DBI_ECHO_ARG, {.arg2 = 1234}), Answered(1234));
  EXPECT_THAT(request(DBI_IS_NO_BEGIN_TRAN_ERROR, {.arg5 = 3903}), Answered(1));
  EXPECT_THAT(request(DBI_IS_NO_BEGIN_TRAN_ERROR, {.arg5 = 3904}), Answered(0));
  EXPECT_THAT(request(DBI_USER_IS_DBO), Answered(0));
  // The name is set in capitals on purpose: DBO must count as the owner too.
  transaction.set(&TransactionBlock::UserName, L"DBO");
  for (const Request code :
       {DBI_USER_IS_DBO, DBI_USER_IS_DBO_303, DBI_USER_IS_DBO_307, DBI_USER_IS_DBO_313}) {
    EXPECT_THAT(request(code), Answered(1));
  }

  EXPECT_THAT(texts_in(request(DBI_AGGREGATE_FUNCTIONS).result),
              ElementsAre(L"avg( )", L"max( )", L"min( )", L"sum( )", L"count(*)", L"count( )"));
  // The host offers them in this order.
  EXPECT_THAT(
      texts_in(request(DBI_SCALAR_FUNCTIONS).result),
      ElementsAre(L"ascii( )", L"char( )", L"charindex( )", L"char_length( )", L"difference( )", L"lower( )",
                  L"ltrim( )", L"replicate( )", L"right( )", L"reverse( )", L"rtrim( )", L"soundex( )",
                  L"space( )", L"str( )", L"stuff( )", L"substring( )", L"upper( )", L"dateadd( )",
                  L"datediff( )", L"datename( )", L"datepart( )", L"getdate( )", L"patindex( )",
                  L"textptr( )", L"textvalid( )", L"abs( )", L"acos( )", L"asin( )", L"atan( )", L"atn2( )",
                  L"ceiling( )", L"cos( )", L"cot( )", L"degrees( )", L"exp( )", L"floor( )", L"log( )",
                  L"log10( )", L"pi( )", L"power( )", L"radians( )", L"rand( )", L"round( )", L"sign( )",
                  L"sin( )", L"sqrt( )", L"tan( )", L"convert( )", L"hextoint( )", L"inttohex( )"));
  EXPECT_THAT(texts_in(request(DBI_COMPUTE_KEYWORD).result), ElementsAre(L"compute"));
  EXPECT_THAT(texts_in(request(DBI_HOLDLOCK_KEYWORD).result), ElementsAre(L"holdlock"));

  // The fill of -1 makes stray writes visible. Positions 6, 7 and 12 must still read -1 after the
  // request.
  std::vector<int16_t> array(13, -1);
  EXPECT_THAT(request(DBI_CAPABILITY_ARRAY, {.arg2 = array.data()}), Answered(1));
  EXPECT_THAT(array, ElementsAre(0, 0, 0, 1, 1, 1, -1, -1, 32767, 0, 4, 4, -1));
}

TEST_F(Entry, QuotesEachPartOfANameWhenIdentifiersAreDelimited) {
  // The longest result here has 14 characters and its terminator, so 20 are enough. A longer name
  // in this test needs a larger buffer.
  wchar_t buffer[20];
  request(DBI_QUOTE_NAME, {.sql = LR"(a.b"x.c)", .arg2 = buffer});
  EXPECT_STREQ(buffer, LR"(a.b"x.c)");
  connect(L"DelimitIdentifier=1");
  request(DBI_QUOTE_NAME, {.sql = LR"(a.b"x.c)", .arg2 = buffer});
  // The dots separate the parts and stay outside the quotes, while the quote inside the middle
  // part is doubled: b"x becomes "b""x".
  EXPECT_STREQ(buffer, LR"("a"."b""x"."c")");
}

// These three requests leave the return code, text and result as they find them, yet the SQL code
// is worked out anew from the return code. The pairs show the rule: 0 gives 0, 1 and 3 give 100,
// and the other codes tried, 2, 404 and -1, give -1.
TEST_F(Entry, DerivesTheSqlCodeAlsoFromAnOutcomeThatItKeeps) {
  constexpr std::pair<int, int> sql_codes[] = {{0, 0}, {1, 100}, {2, -1}, {3, 100}, {404, -1}, {-1, -1}};
  // Without a connection, closing a prepared statement has nothing to do.
  for (const Request code : {DBI_NOOP_247, DBI_TRACE_LINE, DBI_CLOSE_PREPARED}) {
    for (const auto& [return_code, sql_code] : sql_codes) {
      block.ReturnCode = return_code;
      block.Result = 7;
      wcscpy(block.MessageText, L"earlier");
      // FieldsAre goes by position, so the values must stand in the order in which Outcome
      // declares its members.
      EXPECT_THAT(request(code), testing::FieldsAre(return_code, L"earlier", sql_code, HostWord{7}));
    }
  }
}

TEST_F(Entry, RefusesRequestsThatThePendingStateDoesNotAllow) {
  // The 7 must outlast all three requests, because none of them gets as far as having its SQL code
  // derived.
  block.SqlCode = 7;
  block.PendingState = Pending::rows;
  EXPECT_EQ(request(DBI_QUERY_77).text, resource_text(L"TAV_ROWS_PENDING"));
  EXPECT_EQ(block.ReturnCode, rc::failure);

  block.PendingState = Pending::response;
  EXPECT_EQ(request(DBI_FETCH_NEXT).text, resource_text(L"TAV_RESPONSE_PENDING"));
  EXPECT_EQ(block.ReturnCode, rc::failure);

  // After a cancel the request is not refused but answered with success and a result of 0, without
  // being carried out.
  block.PendingState = Pending::cancelled;
  EXPECT_THAT(request(DBI_QUERY_77), AllOf(EndedWith(rc::ok), Field(&Outcome::result, HostWord{0})));
  EXPECT_EQ(block.SqlCode, 7);
}

TEST_F(Entry, LetsThroughWhatThePendingStateAllows) {
  constexpr struct {
    Pending state;
    Request code;
    bool passes;
  } cases[] = {
      {Pending::rows, DBI_CANCEL, true},          {Pending::rows, DBI_FETCH_NEXT, true},
      {Pending::rows, DBI_RT_FETCH_NEXT, true},   {Pending::rows, DBI_TRACE_LINE, true},
      {Pending::rows, DBI_EXECUTE, false},        {Pending::rows, DBI_RT_FETCH_FIRST, false},
      {Pending::response, DBI_CANCEL, true},      {Pending::response, DBI_FETCH_NEXT, false},
      {Pending::response, DBI_TRACE_LINE, false}, {Pending::response, DBI_RT_FETCH_NEXT, false},
  };
  for (const auto& [state, code, passes] : cases) {
    // The previous pass may have changed all three fields, so they are set again for each row.
    block.PendingState = state;
    block.SqlCode = 7;
    block.MessageText[0] = L'\0';
    const Outcome outcome = request(code);
    const std::wstring refusal{
        resource_text(state == Pending::rows ? L"TAV_ROWS_PENDING" : L"TAV_RESPONSE_PENDING")};
    // No connection is made here, so a request that is let through may still fail for its own
    // reasons. For that reason the check is just whether the text is the refusal.
    EXPECT_EQ(outcome.text != refusal, passes) << code;
    // Only a request that reached its handler has its SQL code derived.
    EXPECT_EQ(block.SqlCode != 7, passes) << code;
  }
}

TEST_F(Entry, SaysWhatIsMissingAndSurvivesAnExhaustedAllocator) {
  EXPECT_THAT(request(DBI_COMMIT), Failed(rc::failure, L"The request needs a connection."));
  connect();
  EXPECT_THAT(request(DBI_EXECUTE), Failed(rc::failure, L"The request needs a statement."));

  // The failure strikes once: the first commit reports it, and the next one succeeds on the same
  // connection with nothing reset in between.
  fail_allocation(global_allocator());
  EXPECT_THAT(request(DBI_COMMIT), Failed(rc::failure, L"The driver ran out of memory."));
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(Entry, RegistersItsInterfaceCodeWithTheHost) {
  const auto call = [&](const char* name) { return find_export<HRESULT WINAPI()>(driver.module(), name)(); };
  EXPECT_EQ(call("DllRegisterServer"), S_OK);
  EXPECT_THAT(host().registrations, ElementsAre(testing::Pair(L"TAV", L"Adaptive Server Enterprise")));
  EXPECT_EQ(call("DllUnregisterServer"), S_OK);
  EXPECT_THAT(host().registrations, IsEmpty());

  // A refusal by the host has to come back from the export unchanged, not as a general failure.
  host().registration_result = E_ACCESSDENIED;
  EXPECT_EQ(call("DllRegisterServer"), E_ACCESSDENIED);
}

}  // namespace
}  // namespace tav
