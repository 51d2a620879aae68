#include "command/connect_info.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

class DBParm : public Loaded {
 protected:
  const ConnectInfo& record_for(std::wstring_view dbparm) {
    connect(dbparm);
    return *block.Connect;
  }

  Outcome change(std::wstring_view dbparm) {
    transaction.set(&TransactionBlock::DBParmText, dbparm);
    ZnList* items = ZnShrDBParmParse(&block);
    const Outcome outcome = request(DBI_SET_DBPARM, {.arg2 = items});
    ZnShrDBParmFree(&block, items);
    return outcome;
  }
};

TEST_F(DBParm, EachSwitchTurnsItsOwnFieldFromItsDefault) {
  using Info = ConnectInfo;
  const struct {
    const wchar_t* item;
    bool Info::*field;
  } switches[] = {
      {L"ErrTrace=1", &Info::ErrTrace},
      {L"log=0", &Info::Log},
      {L"ASYNC=yes", &Info::Async},
      {L"CursorUpdate=1", &Info::CursorUpdate},
      {L"SystemProcs=0", &Info::SystemProcs},
      {L"DateTimeAllowed=1", &Info::DateTimeAllowed},
      {L"StaticBind=0", &Info::StaticBind},
      {L"DisableBind=0", &Info::DisableBind},
      {L"UnicharBind=1", &Info::UnicharBind},
      {L"FormatArgsAsExp=1", &Info::FormatArgsAsExp},
      {L"OpenServer=1", &Info::OpenServer},
      {L"TrimSpaces=0", &Info::TrimSpaces},
      {L"KeepAlive=0", &Info::KeepAlive},
      {L"PWExpDialog=1", &Info::PWExpDialog},
      {L"FoDialog=1", &Info::FoDialog},
      {L"BinTxtBlob=1", &Info::BinTxtBlob},
      {L"OJSyntax='zn'", &Info::OJSyntax},
      {L"DelimitIdentifier='Yes'", &Info::DelimitIdentifier},
      {L"DisplayPrintMsgs=1", &Info::DisplayPrintMsgs},
      {L"PWEncrypt='No'", &Info::PWEncrypt},
      {L"UTF8=1", &Info::UTF8},
      {L"PWDialog=1", &Info::PWDialog},
      {L"ShowTempTables=1", &Info::ShowTempTables},
      {L"SvrFailover=1", &Info::SvrFailover},
  };
  TestTransaction plain{driver.entry()};
  ASSERT_THAT(plain.connect(L"Unknown=1"), Succeeded());
  const ConnectInfo& defaults = *plain.block.Connect;
  for (const auto& given : switches) {
    const ConnectInfo& info = record_for(given.item);
    for (const auto& other : switches) {
      EXPECT_EQ(info.*other.field != defaults.*other.field, &other == &given)
          << std::wstring{given.item} << " and " << std::wstring{other.item};
    }
  }
}

TEST_F(DBParm, AnEmptyStringLeavesTheDefaults) {
  const ConnectInfo& info = record_for(L"");
  EXPECT_EQ(std::tie(info.Block, info.CursorType, info.DBGetTime, info.DBTextLimit, info.PacketSize,
                     info.MaxConnect),
            std::make_tuple(100, CS_READ_ONLY, 0, 0, 0, 0));
  EXPECT_EQ(info.ReleaseLevel, Release::v11);
  EXPECT_EQ(info.CatalogOwner, L"dbo");
  EXPECT_FALSE(info.AppName || info.Host || info.Language || info.CharSet || info.Locale);
  EXPECT_FALSE(info.HasTableCriteria || info.SecRequested || info.DirRequested);
}

TEST_F(DBParm, ReadsNumbersAndChoices) {
  using Info = ConnectInfo;
  const struct {
    const wchar_t* dbparm;
    CS_INT Info::*field;
    CS_INT value;
  } cases[] = {
      {L"Block=5,Block=6", &Info::Block, 6},
      {L"DBGetTime=30", &Info::DBGetTime, 30},
      {L"DBTextLimit=100000", &Info::DBTextLimit, 32768},
      {L"DBTextLimit=abc", &Info::DBTextLimit, 0},
      {L"DBTextLimit=' -5'", &Info::DBTextLimit, -5},
      {L"CursorType=scrollinsensitive,Release=15", &Info::CursorType, CS_SCROLL_INSENSITIVE},
      {L"CursorType=ScrollSemiSensitive,Release=15", &Info::CursorType, CS_SCROLL_SEMISENSITIVE},
      {L"CursorType=ScrollSensitive,Release=15", &Info::CursorType, CS_SCROLL_SENSITIVE},
      {L"CursorType=Sideways,Release=15", &Info::CursorType, CS_READ_ONLY},
      {L"CursorType=ScrollSensitive,Release=12.5.1", &Info::CursorType, CS_READ_ONLY},
  };
  for (const auto& [dbparm, field, value] : cases)
    EXPECT_EQ(record_for(dbparm).*field, value) << std::wstring{dbparm};
}

TEST_F(DBParm, KnowsTheReleasesExactly) {
  const std::pair<std::wstring, Release> cases[] = {{L"10.x", Release::v10},       {L"11.5", Release::v11_5},
                                                    {L"12", Release::v12},         {L"12.5", Release::v12_5},
                                                    {L"12.5.1", Release::v12_5_1}, {L"15", Release::v15},
                                                    {L"12.50", Release::v11},      {L"", Release::v11}};
  for (const auto& [value, release] : cases)
    EXPECT_EQ(record_for(L"Release=" + value).ReleaseLevel, release) << value;
}

TEST_F(DBParm, KeepsUtf8AndTheCharacterSetInStep) {
  EXPECT_EQ(record_for(L"UTF8=1,CharSet=cp850").CharSet, L"UTF8");
  EXPECT_TRUE(record_for(L"UTF8=0,CharSet=utf8").UTF8);
  EXPECT_EQ(record_for(L"UTF8=1").CharSet, L"UTF8");
  EXPECT_EQ(record_for(L"UTF8=1,CharSet=utf8").CharSet, L"utf8");
  EXPECT_FALSE(record_for(L"CharSet=cp850,Locale=fr").UTF8);
  EXPECT_EQ(server.logins().back().charset, "cp850");
}

TEST_F(DBParm, CutsTheCatalogOwner) {
  EXPECT_EQ(record_for(L"ZNCatalogOwner=" + std::wstring(40, L'o')).CatalogOwner, std::wstring(30, L'o'));
  EXPECT_EQ(record_for(L"ZNCatalogOwner=").CatalogOwner, L"dbo");
  EXPECT_EQ(record_for(L"ZNCatalogOwner=''").CatalogOwner, L"dbo");
}

TEST_F(DBParm, SplitsTableCriteriaAtItsFirstThreeCommas) {
  const struct {
    std::wstring value, table, owner, types;
  } cases[] = {{L"abc", L"abc", L"", L""},
               {L"', own'", L"", L"own", L""},
               {L"\" t%,ann,db, 'TABLE', 'VIEW'\"", L"t%", L"ann", L" 'TABLE', 'VIEW'"},
               {L"", L"", L"", L""}};
  for (const auto& [value, table, owner, types] : cases) {
    const ConnectInfo& info = record_for(L"TableCriteria=" + value);
    EXPECT_EQ(std::tie(info.CriteriaTable, info.CriteriaOwner, info.CriteriaTypes),
              std::tie(table, owner, types));
    EXPECT_EQ(info.HasTableCriteria, !value.empty());
  }
}

TEST_F(DBParm, ChangesOnlyRunTimeKeywordsLater) {
  EXPECT_THAT(change(L"Block=3"), Succeeded());
  connect();
  EXPECT_THAT(change(L"Block=3,GenerateEqualsNull=1,UTF8=1,Release=11"), Succeeded());
  EXPECT_EQ(block.Connect->Block, 3);
  EXPECT_EQ(block.GenerateEqualsNull, 1);
  EXPECT_FALSE(block.Connect->UTF8);
  EXPECT_THAT(client.calls(), IsEmpty());
}

TEST_F(DBParm, KeepsTheOuterJoinSyntaxForAnEmptyValue) {
  connect(L"Release='15',OJSyntax='ZN'");
  const std::pair<const wchar_t*, bool> changes[] = {
      {L"OJSyntax=''", true}, {L"OJSyntax='ANSI'", false}, {L"OJSyntax=''", false}, {L"OJSyntax='zn'", true}};
  for (const auto& [dbparm, own_syntax] : changes) {
    change(dbparm);
    EXPECT_EQ(block.Connect->OJSyntax, own_syntax) << dbparm;
  }
}

TEST_F(DBParm, MakesTheOpenConnectionFollowAChange) {
  connect();
  change(L"DelimitIdentifier=1,KeepAlive=0");
  change(L"DelimitIdentifier=1,KeepAlive=0");
  EXPECT_EQ(block.IdentifierQuote, L'"');

  server.on("set quoted_identifier off ").fails(102, "no");
  EXPECT_THAT(change(L"DelimitIdentifier=0,KeepAlive=1"), Failed(102));
  EXPECT_EQ(block.QuotedIdentOff, 1);
  EXPECT_THAT(server.statements(), ElementsAre("set quoted_identifier on ", "set quoted_identifier off "));
  EXPECT_THAT(client.properties(),
              ElementsAre(Setting{CS_CON_KEEPALIVE, CS_FALSE}, Setting{CS_CON_KEEPALIVE, CS_TRUE}));
}

TEST_F(DBParm, DoesWithoutKeepAliveWhereTheLibraryLacksIt) {
  // Before release 11 the library is not even asked.
  connect(L"Release='10.X'");
  EXPECT_THAT(change(L"KeepAlive=0"), Succeeded());
  EXPECT_THAT(client.calls(), IsEmpty());

  connect();
  client.fail({.detail = CS_CON_KEEPALIVE, .action = CS_SUPPORTED});
  EXPECT_THAT(change(L"KeepAlive=0"), Succeeded());
  client.set_unsupported(CS_CON_KEEPALIVE);
  EXPECT_THAT(change(L"KeepAlive=1"), Succeeded());
  EXPECT_THAT(client.properties(), IsEmpty());
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());

  // A message that an earlier request left queued is not the library's answer.
  server.on("commit tran").fails(3902, "no transaction").once();
  client.fail({.call = "ct_cmd_drop"});
  EXPECT_THAT(request(DBI_COMMIT), Failed(3902));
  EXPECT_THAT(change(L"KeepAlive=0"), Succeeded());
  EXPECT_THAT(request(DBI_COMMIT), Failed(client_message::injected));
}

}  // namespace
}  // namespace tav
