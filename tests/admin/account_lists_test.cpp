/*
 * Tests the requests that list and drop users, groups and logins, against a scripted server. Each
 * test sets the server's answers, sends a request, then compares the return code, the result list,
 * the message boxes and the exact statements sent. The order of the statements matters, because a
 * request that enters another database must also find its way back. The later fixture adds a
 * confirmation box, which has to be answered before a drop may send anything.
 */
#include "command/connect_info.h"
#include "host/account_records.h"
#include "tests/admin/long_names.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

// The blank in the first name forces double quotes, while shop goes bare. The trailing blanks
// count, since statements are compared whole.
const std::string use_stock = "use \"old stock\" ", use_shop = "use shop ";
const std::string user_query = "exec sp_helpuser", group_query = "exec sp_helpgroup";
const std::string login_query = "select name from master.dbo.syslogins";

// A null column shows as nothing between its commas, as in "name,public,,old stock".
std::wstring shown(const TavUserRecord* user) {
  return std::wstring{user->UserName} + L"," + user->GroupName + L"," + user->LoginName + L"," +
         user->Database;
}
std::wstring shown(const TavGroupRecord* group) {
  return std::wstring{group->GroupName} + L"," + group->Database;
}
std::wstring shown(const wchar_t* login) { return login; }

// Reads a list, and frees it as the host does.
template <class Item>
std::vector<std::wstring> take(HostWord result) {
  std::vector<std::wstring> items;
  for (TavListElement* element : records<TavListElement>(result.as<ZnList>())) {
    EXPECT_EQ(element->Size, 12);
    // Both pointers lead to the same record, so freeing one of them below releases it for both.
    EXPECT_EQ(element->Key, element->Data);
    items.push_back(shown(static_cast<Item*>(element->Key)));
    ZnShrMemFree(element->Key);
    ZnShrMemFree(element);
  }
  // The list goes last, after the records and elements that were reached through it.
  if (result) ZnShrListDestroy(result.as<ZnList>());
  return items;
}

class AccountLists : public Connected {};

// The host names an account by its record, so a name that its record could hold only cut is not listed.
TEST_F(AccountLists, ComeFromTheNamedDatabaseWithWholeNames) {
  // 40 characters fit a record's name and 129 don't. A user row is left out when either its user
  // name or its group name is too long, which the third and fourth rows show.
  const std::string long_name(40, 'x'), longer_than_a_record(129, 'y');
  server.on(user_query)
      .returns({{"bob  ", 1, "sales  ", "robert "},
                {long_name, 2, "public", nullptr},
                {longer_than_a_record, 3, "public", "yves"},
                {"yves", 4, longer_than_a_record, "yves"}})
      .status(0);
  server.on(group_query).returns({{"sales  "}, {long_name}, {longer_than_a_record}, {"public"}}).status(0);
  server.on(login_query).returns({{"sa  "}, {longer_than_a_record}, {"robert"}});

  EXPECT_THAT(request(DBI_LIST_USERS, {.arg2 = L"old stock"}), Succeeded());
  EXPECT_THAT(take<TavUserRecord>(block.Result),
              ElementsAre(L"bob,sales,robert,old stock", std::wstring(40, L'x') + L",public,,old stock"));
  // No database is given here, yet the groups are expected from old stock, the one named in the
  // request before.
  EXPECT_THAT(request(DBI_LIST_GROUPS), Succeeded());
  EXPECT_THAT(take<TavGroupRecord>(block.Result),
              ElementsAre(L"sales,old stock", std::wstring(40, L'x') + L",old stock", L"public,old stock"));
  EXPECT_THAT(request(DBI_LIST_LOGINS), Succeeded());
  // Logins come back as plain text and not as records, so the name of 129 characters is kept
  // whole.
  EXPECT_THAT(take<wchar_t>(block.Result), ElementsAre(L"sa", std::wstring(129, L'y'), L"robert"));
  // Each database list enters old stock and returns to shop. The login query names master itself
  // and needs no switch.
  EXPECT_THAT(server.statements(),
              ElementsAre(use_stock, user_query, use_shop, use_stock, group_query, use_shop, login_query));
}

// A name that the server gave is the name itself, however it looks, and however long it arrives.
TEST_F(AccountLists, GoBackToTheDatabaseThatTheServerNamedWithoutAProfileDatabase) {
  // Without this name the request must ask the server where it is before it leaves, or it could
  // not return.
  block.DatabaseName = nullptr;
  block.Connect->UTF8 = true;
  const std::string long_name = utf8_e_acutes(150);
  // The brackets belong to the first name, so it is quoted on the way back. The second shows that
  // 150 two-byte characters come back uncut.
  for (const auto& [name, statement] : {std::pair{std::string{"[odd]"}, std::string{"use \"[odd]\" "}},
                                        std::pair{long_name, "use " + long_name + " "}}) {
    server.forget();
    server.on("select db_name()").returns({{name}});
    request(DBI_LIST_GROUPS, {.arg2 = L"old stock"});
    EXPECT_THAT(server.statements(), ElementsAre("select db_name()", use_stock, group_query, statement));
  }
}

TEST_F(AccountLists, AreNullWhenEmpty) {
  // No rows are set for these queries, so each request succeeds without a list.
  for (const Request code : {DBI_LIST_USERS, DBI_LIST_GROUPS, DBI_LIST_LOGINS})
    EXPECT_THAT(request(code, {.arg2 = L"shop"}), Answered(0)) << code;
}

TEST_F(AccountLists, ReadNothingWithoutTheirDatabase) {
  server.on(use_stock).fails(10351, "no access");
  for (const Request code : {DBI_LIST_USERS, DBI_LIST_GROUPS}) {
    server.forget();
    // Without a database the request fails before it sends anything. The single "use" expected
    // below therefore belongs to the second request, and a refused "use" needs no way back.
    EXPECT_THAT(request(code, {.arg2 = 0}), Failed(rc::failure, HasSubstr(L"database")));
    EXPECT_THAT(request(code, {.arg2 = L"old stock"}), Failed(10351, L"no access"));
    EXPECT_FALSE(block.Result);
    EXPECT_THAT(server.statements(), ElementsAre(use_stock));
  }
}

// A "use" that never went out, or whose results broke, left only a warning, which the host is not told of:
// the list was not read, and the request says so.
TEST_F(AccountLists, FailWhereTheirDatabaseWasNotEnteredAndTheBlockSaysNothing) {
  server.on(user_query).returns({{"bob", 1, "sales", "robert"}}).status(0);
  server.on(group_query).returns({{"sales"}}).status(0);
  // A failed send means that the database was not left, so nothing follows. Broken results leave
  // it open whether the switch took place, so "use shop" has to follow.
  const struct {
    CS_INT warning;
    std::string call;
    std::vector<std::string> statements;
  } cases[] = {{4023, "ct_send", {}},
               {4023, "ct_results", {use_stock, use_shop}},
               {11218, "ct_results", {use_stock, use_shop}}};
  for (const Request code : {DBI_LIST_USERS, DBI_LIST_GROUPS}) {
    for (const auto& [warning, call, statements] : cases) {
      SCOPED_TRACE(testing::Message() << code << " " << warning << " " << call);
      leave_warning_queued(warning);
      // The failure brings no message of its own, so the request has to notice it by other means
      // than the block's return code.
      client.fail({.call = call, .message = false});
      EXPECT_THAT(request(code, {.arg2 = L"old stock"}),
                  Failed(rc::failure, L"The database old stock could not be entered."));
      EXPECT_FALSE(block.Result);
      EXPECT_EQ(server.statements(), statements);
    }
  }
}

TEST_F(AccountLists, KeepTheirFailureAndTheRowsBeforeIt) {
  // One row arrives before the error. The list keeps it, the error is still reported, and the way
  // back is still taken.
  server.on(group_query).returns({{"sales"}}).fails(229, "denied");
  EXPECT_THAT(request(DBI_LIST_GROUPS, {.arg2 = L"old stock"}), Failed(229, L"denied"));
  EXPECT_THAT(take<TavGroupRecord>(block.Result), ElementsAre(L"sales,old stock"));
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, group_query, use_shop));
}

TEST_F(AccountLists, LeaveNothingBehindWhenThePoolIsExhausted) {
  server.on(login_query).returns({{"sa"}, {"robert"}});
  // Unlike a failure of the server, an exhausted pool must not leave a partial list, whether the
  // first allocation fails or a later one.
  for (const size_t after : {0u, 1u}) {
    fail_allocation(block.Pool, after);
    EXPECT_THAT(request(DBI_LIST_LOGINS), Failed(rc::failure));
    EXPECT_FALSE(block.Result);
  }
}

// Holds the records and expected statements of all three drops. The name o'neil runs through them
// so that each statement has to double its quote.
class AccountDrops : public Connected {
 protected:
  void SetUp() override {
    Connected::SetUp();
    // Only ann and d'arcy are members of o'neil. The group of bob differs in case, and the drop is
    // expected to leave him where he is.
    server.on(user_query)
        .returns({{"ann", 1, "o'neil", "a"}, {"bob", 2, "O'NEIL", "b"}, {"d'arcy", 3, "o'neil", "d"}});
  }

  Outcome drop(Request code, int answer = IDYES) {
    // Clears the recorded statements but keeps the scripted answers, so a test can drop several
    // times and see each run by itself.
    server.forget();
    windows.boxes.clear();
    windows.answer_box(answer);
    return request(code,
                   {.arg2 = L"o'neil", .arg5 = code == DBI_DROP_USER ? HostWord{&user} : HostWord{&group}});
  }

  // The database to enter comes from this record; the name argument only says what to drop.
  const TavUserRecord user{L"o'neil", L"public", L"neil", L"old stock"};
  const TavGroupRecord group{L"o'neil", L"old stock"};
  const std::string move_ann = "sp_changegroup 'public', 'ann'", drop_group = "sp_dropgroup 'o''neil'";

  // Dropping a group enters old stock, then reads the members with a list that enters it and
  // returns to shop by itself. Hence the third "use" before the moves. A login belongs to no
  // database, so its drop switches nowhere.
  const struct {
    Request code;
    std::wstring kind;
    std::vector<std::string> statements;
  } drops[3] = {{DBI_DROP_USER, L"user", {use_stock, "sp_dropuser 'o''neil'", use_shop}},
                {DBI_DROP_GROUP,
                 L"group",
                 {use_stock, use_stock, user_query, use_shop, use_stock, move_ann,
                  "sp_changegroup 'public', 'd''arcy'", drop_group, use_shop}},
                {DBI_DROP_LOGIN, L"login", {"sp_droplogin 'o''neil'"}}};
};

TEST_F(AccountDrops, HappenOnlyWhenConfirmed) {
  for (const auto& [code, kind, statements] : drops) {
    SCOPED_TRACE(code);
    // After a refusal not even a "use" may have gone out, so the question must come first.
    EXPECT_THAT(drop(code, IDNO), Failed(rc::nothing_deleted));
    EXPECT_THAT(server.statements(), IsEmpty());
    EXPECT_THAT(drop(code), Answered(0));
    EXPECT_EQ(server.statements(), statements);
    // The second button, No, is the default, so a careless Enter deletes nothing.
    EXPECT_THAT(windows.boxes,
                ElementsAre(ShownBox{L"You are about to delete " + kind + L" o'neil. Are you sure?",
                                     L"o'neil", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2}));
  }
}

TEST_F(AccountDrops, DoNotAskWithoutSomethingToDelete) {
  EXPECT_THAT(request(DBI_DROP_USER, {.arg2 = L"ann", .arg5 = 0}), Failed(rc::nothing_deleted));
  EXPECT_THAT(request(DBI_DROP_GROUP), Failed(rc::nothing_deleted));
  EXPECT_THAT(request(DBI_DROP_LOGIN, {.arg2 = 0}), Failed(rc::nothing_deleted));
  // The name is still null from the request before. A record without a name is a failure, and not
  // merely nothing to delete.
  EXPECT_THAT(request(DBI_DROP_USER, {.arg5 = &user}), Failed(rc::failure, HasSubstr(L"name")));
  EXPECT_THAT(windows.boxes, IsEmpty());
  EXPECT_THAT(server.statements(), IsEmpty());
}

TEST_F(AccountDrops, ShowAndKeepTheirFailure) {
  // The prefix covers sp_dropuser, sp_dropgroup and sp_droplogin at once.
  server.on_prefix("sp_drop").fails(17001, "in use");
  server.on(move_ann).fails(17002, "not moved");
  for (const auto& [code, kind, statements] : drops) {
    SCOPED_TRACE(code);
    EXPECT_THAT(drop(code), Failed(17001, L"in use"));
    // The statements are those of a successful run: after a failed move or drop the remaining
    // steps still follow, including the return to shop.
    EXPECT_EQ(server.statements(), statements);
    // The first box is the question. For the group, the drop's error wins over the earlier one of
    // the move, which gets no box.
    EXPECT_THAT(windows.boxes, ElementsAre(_, ShownBox{L"in use", L"o'neil", MB_ICONHAND}));
  }
}

TEST_F(AccountDrops, ReportAFailedMoveThoughTheGroupIsDropped) {
  server.on(move_ann).fails(17002, "not moved");
  // The drop itself succeeds here, so the only error left to report is that of the move.
  EXPECT_THAT(drop(DBI_DROP_GROUP), Failed(17002, L"not moved"));
  EXPECT_THAT(server.statements(), Contains(drop_group));
}

// A "use" that never went out, or whose results broke, left only a warning, which the host is not told of.
TEST_F(AccountDrops, FailWithNothingDroppedWhereTheDatabaseWasNotEnteredAndTheBlockSaysNothing) {
  const struct {
    CS_INT warning;
    std::string call;
    std::vector<std::string> statements;
  } cases[] = {{4023, "ct_send", {}}, {11218, "ct_results", {use_stock, use_shop}}};
  // The login drop is left out because it enters no database.
  for (const Request code : {DBI_DROP_USER, DBI_DROP_GROUP}) {
    for (const auto& [warning, call, statements] : cases) {
      SCOPED_TRACE(testing::Message() << code << " " << call);
      leave_warning_queued(warning);
      client.fail({.call = call, .message = false});
      EXPECT_THAT(
          drop(code),
          Failed(rc::failure, L"The database old stock could not be entered, so nothing was dropped."));
      EXPECT_EQ(server.statements(), statements);
      // Only the question was shown; this failure reaches the host through the return code and
      // text alone.
      EXPECT_THAT(windows.boxes, SizeIs(1));
    }
  }
}

TEST_F(AccountDrops, MoveAMemberByItsWholeName) {
  block.Connect->UTF8 = true;
  // 16 characters, but 32 bytes in UTF-8.
  const std::string long_name = utf8_e_acutes(16);
  server.on(user_query).returns({{long_name, 1, "o'neil", "a"}});
  drop(DBI_DROP_GROUP);
  EXPECT_THAT(server.statements(), Contains("sp_changegroup 'public', '" + long_name + "'"));
}

TEST_F(AccountDrops, ChangeNothingInTheWrongDatabaseOrWithoutTheMembers) {
  // The group drop enters old stock three times, so its first, second and third "use" fail in
  // turn. The last comes after the members were read and just before the first change.
  const struct {
    Request code;
    std::string failing;
    int successes_before;
  } cases[] = {{DBI_DROP_USER, use_stock, 0},
               {DBI_DROP_GROUP, use_stock, 0},
               {DBI_DROP_GROUP, use_stock, 1},
               {DBI_DROP_GROUP, use_stock, 2},
               {DBI_DROP_GROUP, user_query, 0}};
  for (const auto& [code, failing, successes_before] : cases) {
    SCOPED_TRACE(testing::Message() << code << " " << failing << successes_before);
    // Answers given once are used up in order: with two successes before it, the failure meets the
    // third "use".
    for (int i = 0; i < successes_before; ++i) server.on(failing).once();
    server.on(failing).fails(10351, "no access").once();
    EXPECT_THAT(drop(code), Failed(10351, L"no access"));
    EXPECT_THAT(server.statements(), Each(Not(StartsWith("sp_"))));
    EXPECT_THAT(windows.boxes, SizeIs(1));
  }
}

}  // namespace
}  // namespace tav
