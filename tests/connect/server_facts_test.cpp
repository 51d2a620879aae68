#include "command/connect_info.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

using ServerFacts = Loaded;

TEST_F(ServerFacts, ClassTheVersion) {
  using enum ServerVersion;
  const struct {
    const char* text;
    ServerVersion version;
    int32_t type_count;
  } cases[] = {
      {"SQL Server/10.0.2", v10, 28}, {"ASE/11.9.2", v11, 28},     {"ASE/12", v12, 29},
      {"ASE/12.0.0.8/P", v12, 29},    {"ASE/12.5", v12_5, 31},     {"ASE/12.5/EBF 1", v12_5, 31},
      {"ASE/12.5.0.3", v12_5, 31},    {"ASE/12.5.1", v12_5_1, 35}, {"ASE/12.5.4", v12_5_2, 35},
      {"ASE/12.6", v12_5_2, 35},      {"ASE/14.0", v12_5_2, 35},   {"ASE/15.0", v15, 49},
      {"ASE/16.0 SP03", v15, 49},     {"ASE 15.7", v11, 28},       {"ASE/x/15.7", v11, 28},
  };
  for (const auto& [text, version, type_count] : cases) {
    SCOPED_TRACE(text);
    server.on("select @@version").returns({{text}});
    request(DBI_DISCONNECT);
    server.forget();
    ASSERT_THAT(transaction.connect(L"Release=12.5"), Succeeded());
    EXPECT_EQ(block.Connect->ServerVersionClass, version);
    EXPECT_THAT(request(DBI_TYPE_COUNT), Answered(type_count));
    EXPECT_EQ(std::ranges::count(server.statements(), "set stringsize 16384 "), version >= v12_5_1);
  }
}

TEST_F(ServerFacts, TakeTheFirstRowThatHoldsAVersion) {
  server.on("select @@version").returns({{"banner"}, {"ASE/12.0"}, {"OS/15.1"}});
  connect();
  EXPECT_EQ(block.Connect->ServerVersionClass, ServerVersion::v12);
}

TEST_F(ServerFacts, GiveTheCharacterSetsFactorInUtf8Only) {
  const std::pair<int32_t, int32_t> factors[] = {{190, 1}, {1, 2}, {140, 2}, {777, 1}, {2, 3}};
  for (const auto& [id, factor] : factors) {
    server.on("sp_configure 'default character set id'").returns({{"name", 1, 0, id}}).status(0);
    connect(L"UTF8=1");
    EXPECT_EQ(block.Connect->CharsetFactor, factor) << id;
  }
  connect(L"");
  EXPECT_EQ(block.Connect->CharsetFactor, 1);
}

TEST_F(ServerFacts, GiveTheDateOrderOfTheSessionsLanguage) {
  server.on("select @@langid").returns({{2}});
  server.on("select dateformat from master.dbo.syslanguages where langid = 2").returns({{"dmy"}});
  connect();
  EXPECT_EQ(block.Connect->DateOrder, L"DMY");

  request(DBI_DISCONNECT);
  server.on("select @@langid").fails(137, "unknown");
  EXPECT_THAT(transaction.connect(), Failed(137, L"unknown"));
  EXPECT_EQ(block.Connect->DateOrder, L"MDY");
}

TEST_F(ServerFacts, AreTakenAnewWhenAConnectReplacesTheConnection) {
  server.on_prefix("select dateformat").returns({{"dmy"}});
  connect();
  ASSERT_EQ(block.Connect->DateOrder, L"DMY");

  server.on_prefix("select dateformat").affects(0);
  server.on("select @@version").returns({{"banner"}});
  ASSERT_THAT(transaction.connect(), Succeeded());
  EXPECT_EQ(block.Connect->DateOrder, L"MDY");
  EXPECT_EQ(block.Connect->ServerVersionClass, ServerVersion::v11);
  EXPECT_THAT(request(DBI_TYPE_COUNT), Answered(28));
}

TEST_F(ServerFacts, AreAllForgottenWhenAConnectReplacesTheConnection) {
  const std::string charset_query = "sp_configure 'default character set id'";
  const struct {
    std::function<void()> answer_anew;
    int32_t charset_id, factor;
  } cases[] = {
      {[&] { server.on(charset_query).affects(0); }, 1, 2},
      {[&] {
         server.on(charset_query).returns({{"name", 1, 0, 777}}).status(0);
       },
       777, 1},
  };
  for (const auto& [answer_anew, charset_id, factor] : cases) {
    SCOPED_TRACE(charset_id);
    server.on(charset_query).returns({{"name", 1, 0, 2}}).status(0);
    server.on("sp_server_info 1").returns({{1, "DBMS_NAME", "The Jaguar server"}}).status(0);
    connect(L"UTF8=1");
    ASSERT_TRUE(block.Connect->ComponentServer);
    ASSERT_EQ(block.Connect->CharsetFactor, 3);

    answer_anew();
    server.on("sp_server_info 1").fails(2812, "not found");
    EXPECT_THAT(transaction.connect(), Failed(2812));
    EXPECT_FALSE(block.Connect->ComponentServer);
    EXPECT_EQ(block.Connect->ServerCharsetId, charset_id);
    EXPECT_EQ(block.Connect->CharsetFactor, factor);
  }
}

// So the other one becomes an Open Server application only when it answers as one.
TEST_F(ServerFacts, ForgetAnOpenServerApplicationThatAnotherConnectFoundButNotOneOfDBParm) {
  server.on("sp_server_info 1").fails(176, "no such procedure").once();
  connect();
  ASSERT_TRUE(block.Connect->OpenServer);
  ASSERT_THAT(transaction.connect(), Succeeded());
  EXPECT_THAT(server.statements(), Contains("sp_server_info 1"));
  EXPECT_FALSE(block.Connect->OpenServer || block.Connect->OpenServerDetected);
  server.forget();
  request(DBI_USE_DATABASE);
  EXPECT_THAT(server.statements(), ElementsAre("use shop "));

  // DBParm names one at the connect, or later, after the probe found it.
  const std::function<void()> namings[] = {
      [&] { connect(L"OpenServer=1"); },
      [&] {
        server.on("sp_server_info 1").fails(176, "no such procedure").once();
        connect();
        transaction.set(&TransactionBlock::DBParmText, L"OpenServer=1");
        ZnList* items = ZnShrDBParmParse(&block);
        EXPECT_THAT(request(DBI_SET_DBPARM, {.arg2 = items}), Succeeded());
        ZnShrDBParmFree(&block, items);
      },
  };
  for (const auto& name : namings) {
    name();
    ASSERT_THAT(transaction.connect(), Succeeded());
    EXPECT_TRUE(block.Connect->OpenServer);
    request(DBI_USE_DATABASE);
    EXPECT_THAT(server.statements(), Not(Contains(testing::AnyOf("use shop ", "sp_server_info 1"))));
  }
}

TEST_F(ServerFacts, TellAComponentServerAndAnOpenServerApplication) {
  server.on("sp_server_info 1").returns({{1, "DBMS_NAME", "The Jaguar server"}}).status(0);
  connect();
  EXPECT_TRUE(block.Connect->ComponentServer);

  server.on("sp_server_info 1").fails(176, "no such procedure");
  connect();
  EXPECT_STREQ(block.MessageText, L"");
  EXPECT_TRUE(block.Connect->OpenServerDetected);
  request(DBI_USE_DATABASE);
  request(DBI_CURRENT_USER);
  EXPECT_THAT(server.statements(), IsEmpty());
}

TEST_F(ServerFacts, GiveTheServersDateAndTime) {
  ZnDateTime now{};
  now.host_00b[0] = std::byte{7};
  EXPECT_THAT(request(DBI_SERVER_DATETIME, {.arg2 = &now}), Answered(0));

  connect();
  server.on("select getdate()").returns({{date_time(2024, 2, 5, 13, 4, 9, 10)}, {date_time(1999, 1, 1)}});
  EXPECT_THAT(request(DBI_SERVER_DATETIME, {.arg2 = &now}), Answered(&now));
  EXPECT_THAT(now, testing::FieldsAre(10'000, 124, 1, 5, 13, 4, 9, ElementsAre(std::byte{7})));

  client.fail({.call = "cs_dt_crack"});
  EXPECT_THAT(request(DBI_SERVER_DATETIME), AllOf(Failed(), Field(&Outcome::result, HostWord{0})));
  EXPECT_THAT(request(DBI_SERVER_DATETIME, {.arg2 = 0}), Answered(0));
}

}  // namespace
}  // namespace tav
