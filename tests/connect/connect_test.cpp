#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "command/connect_info.h"
#include "host/dialog_request.h"
#include "tests/support/host_window.h"
#include "tests/support/password_watch.h"

namespace tav {
namespace {

// Starts without a connection, so that each test can choose the DBParm text and the login first.
// In the tests, transaction.connect returns the outcome for failures to be examined, while plain
// connect is used where success is taken for granted.
class Connecting : public Loaded {
 protected:
  // Checks both sides after a failed connect or a disconnect: the block holds no record and no
  // handle, and the library has none outstanding.
  void expect_nothing_left() {
    EXPECT_EQ(block.Connect, nullptr);
    EXPECT_EQ(block.ConnectionHandle, nullptr);
    server.expect_no_handles();
  }

  Login last_login() const { return server.logins().back(); }
};

TEST_F(Connecting, SendsTheLoginAloneByDefault) {
  ASSERT_THAT(transaction.connect(L""), Succeeded());
  // ElementsAre fixes the order and also rules out extra properties. The password is encrypted
  // although the DBParm text is empty, so that is the default.
  EXPECT_THAT(client.properties(),
              ElementsAre(Setting{CS_USERNAME, "tester"}, Setting{CS_PASSWORD, "secret"},
                          Setting{CS_APPNAME, "Corvanta"}, Setting{CS_SEC_ENCRYPTION, CS_TRUE}));
  EXPECT_EQ(last_login().server, "ASE1");
  EXPECT_THAT(
      server.statements(),
      ElementsAre("select @@langid", "select dateformat from master.dbo.syslanguages where langid = 0",
                  "select @@version", "sp_server_info 1"));
  // Without DelimitIdentifier the session does not switch quoted identifiers on, and the block
  // tells the host that there is no quote character.
  EXPECT_EQ(block.QuotedIdentOff, 1);
  EXPECT_EQ(block.IdentifierQuote, L'\0');

  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
  expect_nothing_left();
}

TEST_F(Connecting, SetsPropertiesAndSessionInOrder) {
  ASSERT_THAT(transaction.connect(full_dbparm), Succeeded());
  // The whole list in its order. Network security and directory settings precede the application
  // name, and the locale is attached after the plain settings have been made.
  EXPECT_THAT(client.properties(), ElementsAreArray<Setting>({{CS_USERNAME, "tester"},
                                                              {CS_PASSWORD, "secret"},
                                                              {CS_SEC_MECHANISM, "kerberos"},
                                                              {CS_SEC_CONFIDENTIALITY, CS_TRUE},
                                                              {CS_DS_PROVIDER, "ldap"},
                                                              {CS_DS_PASSWORD, "hidden"},
                                                              {CS_DS_COPY, CS_FALSE},
                                                              {CS_APPNAME, "Corvanta"},
                                                              {CS_PACKETSIZE, 2048},
                                                              {CS_TEXTLIMIT, 4096},
                                                              {CS_HOSTNAME, "desk"},
                                                              {CS_SEC_ENCRYPTION, CS_TRUE},
                                                              {CS_LOC_PROP, nullptr},
                                                              {CS_HAFAILOVER, CS_TRUE},
                                                              {CS_CON_KEEPALIVE, CS_FALSE}}));
  // CS_LC_ALL comes first and sets all categories, so language and character set must follow it or
  // they would be overwritten.
  EXPECT_THAT(client.locale_items(),
              ElementsAre(Setting{CS_LC_ALL, "default"}, Setting{CS_SYB_LANG, "french"},
                          Setting{CS_SYB_CHARSET, "UTF8"}));
  EXPECT_THAT(client.context_properties(), Contains(Setting{CS_MAX_CONNECT, 9}));
  // The trailing spaces belong to the statements, since they are compared as exact text. The
  // character set is asked for before the string size is set.
  EXPECT_THAT(server.statements(),
              ElementsAre("select @@langid", StartsWith("select dateformat"), "set quoted_identifier on ",
                          "sp_configure 'default character set id'", "select @@version",
                          "set stringsize 16384 ", "sp_server_info 1"));
  EXPECT_EQ(block.QuotedIdentOff, 0);
  EXPECT_EQ(block.IdentifierQuote, L'"');
  EXPECT_TRUE(block.Connect->UnicharCapable);
}

TEST_F(Connecting, SetsTheSettingsOfEachGroupAlone) {
  const Setting application{CS_APPNAME, "Corvanta"}, locale{CS_LOC_PROP, nullptr};
  // Each row gives the properties that follow user name and password, and the items put into the
  // locale. PWEncrypt=0 keeps the default encryption out of rows that are about something else. A
  // character set without a Locale still needs CS_LC_ALL, as "default". SvrFailover=1 has an
  // effect with Release 12 but none with 11.5.
  const struct {
    const wchar_t* dbparm;
    std::vector<Setting> properties, locale_items;
  } cases[] = {
      {L"PWEncrypt=0", {application}, {}},
      {L"PWEncrypt=1", {application, {CS_SEC_ENCRYPTION, CS_TRUE}}, {}},
      {L"Host='desk',DBTextLimit=100,PacketSize=4096,PWEncrypt=0",
       {application, {CS_PACKETSIZE, 4096}, {CS_TEXTLIMIT, 100}, {CS_HOSTNAME, "desk"}},
       {}},
      {L"Locale='fr',PWEncrypt=0", {application, locale}, {{CS_LC_ALL, "fr"}}},
      {L"CharSet='cp850',PWEncrypt=0",
       {application, locale},
       {{CS_LC_ALL, "default"}, {CS_SYB_CHARSET, "cp850"}}},
      {L"Language='french',Locale='fr',PWEncrypt=0",
       {application, locale},
       {{CS_LC_ALL, "fr"}, {CS_SYB_LANG, "french"}}},
      {L"Release='12',SvrFailover=1,PWEncrypt=0", {application, {CS_HAFAILOVER, CS_TRUE}}, {}},
      {L"Release='11.5',SvrFailover=1,PWEncrypt=0", {application}, {}},
      {L"KeepAlive=0,PWEncrypt=0", {application, {CS_CON_KEEPALIVE, CS_FALSE}}, {}},
  };
  for (const auto& [dbparm, properties, locale_items] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring{dbparm}));
    // Disconnects before the calls are forgotten, so that what the disconnect does is not counted
    // with the next connect.
    request(DBI_DISCONNECT);
    client.forget();
    ASSERT_THAT(transaction.connect(dbparm), Succeeded());
    std::vector<Setting> expected{{CS_USERNAME, "tester"}, {CS_PASSWORD, "secret"}};
    expected.insert(expected.end(), properties.begin(), properties.end());
    EXPECT_THAT(client.properties(), ElementsAreArray(expected));
    EXPECT_THAT(client.locale_items(), ElementsAreArray(locale_items));
    // The locale is needed for the connect alone and must be dropped by its end, also in rows that
    // never allocate one.
    EXPECT_EQ(client.live().locales, 0u);
  }
}

TEST_F(Connecting, LeavesOutWhatTheReleaseOrDBParmRulesOut) {
  ASSERT_THAT(transaction.connect(L"Release='10.x',SvrFailover=1,KeepAlive=0,PWEncrypt=0,OpenServer=1"),
              Succeeded());
  // User name, password and application name remain: neither the failover, the keep-alive nor the
  // encryption is set, although the DBParm text mentions all three.
  EXPECT_THAT(client.properties(), ElementsAre(_, _, Field(&Setting::id, CS_APPNAME)));
  // Compared with the default connect, sp_server_info is not sent.
  EXPECT_THAT(server.statements(), ElementsAre(_, _, "select @@version"));
  EXPECT_FALSE(block.Connect->UnicharCapable);
}

TEST_F(Connecting, DropsTheLocaleAtTheEndOfTheConnect) {
  // Gives the index of the first such call, or the size of the list if there is none. A missing
  // cs_loc_drop therefore fails the comparison with ct_con_drop.
  const auto place_of = [](const std::vector<std::string>& calls, const char* call) {
    return std::ranges::find(calls, call) - calls.begin();
  };
  ASSERT_THAT(transaction.connect(L"Language='french'"), Succeeded());
  EXPECT_EQ(client.calls().back(), "cs_loc_drop");

  request(DBI_DISCONNECT);
  client.forget();
  // The failing connect has to drop the locale as well, after ct_connect has used it and before
  // the connection itself goes.
  client.fail({.call = "ct_connect"});
  EXPECT_THAT(transaction.connect(L"Language='french'"), Failed(client_message::injected));
  const std::vector<std::string> calls = client.calls();
  EXPECT_LT(place_of(calls, "ct_connect"), place_of(calls, "cs_loc_drop"));
  EXPECT_LT(place_of(calls, "cs_loc_drop"), place_of(calls, "ct_con_drop"));
  EXPECT_EQ(client.live().locales, 0u);
}

TEST_F(Connecting, NamesTheApplication) {
  const struct {
    // The first three values all contain 0x08, but that bit gives the name only where no other bit
    // is set. With no bits the name is empty, and an AppName in the DBParm text wins over the
    // flags.
    uint32_t products;
    const wchar_t* dbparm;
    const char* name;
  } cases[] = {{0x39, L"", "Corvanta"},
               {0x0e, L"", "ReportWright"},
               {0x08, L"", "GridPane Designer"},
               {0, L"", ""},
               {0x31, L"AppName='Payroll'", "Payroll"}};
  for (const auto& [products, dbparm, name] : cases) {
    block.ProductFlags = products;
    connect(dbparm);
    EXPECT_EQ(last_login().application, name);
  }
}

TEST_F(Connecting, TakesTheLoginFromTheSecureProfile) {
  // None of the three values matches the block's own login, so each one proves that the profile
  // was read. The block keeps a pointer to this local, which must live through the connect.
  LoginProfile profile{.login = L"ann", .password = L"vault", .server = L"ASE2"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  connect();
  EXPECT_THAT(last_login(), AllOf(Field(&Login::user, "ann"), Field(&Login::password, "vault"),
                                  Field(&Login::server, "ASE2")));
}

TEST_F(Connecting, NarrowsCredentialsInTheHostsCodePageUnlessInUtf8) {
  host().profile_ints[{L"Database", L"CodePageIdentifier"}] = 850;
  transaction.set(&TransactionBlock::LoginId, L"ren\u00e9");
  transaction.set(&TransactionBlock::LoginPassword, L"\u00fc");
  connect(L"");
  // In code page 850 é is 0x82 and ü is 0x81. With UTF8=1 the setting no longer counts, and the
  // same letters go out as two bytes each.
  EXPECT_THAT(last_login(), AllOf(Field(&Login::user, "ren\x82"), Field(&Login::password, "\x81")));
  connect(L"UTF8=1");
  EXPECT_THAT(last_login(), AllOf(Field(&Login::user, "ren\xc3\xa9"), Field(&Login::password, "\xc3\xbc")));

  // Plain ASCII too, where that is other bytes.
  host().profile_ints[{L"Database", L"CodePageIdentifier"}] = 37;
  transaction.set(&TransactionBlock::LoginId, L"ann");
  transaction.set(&TransactionBlock::LoginPassword, L"vault");
  connect(L"");
  EXPECT_THAT(last_login(),
              AllOf(Field(&Login::user, "\x81\x95\x95"), Field(&Login::password, "\xa5\x81\xa4\x93\xa3")));
}

// The transform is given the host's password, and what it unwraps goes out as the password would have.
TEST_F(Connecting, TransformsTheHostsPasswordAndSendsWhatItUnwrapsInTheLoginsCodePage) {
  // Code page 0 is CP_ACP, the system's own ANSI page, where ü is 0xfc on a Western system. The
  // exclamation mark shows that the text after the converted letter is kept.
  const struct {
    int code_page;
    const wchar_t* dbparm;
    const wchar_t* password;
    std::string sent;
  } cases[] = {{37, L"", L"vault", "\xa5\x81\xa4\x93\xa3"},
               {850, L"", L"\u00fc!", "\x81!"},
               {0, L"", L"\u00fc!", "\xfc!"},
               {850, L"UTF8=1", L"\u00fc!", "\xc3\xbc!"}};
  for (const auto& [code_page, dbparm, password, sent] : cases) {
    SCOPED_TRACE(testing::Message() << code_page << " " << testing::PrintToString(std::wstring{dbparm}));
    host().profile_ints[{L"Database", L"CodePageIdentifier"}] = code_page;
    transaction.set(&TransactionBlock::LoginId, L"ann");
    transaction.set(&TransactionBlock::LoginPassword, password);
    std::vector<std::wstring> received;
    // Set anew in each round, because it captures that round's vector by reference. It records
    // what it was given and wraps the same text in the markers.
    host().sysfunc.transform = [&](const std::wstring& given) {
      received.push_back(given);
      return std::optional{L"%{{" + given + L"}}%"};
    };
    connect(dbparm);
    // One element: the transform runs once for each connect, and gets the password as the host
    // wrote it, before any conversion.
    EXPECT_THAT(received, ElementsAre(password));
    EXPECT_EQ(last_login().password, sent);
  }
  EXPECT_EQ(last_login().user, "ann");
}

// Else the login would go out empty, and the user would hear only that the server refused it.
TEST_F(Connecting, RefusesACodePageThatWindowsDoesNotKnowAndSendsNothing) {
  for (const int code_page : {12345, -2}) {
    SCOPED_TRACE(code_page);
    host().profile_ints[{L"Database", L"CodePageIdentifier"}] = code_page;
    // No connection may remain from the round before, or expect_nothing_left would find it.
    request(DBI_DISCONNECT);
    client.forget();
    EXPECT_THAT(transaction.connect(L""),
                Failed(rc::failure, L"Windows does not know code page " + std::to_wstring(code_page) +
                                        L", which the setting CodePageIdentifier names for the login and "
                                        L"the password."));
    // The code page is checked before the first property is set, so not even the user name reaches
    // the library.
    EXPECT_THAT(client.properties(), IsEmpty());
    EXPECT_THAT(server.logins(), IsEmpty());
    expect_nothing_left();
  }
  // Where the login does not go out in it, and in the code pages that stand for another.
  ASSERT_THAT(transaction.connect(L"UTF8=1"), Succeeded());
  // These two are no real pages but make Windows look up another one. They are valid names and
  // must not be refused with the unknown numbers.
  for (const int code_page : {CP_OEMCP, CP_THREAD_ACP}) {
    host().profile_ints[{L"Database", L"CodePageIdentifier"}] = code_page;
    connect(L"");
    EXPECT_EQ(last_login().user, "tester");
  }
}

TEST_F(Connecting, UnwrapsATransformedPasswordOnlyBetweenItsMarkers) {
  // The result counts only if it starts with %{{ and ends with }}%. Text before or after, the
  // markers in the wrong order, or no result at all makes the host's own password go out. Nothing
  // between the markers is a valid, empty password.
  const struct {
    std::optional<std::wstring> result;
    std::string sent;
  } cases[] = {{L"%{{abc}}%", "abc"},     {L"%{{}}%", ""},          {L"x%{{abc}}%", "secret"},
               {L"%{{abc}}%x", "secret"}, {L"}}%abc%{{", "secret"}, {L"abc", "secret"},
               {std::nullopt, "secret"}};
  // The host may write into the driver's buffer, or put one of its own in its place.
  for (const bool replaces_buffer : {false, true}) {
    host().sysfunc.replaces_buffer = replaces_buffer;
    for (const auto& each : cases) {
      SCOPED_TRACE(testing::PrintToString(each.result) + (replaces_buffer ? " in the host's buffer" : ""));
      host().sysfunc.transform = [&](const std::wstring& password) {
        EXPECT_EQ(password, L"secret");
        return each.result;
      };
      request(DBI_DISCONNECT);
      ASSERT_THAT(transaction.connect(L"Release='15',PWEncrypt=0"), Succeeded());
      EXPECT_EQ(last_login().password, each.sent);
      // The count is compared with a bool: one setting if the password was unwrapped, none if it
      // was not. An unwrapped password is encrypted in spite of PWEncrypt=0.
      EXPECT_EQ(std::ranges::count(client.properties(), Setting{CS_SEC_ENCRYPTION, CS_TRUE}),
                each.sent != "secret");
    }
  }
  // The library with the transform must have been released again after the connects.
  EXPECT_EQ(GetModuleHandleW(L"znsysfunc.dll"), nullptr);
}

TEST_F(Connecting, SendsNoPasswordWithNetworkAuthenticationOrWithoutOne) {
  transaction.set_dbms(L"TRACE TAV");
  ASSERT_THAT(transaction.connect(L"Sec_Network_Auth=1"), Succeeded());
  // Neither the password nor its encryption is set, since the network vouches for the user. The
  // trace tells the user why both were left out.
  EXPECT_THAT(client.properties(),
              ElementsAre(Field(&Setting::id, CS_USERNAME), Setting{CS_SEC_NETWORKAUTH, CS_TRUE},
                          Field(&Setting::id, CS_APPNAME)));
  EXPECT_THAT(host().trace,
              AllOf(Contains(L"Network Authentication Requested:  sqlca.logpass ignored."),
                    Contains(L"Network Authentication Requested: CS_SEC_ENCRYPTION unnecessary.")));
  // The value matters and not the mere presence of the setting: with 0 the password goes out as
  // usual.
  connect(L"Sec_Network_Auth=0");
  EXPECT_EQ(last_login().password, "secret");

  transaction.clear(&TransactionBlock::LoginPassword);
  request(DBI_DISCONNECT);
  ASSERT_THAT(transaction.connect(), Succeeded());
  // No password is something else than an empty one: the property is not set at all.
  EXPECT_THAT(client.properties(), Not(Contains(Field(&Setting::id, CS_PASSWORD))));
}

TEST_F(Connecting, LeavesNoPasswordInFreedMemoryOrInTheTrace) {
  // The secrets end in different letters but share "s3cr3t", the text watched for, so a single
  // watch covers the login's password, the database password, the directory password and the
  // unwrapped one.
  LoginProfile profile{.dbparm = L"DS_Password='s3cr3t-c'",
                       .database_password = L"s3cr3t-d",
                       .password = L"s3cr3t-a, and long"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  transaction.set_dbms(L"TRACE TAV");
  transaction.set(&TransactionBlock::DBParmText, L"Release='15',errtrace=1,DS_Password='s3cr3t-c'");
  host().sysfunc.transform = [](const std::wstring&) { return L"%{{s3cr3t-b}}%"; };

  // Created after the profile and so destroyed before it, which keeps the release of the test's
  // own strings out of the watch. What follows walks through the paths that copy a password: both
  // kinds of transform buffer, a change of database, sharing, and a refused login.
  const PasswordWatch watch{"s3cr3t"};
  EXPECT_THAT(request(DBI_CONNECT), Succeeded());
  request(DBI_DISCONNECT);
  host().sysfunc.replaces_buffer = true;
  EXPECT_THAT(request(DBI_CONNECT), Succeeded());
  EXPECT_THAT(request(DBI_USE_DATABASE), Succeeded());
  TestTransaction sharer{driver.entry()};
  EXPECT_THAT(sharer.request(DBI_SHARE_CONNECTION, {.arg2 = &block}), Succeeded());
  sharer.request(DBI_DISCONNECT);
  request(DBI_DISCONNECT);
  server.refuse_logins();
  EXPECT_THAT(request(DBI_CONNECT), Failed(4002));
}

TEST_F(Connecting, TellsWhyThereIsNoConnection) {
  // A fault without a call name is chosen by its property alone. Where the library gives a
  // message, its number and text are reported; where it gives none, the code is 999, and the text
  // is the driver's own or empty. CS_HAFAILOVER appears both ways and shows that the library's
  // message goes before the driver's text.
  const struct {
    Fault fault;
    int32_t code;
    std::wstring text;
  } cases[] = {
      {{.call = "cs_locale", .detail = CS_SYB_LANG},
       999,
       L"Unable to use Language french in locale structure."},
      {{.call = "cs_locale", .detail = CS_SYB_CHARSET},
       999,
       L"Unable to use Charset UTF8 in locale structure."},
      {{.call = "cs_locale", .detail = CS_LC_ALL}, 999, L""},
      {{.detail = CS_HAFAILOVER, .message = false}, 999, resource_text(L"TAV_FAILOVER_FAILED")},
      {{.detail = CS_HAFAILOVER}, client_message::injected, L"ct_con_props: injected failure"},
      {{.detail = CS_PASSWORD, .message = false}, 999, L""},
      {{.call = "ct_connect"}, client_message::injected, L"ct_connect: injected failure"},
      {{.call = "ct_con_alloc"}, 999, resource_text(L"TAV_NO_CONTEXT")},
      {{.detail = CS_USERNAME}, client_message::injected, L"ct_con_props: injected failure"},
      {{.detail = CS_APPNAME, .message = false}, 999, L""},
      {{.detail = CS_PACKETSIZE}, client_message::injected, L"ct_con_props: injected failure"},
      {{.detail = CS_TEXTLIMIT}, client_message::injected, L"ct_con_props: injected failure"},
      {{.detail = CS_HOSTNAME}, client_message::injected, L"ct_con_props: injected failure"},
      {{.detail = CS_SEC_ENCRYPTION}, client_message::injected, L"ct_con_props: injected failure"},
      {{.call = "cs_loc_alloc"}, 999, L""},
      {{.detail = CS_LOC_PROP}, client_message::injected, L"ct_con_props: injected failure"},
      // What the library says about its context concerns no connection.
      {{.call = "ct_config", .detail = CS_MAX_CONNECT}, 999, L""},
  };
  for (const auto& [fault, code, text] : cases) {
    SCOPED_TRACE(fault.call + " " + std::to_string(fault.detail.value_or(0)));
    client.fail(fault);
    // The full DBParm text is used so that each of these calls is actually made and the fault is
    // met.
    EXPECT_THAT(transaction.connect(full_dbparm), Failed(code, text));
    expect_nothing_left();
    // All faults strike before the server has seen a login, whereas the refusal below comes from
    // the server itself.
    EXPECT_THAT(server.logins(), IsEmpty());
  }
  server.refuse_logins();
  EXPECT_THAT(transaction.connect(), Failed(4002, L"Login failed."));
  expect_nothing_left();
}

// A message about no connection may still concern this one.
TEST_F(Connecting, ReportsAClientMessage143ThatCameWithoutAConnection) {
  // The same call fails in the table of the test before with the default number, and there the
  // message is dropped for a bare 999. Number 143 is let through.
  client.fail({.call = "ct_config", .detail = CS_MAX_CONNECT, .number = 143});
  EXPECT_THAT(transaction.connect(L"MaxConnect=9"), Failed(143, L"ct_config: injected failure"));
  expect_nothing_left();
}

TEST_F(Connecting, LeavesNothingWhenThePoolRunsOut) {
  transaction.set(&TransactionBlock::DBParmText, L"Sec_Confidential=1");
  // Taken after the DBParm text has been set, so that any difference later comes from the connect.
  const size_t blocks_before = usage(block.Pool).blocks;
  // Each round lets one more allocation succeed before the pool fails. The loop has no bound of
  // its own: it ends when a connect gets through without reaching the failing allocation.
  for (size_t after = 0;; ++after) {
    SCOPED_TRACE(after);
    fail_allocation(block.Pool, after);
    if (request(DBI_CONNECT).code == rc::ok) break;
    expect_nothing_left();
    ASSERT_EQ(usage(block.Pool).blocks, blocks_before);
  }
  // Belongs to the round that succeeded: the setting must have reached the library and not have
  // been dropped quietly for lack of memory.
  EXPECT_THAT(client.properties(), Contains(Setting{CS_SEC_CONFIDENTIALITY, CS_TRUE}));
}

TEST_F(Connecting, KeepsTheFirstFailureOfTheSessionsSetUpAndTheConnection) {
  server.on("set quoted_identifier on ").fails(102, "first");
  // The second failure must not replace the first in the outcome, and the statements after both
  // are still sent.
  server.on("sp_configure 'default character set id'").fails(2812, "second");
  EXPECT_THAT(transaction.connect(full_dbparm), Failed(102, L"first"));
  EXPECT_THAT(server.statements(), Contains("set stringsize 16384 "));
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(Connecting, KeepsTheConnectionAndTheRestOfTheSessionWhenAStatementOfItFails) {
  // For each statement that fails, rest lists statements that must still be sent after it.
  const struct {
    std::string statement;
    std::vector<std::string> rest;
  } cases[] = {
      {"set quoted_identifier on ", {"select @@version", "set stringsize 16384 ", "sp_server_info 1"}},
      {"sp_configure 'default character set id'", {"select @@version", "sp_server_info 1"}},
      {"select @@version", {"sp_server_info 1"}},
      {"set stringsize 16384 ", {"sp_server_info 1"}},
      {"sp_server_info 1", {}},
  };
  for (const auto& [statement, rest] : cases) {
    SCOPED_TRACE(statement);
    request(DBI_DISCONNECT);
    server.forget();
    server.on(statement).fails(2812, statement).once();
    EXPECT_THAT(transaction.connect(full_dbparm),
                Failed(2812, std::wstring(statement.begin(), statement.end())));
    // The outcome is a failure, yet the connection stays open and usable. The host can tell this
    // from a failed login by the handle.
    EXPECT_NE(block.ConnectionHandle, nullptr);
    std::vector<std::string> sent = server.statements();
    // Removes everything up to and including the failed statement, so that statements sent before
    // it cannot satisfy the check. IsSupersetOf allows others besides those listed.
    sent.erase(sent.begin(), std::ranges::find(sent, statement) + 1);
    EXPECT_THAT(sent, testing::IsSupersetOf(rest));
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }
}

TEST_F(Connecting, GivesAMessageFromTheLoginUnlessALaterStatementSucceeds) {
  server.accept_logins({{2415, 16, "no conversion"}});
  // The login was accepted with a message of severity 16. With Release=11 it becomes the outcome,
  // while with Release=15 the same login ends in a success, because a later statement succeeds.
  EXPECT_THAT(transaction.connect(L"Release=11"), Failed(2415, L"no conversion"));
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  connect(L"Release=15");
}

TEST_F(Connecting, FailsWithTheServersMessageWhenThePasswordHasExpired) {
  // The server accepts this login, but a session with an expired password is of no use, so the
  // connect fails and drops the connection.
  server.accept_logins({{4022, 14, "Expired."}});
  EXPECT_THAT(transaction.connect(), Failed(4022, L"Expired."));
  expect_nothing_left();

  server.accept_logins();
  // Here the expiry shows up at the first statement. Other failures of the session's statements
  // keep the connection; 7742 must not.
  server.on("select @@langid").fails(7742, "Change it first.");
  EXPECT_THAT(transaction.connect(), Failed(7742, L"Change it first."));
  expect_nothing_left();
}

TEST_F(Connecting, ShowsAnExpiryWarningOnlyWhenAsked) {
  // Two connects that must show nothing: the first asks for the box but gets 11218, and the second
  // gets 4023 but does not ask.
  server.accept_logins({{11218, 10, "Noted."}});
  connect(L"PWExpDialog=1");
  server.accept_logins({{4023, 10, "Expires soon."}});
  connect(L"");
  EXPECT_THAT(windows.boxes, IsEmpty());

  connect(L"PWExpDialog=1");
  EXPECT_THAT(windows.boxes, ElementsAre(ShownBox{L"Expires soon.", resource_text(L"TAV_WARNING_MSG"),
                                                  MB_ICONINFORMATION | MB_TASKMODAL}));
  // The box has already shown the warning, so it must not appear a second time as the text of the
  // outcome.
  EXPECT_STREQ(block.MessageText, L"");
}

TEST_F(Connecting, ReplacesAnOpenConnectionAndKeepsItsSettings) {
  connect(L"AppName='first'");
  EXPECT_THAT(transaction.connect(L"AppName='second'"), Succeeded());
  // The later login still carries the first name although the DBParm text now asks for the second.
  // A single live connection shows that the old one was replaced and not kept beside the new.
  EXPECT_THAT(server.logins(), ElementsAre(_, Field(&Login::application, "first")));
  EXPECT_EQ(client.live().connections, 1u);
}

TEST_F(Connecting, DisconnectsWithRowsAndAMessagePending) {
  connect();
  // Leaves both a row and a message unread, since the disconnect has to work in the middle of a
  // result.
  server.on("select 1").says({{2007, 11, "unread"}}).returns({{1}});
  ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select 1", .arg1 = 1}), Succeeded());
  block.ColumnList = transaction.list();
  // The ordinary close fails, so the driver must close again by force. The failure does not show
  // in the outcome, because the connection is gone in the end.
  client.fail({.call = "ct_close"});

  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
  EXPECT_THAT(client.details_of("ct_close"), ElementsAre(CS_UNUSED, CS_FORCE_CLOSE));
  EXPECT_EQ(block.ColumnList, nullptr);
  expect_nothing_left();
  // A block without a connection may be disconnected again without an error.
  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
}

TEST_F(Connecting, ReportsAConnectionThatCouldNotBeDroppedAtOnce) {
  connect();
  client.fail({.call = "ct_con_drop"});
  // The failure is reported, and yet no handle remains, so the driver must not give up after the
  // first attempt.
  EXPECT_THAT(request(DBI_DISCONNECT), Failed(client_message::injected, L"ct_con_drop: injected failure"));
  expect_nothing_left();
}

TEST_F(Connecting, KeepsTheMessagesOfFourThreadsApart) {
  // The text "delete " has 7 characters, so "delete 20001" fails with message 20001 and its own
  // text. A message that reached another thread's request would show by its number.
  server.on_prefix("delete ").computes([](const standin::Command& command, ScriptedAnswer& answer) {
    answer.fails(std::stoi(command.text.substr(7)), command.text);
  });
  constexpr int thread_count = 4;
  // All four start together. A condition variable, since the run-time's std::latch was seen to miss a
  // wake-up.
  std::mutex gate;
  std::condition_variable opened;
  int arrived = 0;
  const auto wait_for_all = [&] {
    std::unique_lock lock{gate};
    if (++arrived == thread_count) return opened.notify_all();
    // The predicate covers both a spurious wake-up and a thread that gets the lock after the last
    // one has arrived.
    opened.wait(lock, [&] { return arrived == thread_count; });
  };
  const auto work = [&](int32_t number) {
    // Each thread has its own block, while the driver, the client library and the server are
    // shared among them.
    TestTransaction own{driver.entry()};
    const std::wstring sql = L"delete " + std::to_wstring(number);
    wait_for_all();
    for (int connection = 0; connection < 10; ++connection) {
      ASSERT_THAT(own.connect(), Succeeded());
      for (int statement = 0; statement < 10; ++statement) {
        ASSERT_THAT(own.request(DBI_EXECUTE, {.sql = sql, .arg1 = 1}), Failed(number, sql));
        // A success after each failure proves that the message was taken out of the queue and does
        // not wait for a later request.
        ASSERT_THAT(own.request(DBI_COMMIT), Succeeded());
      }
      ASSERT_THAT(own.request(DBI_DISCONNECT), Succeeded());
    }
  };
  // Declared after the gate, the condition variable and the counter, so it is destroyed first. The
  // threads are joined there, while what they refer to still exists.
  std::vector<std::jthread> threads;
  for (int i = 0; i < thread_count; ++i) threads.emplace_back(work, 20001 + i);
}

// Connects as the painter does, with its own request code and a dialog request, and scripts what
// the server says about its conversions and character set. The dialog request is a member, so the
// pointer in the block stays valid for the whole test.
class ConnectingForThePainter : public Connecting {
 protected:
  Outcome connect_painter(std::wstring_view dbparm = L"") {
    request(DBI_DISCONNECT);
    transaction.set(&TransactionBlock::DBParmText, dbparm);
    block.CatalogUnavailable = true;
    return request(DBI_PAINTER_CONNECT, {.arg2 = &dialog_request_});
  }

  void configure(int converts, int charset) {
    server.on("sp_configure").computes([=](const standin::Command& command, ScriptedAnswer& answer) {
      const std::map<std::string, int> values{{"enable unicode conversions", converts},
                                              {"default character set id", charset}};
      // The option's name comes as the first parameter. An option not in the map gets a null
      // value, and the status of 0 still marks the call as done.
      const auto found = values.find(*command.parameters.at(0).value.get_if<std::string>());
      answer.returns({{"name", 0, 0, found == values.end() ? Value{} : found->second}}).status(0);
    });
  }

 private:
  TavDialogRequest dialog_request_{};
};

TEST_F(ConnectingForThePainter, ShowsWarningsAndPassesOverAMissingConversion) {
  server.accept_logins({{11218, 10, "Noted."}});
  // An ordinary connect fails with 2415 where no later statement succeeds; the painter goes on.
  // The 11218 notice, which an ordinary connect keeps quiet, appears in a box without being asked
  // for.
  server.on("select @@langid").fails(2415, "no conversion");
  EXPECT_THAT(connect_painter(), Succeeded());
  EXPECT_THAT(windows.boxes, ElementsAre(Field(&ShownBox::text, L"Noted.")));
  EXPECT_THAT(request(DBI_TYPE_COUNT), Answered(49));
  EXPECT_THAT(request(DBI_SHOW_TEMP_TABLES), Answered(1));
}

// The painter shows the message, and closes the connection itself.
TEST_F(ConnectingForThePainter, SetsUpNoSessionAfterAnotherMessageOfTheDateOrder) {
  server.on("select @@langid").fails(208, "not now");
  // Set beforehand so that the check below can tell: DelimitIdentifier=1 would turn it to 0 if the
  // session were set up after all.
  block.QuotedIdentOff = 1;
  EXPECT_THAT(connect_painter(L"UTF8=1,DelimitIdentifier=1,KeepAlive=0"), Failed(208, L"not now"));
  EXPECT_THAT(server.statements(), Each(testing::AnyOf("select @@langid", StartsWith("select dateformat"))));
  EXPECT_THAT(client.properties(), Not(Contains(Field(&Setting::id, CS_CON_KEEPALIVE))));
  EXPECT_EQ(block.QuotedIdentOff, 1);
  expect_nothing_left();
}

TEST_F(ConnectingForThePainter, NeedsAServerThatCanSpeakUtf8) {
  // UTF8=1 needs one of two things: conversions enabled, or character set 190. The pairs (1, 1)
  // and (0, 190) pass, and (0, 1) passes only while UTF8 is not asked for.
  configure(1, 1);
  EXPECT_THAT(connect_painter(L"UTF8=1"), Succeeded());
  configure(0, 190);
  EXPECT_THAT(connect_painter(L"UTF8=1"), Succeeded());
  configure(0, 1);
  EXPECT_THAT(connect_painter(), Succeeded());

  EXPECT_THAT(connect_painter(L"UTF8=1"), Failed(rc::failure, resource_text(L"IDS_CONNECTION_FAILED")));
  expect_nothing_left();
  // If the question itself fails, the server's message is the outcome. The box about the server's
  // configuration is not shown then, which is why the list below holds just the one from the case
  // before.
  server.on("sp_configure").says({{17410, 16, "no such option"}}).status(1);
  EXPECT_THAT(connect_painter(L"UTF8=1"), Failed(17410));
  expect_nothing_left();
  EXPECT_THAT(windows.boxes,
              ElementsAre(ShownBox{resource_text(L"IDS_CONFIGURE_SERVER"), L"Corvanta", MB_ICONSTOP}));
}

// The warning's box runs the host's messages. A request refused from inside it leaves the connect a
// painter's, which still checks the server's conversions.
TEST_F(ConnectingForThePainter, StaysThePaintersThroughARefusedRequestFromInsideItsWarning) {
  configure(0, 1);
  server.accept_logins({{4023, 10, "Expires soon."}});
  HostWindow window;
  std::optional<Outcome> inner;
  // Runs while the warning's box is open, inside the connect. The outcome is kept in an optional
  // so that the test can tell a refusal from a function that never ran.
  window.post([&] { inner = request(DBI_DISCONNECT); });
  EXPECT_THAT(connect_painter(L"UTF8=1,PWExpDialog=1"),
              Failed(rc::failure, resource_text(L"IDS_CONNECTION_FAILED")));
  ASSERT_TRUE(inner);
  EXPECT_THAT(*inner, Failed(rc::failure,
                             L"A request of this transaction is still running, so its connection "
                             L"cannot be ended or replaced now."));
  // The refused disconnect went through the same block, and its request code must not remain
  // there. The second box below shows that the conversions were still checked as for a painter.
  EXPECT_EQ(block.RequestCode, DBI_PAINTER_CONNECT);
  EXPECT_THAT(windows.boxes, ElementsAre(Field(&ShownBox::text, L"Expires soon."),
                                         Field(&ShownBox::text, resource_text(L"IDS_CONFIGURE_SERVER"))));
  expect_nothing_left();
}

// Uses the fixture's transaction as the owner of the connection and a second block as the sharer,
// each with its own record. The tests look at what the sharer's record takes over and at what
// either side may do when the other disconnects.
class Sharing : public Loaded {
 protected:
  void share(TestTransaction& sharer) { ASSERT_THAT(sharer.share_connection(block), Succeeded()); }

  TestTransaction second{driver.entry()};
};

TEST_F(Sharing, TakesOverTheSettingsAndFactsOfTheConnection) {
  connect(L"Release='15',UTF8=1,Block=7,ZNCatalogOwner='ann',Async=1,TableCriteria='t%'");
  share(second);
  const ConnectInfo& info = *second.block.Connect;
  EXPECT_THAT(second.request(DBI_TYPE_COUNT), Answered(49));
  EXPECT_STREQ(second.request(DBI_CATALOG_OWNER).result.text(), L"ann");
  // How to talk to the server comes along with the connection, such as UTF8 and Block. Async and
  // the table criteria are set for the owner but do not pass to the sharer.
  EXPECT_TRUE(info.UTF8 && info.Block == 7);
  EXPECT_FALSE(info.Async || info.HasTableCriteria || info.SystemProcs || info.KeepAlive);

  second.request(DBI_USE_DATABASE);
  second.request(DBI_CURRENT_USER);
  // The sharer's requests for the database and the current user send nothing, since the session is
  // the owner's and is set up already.
  EXPECT_THAT(server.statements(), IsEmpty());
  EXPECT_EQ(second.block.UserName, nullptr);
}

TEST_F(Sharing, CountsTheSharersAndLeavesTheConnectionFreeAndOpen) {
  connect();
  TestTransaction third{driver.entry()};
  share(second);
  share(third);
  // Sharing again from the same block replaces its earlier share, so three calls make a count of
  // 2.
  share(third);
  EXPECT_EQ(block.Connect->ShareCount, 2);

  server.on("select 1").returns({{1}});
  // The sharer disconnects with a row unread. Unless it ends that result, the owner's commit would
  // find the connection busy.
  ASSERT_THAT(second.request(DBI_EXECUTE, {.sql = L"select 1", .arg1 = 1}), Succeeded());
  EXPECT_THAT(second.request(DBI_DISCONNECT), Succeeded());
  EXPECT_EQ(block.Connect->ShareCount, 1);
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(Sharing, DisconnectsAfterTheOwnerHas) {
  connect();
  share(second);
  server.on("select 1").returns({{1}});
  ASSERT_THAT(second.request(DBI_EXECUTE, {.sql = L"select 1", .arg1 = 1}), Succeeded());
  // The owner ends the connection under the sharer's pending row. The sharer's own disconnect must
  // then succeed without the connection.
  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
  EXPECT_THAT(second.request(DBI_DISCONNECT), Succeeded());
}

TEST_F(Sharing, NeedsAnOwnerWithARecord) {
  // First no owner is given at all, then one that has not connected and so has no record to share.
  // Neither attempt may leave a record in the sharer's block.
  EXPECT_THAT(second.request(DBI_SHARE_CONNECTION), Failed(rc::failure));
  EXPECT_THAT(second.request(DBI_SHARE_CONNECTION, {.arg2 = &block}), Failed(rc::failure));
  EXPECT_EQ(second.block.Connect, nullptr);
}

}  // namespace
}  // namespace tav
