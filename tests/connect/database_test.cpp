#include <optional>

#include "tests/support/fixture.h"

namespace tav {
namespace {

using UsingDatabase = Connected;

TEST_F(UsingDatabase, PrefersTheSecureProfileWhereItHasAValue) {
  const std::string set_level = "set transaction isolation level ";
  const struct {
    LoginProfile profile;
    const wchar_t *database, *lock;
    std::vector<std::string> statements;
  } cases[] = {
      {{}, L"shop", L"1 or so", {"use shop ", set_level + "1"}},
      {{}, L"", L"2", {}},
      {{}, L"a drop table t", L"RC", {"use \"a drop table t\" "}},
      {{.database = L"vault", .lock = L"3"}, L"shop", L"0", {"use vault ", set_level + "3"}},
      {{.lock = L"2"}, L"shop", L"0", {"use shop ", set_level + "0"}},
  };
  block.UseLoginProfile = 1;
  for (auto each : cases) {
    block.LoginProfile = &each.profile;
    transaction.set(&TransactionBlock::DatabaseName, each.database);
    transaction.set(&TransactionBlock::LockText, each.lock);
    server.forget();
    EXPECT_THAT(request(DBI_USE_DATABASE), Succeeded());
    EXPECT_EQ(server.statements(), each.statements);
  }
}

TEST_F(UsingDatabase, SetsNoIsolationLevelAfterAFailure) {
  transaction.set(&TransactionBlock::LockText, L"1");
  server.on("use shop ").fails(911, "no such database");
  EXPECT_THAT(request(DBI_USE_DATABASE), Failed(911, L"no such database"));
  EXPECT_THAT(server.statements(), SizeIs(1));
}

using CurrentUser = Connected;

// The login that counts is the one that connected, which a secure profile gives.
TEST_F(CurrentUser, IsDboForTheAdministratorWithoutAsking) {
  const struct {
    const wchar_t* login;
    std::optional<std::wstring> profile_login;
    bool asks;
  } cases[] = {{L"SA", {}, false}, {L"tester", L"sa", false}, {L"sa", L"ann", true}};
  for (const auto& [login, profile_login, asks] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring{login}));
    LoginProfile profile{.login = profile_login.value_or(L"")};
    block.LoginProfile = &profile;
    block.UseLoginProfile = profile_login.has_value();
    transaction.set(&TransactionBlock::LoginId, login);
    connect();
    transaction.set(&TransactionBlock::LoginId, L"tester");
    EXPECT_THAT(request(DBI_CURRENT_USER), Succeeded());
    EXPECT_STREQ(block.UserName, asks ? L"ann" : L"dbo");
    EXPECT_EQ(server.statements().size(), asks ? 1u : 0u);
  }
  block.UseLoginProfile = 0;
}

TEST_F(CurrentUser, IsTheServersAnswerCutToThirtyCharacters) {
  server.on("select USER_NAME()").returns({{"ann"}}).once();
  server.on("select USER_NAME()").returns({{std::string(100, 'u')}});
  EXPECT_THAT(request(DBI_CURRENT_USER), Succeeded());
  EXPECT_STREQ(block.UserName, L"ann");
  EXPECT_THAT(request(DBI_CURRENT_USER_268), Succeeded());
  EXPECT_EQ(block.UserName, std::wstring(30, L'u'));
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(CurrentUser, FallsBackToTheLoginThatConnected) {
  server.on("select USER_NAME()").fails(229, "denied");
  EXPECT_THAT(request(DBI_CURRENT_USER), Failed(229));
  EXPECT_STREQ(block.UserName, L"tester");

  LoginProfile profile{.login = L"ann"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  connect();
  EXPECT_THAT(request(DBI_CURRENT_USER), Failed(229));
  EXPECT_STREQ(block.UserName, L"ann");

  block.UseLoginProfile = 0;
  transaction.clear(&TransactionBlock::LoginId);
  connect();
  EXPECT_THAT(request(DBI_CURRENT_USER), Failed(229));
  EXPECT_STREQ(block.UserName, L"");
}

}  // namespace
}  // namespace tav
