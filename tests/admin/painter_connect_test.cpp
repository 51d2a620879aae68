/*
 * Sends DBI_PAINTER_CONNECT to a scripted server and checks the outcome, the dialogs, the error
 * boxes and the statements sent. The fixture scripts a server that works and fills in the dialog
 * request; a test then changes the profile, the request or the script. The dialogs are modal, so
 * their handlers have to be queued with expect_dialog before run(), in the order in which the
 * dialogs will open. run() drops the earlier statements first, and steps() afterwards reduces the
 * new ones to the order of database list, database change, catalog and procedures.
 */
#include <array>

#include "host/dialog_request.h"
#include "tests/admin/dialog_user.h"

namespace tav {
namespace {

// Both probes are known by their first words alone. The scripts and steps() match them as
// prefixes, so whatever follows in the statement does not matter here.
const std::string catalog_probe = "select object_id(";
const std::string procedure_probe = "select name from sybsystemprocs";

class PainterConnect : public Loaded {
 protected:
  void SetUp() override {
    // The names are not in alphabetical order, which lets a test see that the dialog sorts them
    // into Archive, locked, shop.
    server.on("sp_databases").returns({{"shop"}, {"locked"}, {"Archive"}});
    // This database is listed but cannot be entered. The match is on exact case: "use LOCKED" does
    // not fall under it and gets a script of its own in a later test.
    server.on_prefix("use locked").fails(10351, "no access");
    // Five ids other than 0 mean that the catalog is there. With 0 in the first place the connect
    // tries to create tables, as the last test shows.
    server.on_prefix(catalog_probe).returns({{1, 2, 3, 4, 5}});
    asked.Server = L"ASE2";
    asked.Login = L"proposed";
    asked.Password = L"guess";
    asked.Caption = L"Painter";
    asked.Parent = parent;
  }

  // The window is destroyed after the base class has finished, because asked still names it as the
  // parent of whatever the connect shows.
  void TearDown() override {
    Loaded::TearDown();
    DestroyWindow(parent);
  }

  // Returns the outcome and also checks, for failures as well as successes, that the connect
  // leaves the host's request in Arg2. Since the earlier statements are dropped here, steps()
  // after it covers this one connect.
  Outcome run() {
    server.forget();
    const Outcome outcome = request(DBI_PAINTER_CONNECT, {.arg2 = &asked});
    EXPECT_EQ(block.Arg2.as<TavDialogRequest>(), &asked);
    return outcome;
  }

  // What was sent after the connect itself, with the two long probes under short names.
  std::vector<std::string> steps() {
    std::vector<std::string> found;
    for (const std::string& sql : server.statements()) {
      if (sql.starts_with(catalog_probe)) found.push_back("catalog");
      if (sql.starts_with(procedure_probe)) found.push_back("procedures");
      // The search for a space starts at index 4, past the one after "use", so text behind the
      // name is dropped: "use shop " gives "use shop". "sp_databases" has no space, find returns
      // npos and the whole text is kept. A database name with a space in it would be cut short.
      if (sql.starts_with("use ") || sql == "sp_databases") found.push_back(sql.substr(0, sql.find(' ', 4)));
    }
    return found;
  }

  // Queues a dialog that is answered with one button; it has to come before the request that opens
  // the dialog.
  void expect_click(int button) {
    expect_dialog(*this, [button](DialogUser dialog) { dialog.click(button); });
  }

  void expect_database_choice(const wchar_t* database) {
    expect_dialog(*this,
                  [database](DialogUser dialog) { dialog.double_click(IDC_DATABASE_CHOICES, database); });
  }

  // Both fields have to be empty, so that a failure which clears the handle but leaves the record,
  // or the other way round, is noticed.
  bool is_closed() const { return !block.ConnectionHandle && !block.Connect; }

  // Connects in the database that the server lists as "[odd]", which the host's rule reads as odd.
  void choose_odd_database() {
    server.on("sp_databases").returns({{"[odd]"}});
    transaction.clear(&TransactionBlock::DatabaseName);
    expect_database_choice(L"[odd]");
    // ASSERT_THAT returns from this helper alone. The calling test still goes on after a failure
    // here, and its later checks may then fail as well.
    ASSERT_THAT(run(), Succeeded());
    ASSERT_STREQ(block.DatabaseName, L"[odd]");
  }

  // Owns the dialogs and the boxes of the connect itself.
  HWND parent = CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  TavDialogRequest asked{};
};

TEST_F(PainterConnect, AsksNothingOfACompleteProfile) {
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("use shop", "catalog", "procedures"));

  request(DBI_DISCONNECT);
  // With the flag set before the connect, the catalog is not probed, while the procedures are
  // still read.
  block.CatalogUnavailable = true;
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("use shop", "procedures"));
  EXPECT_THAT(windows.boxes, IsEmpty());
}

TEST_F(PainterConnect, LeavesItsProductProceduresToNoConnectThatFollows) {
  // The name that the probe returns is used by the table list of this connection. After the plain
  // connect below it must be gone, although the script would still return it to a probe.
  server.on_prefix(procedure_probe).returns({{"sp_zn250table"}});
  ASSERT_THAT(run(), Succeeded());
  request(DBI_LIST_TABLES);
  EXPECT_THAT(server.statements(), Contains(HasSubstr("sp_zn250table")));

  ASSERT_THAT(transaction.connect(), Succeeded());
  server.forget();
  request(DBI_LIST_TABLES);
  EXPECT_THAT(server.statements(), Not(Contains(HasSubstr("sp_zn250table"))));
}

TEST_F(PainterConnect, LeavesNoConnectionWithAFailure) {
  EXPECT_THAT(request(DBI_PAINTER_CONNECT, {.arg2 = 0}), Failed(rc::failure, HasSubstr(L"dialog request")));

  server.refuse_logins();
  EXPECT_THAT(run(), Failed(4002));
  EXPECT_TRUE(is_closed());

  server.accept_logins();
  // This statement fails after the login has been accepted, so a connection is already open and
  // the connect has to close it before it reports 701.
  server.on("select @@langid").fails(701, "no memory");
  EXPECT_THAT(run(), Failed(701, L"no memory"));
  EXPECT_TRUE(is_closed());
}

TEST_F(PainterConnect, PromptsWithTheProposedValues) {
  asked.Mode = ConnectMode::prompt;
  transaction.set(&TransactionBlock::DBParmText, L"appname='Ledger',host='desk'");
  expect_dialog(*this, [](DialogUser login) {
    EXPECT_TRUE(login.has_focus(IDC_SERVER_NAME));
    EXPECT_EQ(login.text(IDC_APPLICATION_NAME), L"Ledger");
    // The emptied host name has to arrive in two places: the login goes out with an empty host,
    // and host='desk' disappears from DBParmText while appname stays.
    login.type(IDC_HOST_NAME, L"");
    login.click(IDOK);
  });
  expect_dialog(*this, [](DialogUser database) {
    EXPECT_THAT(database.items(IDC_DATABASE_CHOICES), ElementsAre(L"Archive", L"locked", L"shop"));
    // OK works without a choice, because shop, the profile's database, is already proposed in the
    // list.
    database.click(IDOK);
  });
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(server.logins(),
              ElementsAre(testing::FieldsAre("ASE2", "proposed", "guess", "Ledger", "", _, _, _)));
  EXPECT_THAT(steps(), ElementsAre("sp_databases", "use shop", "catalog", "procedures"));
  EXPECT_STREQ(block.DBParmText, L"appname='Ledger'");
}

TEST_F(PainterConnect, ProposesNothingAfterAnotherDbmsUnlessItPrompts) {
  TransactionBlock previous{};
  asked.Previous = &previous;
  // Without a password the login dialog opens even if Mode does not ask for it, so the cases with
  // a mode of {} can look at its fields too.
  transaction.set(&TransactionBlock::LoginPassword, L"");
  // The DBMS name is compared without regard to case, so "tav" counts as this driver and ASE2 is
  // proposed. After "XYZ" the server name stays empty, unless the mode is prompt, where ASE2 is
  // proposed again.
  const struct {
    const wchar_t* dbms;
    ConnectMode mode;
    const wchar_t* server_name;
  } cases[] = {{L"tav", {}, L"ASE2"}, {L"XYZ", {}, L""}, {L"XYZ", ConnectMode::prompt, L"ASE2"}};
  for (const auto& [dbms, mode, server_name] : cases) {
    wcscpy(previous.DbmsName, dbms);
    asked.Mode = mode;
    expect_dialog(*this, [&](DialogUser login) {
      EXPECT_EQ(login.text(IDC_SERVER_NAME), server_name);
      login.click(IDCANCEL);
    });
    EXPECT_THAT(run(), Failed(rc::failure, L""));
    EXPECT_TRUE(is_closed());
  }
}

TEST_F(PainterConnect, TakesTheSessionNamesOfAPreviousTransactionOfThisDriverOnly) {
  TestTransaction previous{driver.entry()};
  ASSERT_THAT(previous.connect(L"host='desk'"), Succeeded());
  asked.Previous = &previous.block;
  asked.Mode = ConnectMode::prompt;
  // open_dialog starts the dialog procedure directly and not through a request, so the argument
  // that request() would have passed has to be put into the block here.
  block.Arg2 = &asked;
  // The previous transaction stays connected with host='desk' in both rounds. Its DBMS name alone
  // changes, and that decides whether the host name is taken over.
  for (const auto& [dbms, host_name] : {std::pair{L"TAV", L"desk"}, {L"XYZ", L""}}) {
    previous.set_dbms(dbms);
    open_dialog(*this, IDD_CLIENT_LOGIN, "Tav5_LoginProc",
                [&](DialogUser login) { EXPECT_EQ(login.text(IDC_HOST_NAME), host_name); });
  }
}

TEST_F(PainterConnect, LetsTheUserCorrectTheLoginAndKeepsWhatWasTyped) {
  transaction.clear(&TransactionBlock::ServerName);
  TransactionBlock of_another_dbms{};
  asked.Previous = &of_another_dbms;
  const std::string longest(128, 'p');
  HWND login_dialog = nullptr;
  expect_dialog(*this, [&](DialogUser login) {
    // The window is remembered because both error boxes must belong to the login dialog and not to
    // the parent.
    login_dialog = login.window();
    login.click(IDOK);
    login.type(IDC_SERVER_NAME, L"ASE3");
    EXPECT_FALSE(login.is_enabled(IDOK));
    login.type(IDC_LOGIN_NAME, L"ann");
    // The quote has to stay inside the application name. If it ended the value, the rest would be
    // read as a host name; the login below expects the whole text as the name and an empty host.
    login.type(IDC_APPLICATION_NAME, L"x',host='evil");
    server.refuse_logins();
    login.click(IDOK);

    // The refused login leaves the dialog open with its fields as typed. The password alone is
    // entered now, and the second login still carries ASE3 and ann. Of the 140 letters, 128 are
    // sent.
    server.accept_logins();
    login.type(IDC_PASSWORD, std::wstring(140, L'p'));
    login.click(IDOK);
  });
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"Invalid server name entered.", L"Painter"),
                                         error_box(L"Login failed.", L"Painter")));
  EXPECT_THAT(windows.box_owners, ElementsAre(login_dialog, login_dialog));
  EXPECT_THAT(server.logins(),
              ElementsAre(_, testing::FieldsAre("ASE3", "ann", longest, "x',host='evil", "", _, _, _)));
}

// Typing stops at 128 characters in each text; a longer proposed text goes out whole, as it did unprompted.
TEST_F(PainterConnect, TakesAtMost128TypedCharactersOfEachText) {
  asked.Mode = ConnectMode::prompt;
  const std::wstring proposed(200, L's');
  asked.Server = proposed.c_str();
  expect_dialog(*this, [](DialogUser login) {
    for (const auto& [id, letter] : {std::pair{IDC_LOGIN_NAME, L'l'},
                                     {IDC_PASSWORD, L'p'},
                                     {IDC_APPLICATION_NAME, L'a'},
                                     {IDC_HOST_NAME, L'h'}}) {
      login.type(id, std::wstring(129, letter));
      EXPECT_EQ(login.text(id), std::wstring(128, letter));
    }
    // The edit stops inside a character; its first half is not sent.
    login.type(IDC_HOST_NAME, std::wstring(127, L'h') + L"\U0001F600");
    // 127 letters and the two UTF-16 units of the character make 129, one more than fits, so the
    // edit keeps the first unit alone. The login and DBParmText then get the 127 letters without
    // it.
    EXPECT_EQ(login.text(IDC_HOST_NAME), std::wstring(127, L'h') + L'\xD83D');
    login.click(IDOK);
  });
  expect_click(IDOK);
  EXPECT_THAT(run(), Succeeded());
  const auto longest = [](char letter) { return std::string(128, letter); };
  EXPECT_THAT(server.logins(),
              ElementsAre(testing::FieldsAre(std::string(200, 's'), longest('l'), longest('p'), longest('a'),
                                             std::string(127, 'h'), _, _, _)));
  EXPECT_EQ(std::wstring{block.ServerName}, proposed);
  EXPECT_EQ(std::wstring{block.DBParmText},
            L"appname='" + std::wstring(128, L'a') + L"',host='" + std::wstring(127, L'h') + L"'");
}

// OK is disabled then, but the command may come by other ways than the button.
TEST_F(PainterConnect, RefusesToConnectWithoutALoginId) {
  // Both sources of a login ID are emptied, the profile's and the proposed one. The server name is
  // still proposed, so the missing login is what keeps OK disabled.
  transaction.clear(&TransactionBlock::LoginId);
  asked.Login = nullptr;
  expect_dialog(*this, [](DialogUser login) {
    EXPECT_EQ(login.text(IDC_SERVER_NAME), L"ASE2");
    EXPECT_FALSE(login.is_enabled(IDOK));
    // The command goes to the window directly, past the disabled button. The dialog has to check
    // the login itself: it shows a box, stays open, and nothing reaches the server.
    SendMessageW(login.window(), WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(login.is_open());
    login.click(IDCANCEL);
  });
  EXPECT_THAT(run(), Failed(rc::failure, L""));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"Invalid login ID entered.", L"Painter")));
  EXPECT_THAT(server.logins(), IsEmpty());
}

TEST_F(PainterConnect, AsksForTheDatabaseThatTheProfileLacks) {
  transaction.clear(&TransactionBlock::DatabaseName);
  expect_dialog(*this, [](DialogUser dialog) {
    EXPECT_FALSE(dialog.is_enabled(IDOK));
    // The first choice is refused by the server. The box shows its message and the dialog stays
    // open for the second, which is the name that ends up in DatabaseName.
    for (const wchar_t* database : {L"locked", L"Archive"}) {
      dialog.choose(IDC_DATABASE_CHOICES, database);
      dialog.click(IDOK);
    }
  });
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("sp_databases", "use locked", "use Archive", "catalog", "procedures"));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"no access", L"Painter")));
  EXPECT_STREQ(block.DatabaseName, L"Archive");
}

TEST_F(PainterConnect, QuotesAChosenDatabaseThatLooksDelimited) {
  server.on("sp_databases").returns({{"[odd]"}});
  transaction.clear(&TransactionBlock::DatabaseName);
  expect_database_choice(L"[odd]");
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("sp_databases", "use \"[odd]\"", "catalog", "procedures"));
  EXPECT_STREQ(block.DatabaseName, L"[odd]");

  // Later statements go back to it as the server named it, until the host puts a name of its own there.
  server.forget();
  // The commit fails over once, and the new connection has to be put back into the chosen
  // database.
  server.on("commit tran").fails_over().once();
  request(DBI_LIST_GROUPS, {.arg2 = L"stock"});
  request(DBI_USE_DATABASE);
  request(DBI_COMMIT);
  // These are the same five characters as before, but now the host has written them, so its own
  // rule applies again and they go out without quotes.
  transaction.set(&TransactionBlock::DatabaseName, L"[odd]");
  request(DBI_LIST_GROUPS, {.arg2 = L"stock"});
  // The quoted name is sent three times: on the way back from stock, for DBI_USE_DATABASE, and
  // after the failover of the commit. The last way back from stock comes after the host's write
  // and sends "use [odd] ".
  EXPECT_THAT(server.statements(),
              ElementsAre("use stock ", "exec sp_helpgroup", "use \"[odd]\" ", "use \"[odd]\" ",
                          "commit tran", "use \"[odd]\" ", "use stock ", "exec sp_helpgroup", "use [odd] "));
}

// DatabaseName outlives the connection record, and so does what Change Database put there.
TEST_F(PainterConnect, GoesBackToAChosenDatabaseAsTheServerNamedItAfterAConnectAgain) {
  choose_odd_database();
  ASSERT_THAT(request(DBI_DISCONNECT), Succeeded());
  // No dialog is queued, since DatabaseName still holds a name. It is also still known as the
  // server's spelling, so it goes out quoted at once, without a read of the database list.
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("use \"[odd]\"", "catalog", "procedures"));

  ASSERT_THAT(request(DBI_DISCONNECT), Succeeded());
  ASSERT_THAT(transaction.connect(), Succeeded());
  server.forget();
  request(DBI_USE_DATABASE);
  EXPECT_THAT(server.statements(), ElementsAre("use \"[odd]\" "));
}

// Beside pending rows a long value is read on a second connection, which the host opens in DatabaseName.
TEST_F(PainterConnect, ReadsALongValueBesideRowsInTheDatabaseAsChosen) {
  choose_odd_database();
  server.on("select a from u").returns({{1}, {2}});
  server.on_prefix("select c ").returns({column::image("c")}, {{Bytes{9}}});
  // The two rows are not fetched, which keeps this connection busy during both reads below. The
  // DBI_CANCEL at the end drops them.
  ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select a from u", .arg1 = 1}), Succeeded());
  ZnPool* pool = create_pool();
  const struct {
    bool put_by_the_host;
    std::string use;
  } cases[] = {{false, "use \"[odd]\" "}, {true, "use [odd] "}};
  // Both rounds have the same text in DatabaseName. In the second the host has written it itself,
  // and the second connection is then opened with the name unquoted. Two rounds make the two
  // second transactions counted below.
  for (const auto& [put_by_the_host, use] : cases) {
    if (put_by_the_host) transaction.set(&TransactionBlock::DatabaseName, L"[odd]");
    server.forget();
    EXPECT_THAT(request(DBI_READ_BLOB, {.sql = L"from t where k = 1", .arg3 = L"c", .arg5 = pool}),
                Succeeded());
    EXPECT_THAT(server.statements(), Contains(use));
  }
  EXPECT_EQ(host().second_transactions.created, 2);
  destroy_pool(pool);
  EXPECT_THAT(request(DBI_CANCEL), Succeeded());
}

// A call names its database by the host's rule, which reads [odd] as odd, whatever was chosen.
TEST_F(PainterConnect, ReadsTheParametersOfACallWhereItsDatabaseNamesThem) {
  choose_odd_database();
  // This replaces the answer to the catalog probe, which begins with the same words. It has to
  // wait until choose_odd_database has connected, because that connect needs the fixture's five
  // ids.
  server.on_prefix("select object_id(").returns({{77}});
  server.on_containing("syscolumns").returns({{56, 4, nullptr, nullptr, "@a"}});
  // Unquoted, [odd] means the database odd, which is not the current one, so the columns are read
  // from that database's syscolumns. In quotes the name is that of the current database, and
  // syscolumns needs no prefix.
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"exec [odd]..p @a = 1 out", "[odd].dbo.syscolumns"}, {L"exec \"[odd]\"..p @a = 1 out", "syscolumns"}};
  for (const auto& [call, table] : cases) {
    server.forget();
    EXPECT_THAT(request(DBI_EXECUTE_IMMEDIATE, {.sql = call}), Succeeded());
    EXPECT_THAT(server.statements(), Contains("select type, length, prec, scale, name from " +
                                              std::string{table} + " where id = 77 "))
        << call;
  }
}

// Done of each dialog goes back to the profile's database by a statement of its own.
TEST_F(PainterConnect, MaintenanceGoesBackToTheChosenDatabaseAtDone) {
  choose_odd_database();
  const struct {
    int template_id;
    const char* procedure;
  } dialogs[] = {{IDD_MAINTAIN_GROUPS, "Tav7_GroupBoxProc"}, {IDD_MAINTAIN_USERS, "Tav7_UserBoxProc"}};
  for (const auto& [template_id, procedure] : dialogs) {
    server.forget();
    // Done arrives as IDCANCEL in both dialogs.
    open_dialog(*this, template_id, procedure, [](DialogUser dialog) { dialog.click(IDCANCEL); });
    EXPECT_EQ(server.statements().back(), "use \"[odd]\" ") << procedure;
  }
}

TEST_F(PainterConnect, ProposesTheFirstDatabaseOfTheProfilesNameInAnyCase) {
  server.on("sp_databases").returns({{"shop"}, {"SHOP"}, {"Shop"}});
  transaction.set(&TransactionBlock::DatabaseName, L"SHOP");
  transaction.set(&TransactionBlock::DBParmText, L"");
  asked.Mode = ConnectMode::prompt;
  expect_click(IDOK);
  expect_dialog(*this, [](DialogUser dialog) {
    const std::vector<std::wstring> items = dialog.items(IDC_DATABASE_CHOICES);
    ASSERT_THAT(items, SizeIs(3));
    // Guards the setup. If SHOP came first, an exact match and the first match in any case would
    // be the same line, and the next check would prove nothing.
    EXPECT_NE(items.front(), L"SHOP") << testing::PrintToString(items);
    EXPECT_THAT(dialog.selected(IDC_DATABASE_CHOICES), ElementsAre(items.front()));
    EXPECT_TRUE(dialog.is_enabled(IDOK));
    dialog.click(IDCANCEL);
  });
  run();
}

TEST_F(PainterConnect, OffersOnlyCancelWithoutADatabase) {
  // An empty list is not an error: the dialog opens with nothing to choose, no box appears, and
  // the cancel ends the connect with an empty message.
  server.on("sp_databases").returns({});
  transaction.clear(&TransactionBlock::DatabaseName);
  expect_dialog(*this, [](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_DATABASE_CHOICES), IsEmpty());
    EXPECT_FALSE(dialog.is_enabled(IDOK));
    dialog.click(IDCANCEL);
  });
  EXPECT_THAT(run(), Failed(rc::failure, L""));
  EXPECT_THAT(steps(), ElementsAre("sp_databases"));
  EXPECT_THAT(windows.boxes, IsEmpty());
  EXPECT_TRUE(is_closed());
}

// The dialog's modal loop runs the host's messages, and so its requests with this same block. None may take
// away the connection that the connect is still making; what does not touch it still runs.
TEST_F(PainterConnect, KeepsItsConnectionThroughTheHostsRequestsFromInsideItsDialog) {
  const std::wstring refusal =
      L"A request of this transaction is still running, so its connection cannot be ended or replaced now.";
  TestTransaction other{driver.entry()};
  // The other transaction has a live connection to offer, so DBI_SHARE_CONNECTION is refused
  // because of the running connect and not for want of something to share.
  ASSERT_THAT(other.connect(), Succeeded());
  std::array<int16_t, 12> capabilities{};
  const struct {
    Request code;
    Arguments arguments;
  } requests[] = {{DBI_DISCONNECT, {}},
                  {DBI_CONNECT, {}},
                  {DBI_PAINTER_CONNECT, {.arg2 = &asked}},
                  {DBI_SHARE_CONNECTION, {.arg2 = &other.block}},
                  {DBI_CAPABILITY_ARRAY, {.arg2 = capabilities.data()}}};
  for (const auto& [code, arguments] : requests) {
    SCOPED_TRACE(code);
    // Emptied for each round, as the database dialog, from which the request is sent, would not
    // open with a usable name there.
    transaction.clear(&TransactionBlock::DatabaseName);
    expect_dialog(*this, [&](DialogUser dialog) {
      // While the dialog is open the block already holds the record of the unfinished connection.
      // The request from inside must leave this very record in place; the cancel afterwards is
      // what closes it.
      const ConnectInfo* record = block.Connect;
      const testing::Matcher<Outcome> wanted =
          code == DBI_CAPABILITY_ARRAY ? Answered(1) : Failed(rc::failure, refusal);
      EXPECT_THAT(request(code, arguments), wanted);
      EXPECT_EQ(block.Connect, record);
      dialog.click(IDCANCEL);
    });
    server.forget();
    EXPECT_THAT(request(DBI_PAINTER_CONNECT, {.arg2 = &asked}), Failed(rc::failure));
    EXPECT_THAT(steps(), ElementsAre("sp_databases"));
    EXPECT_TRUE(is_closed());
  }
  EXPECT_THAT(other.request(DBI_DISCONNECT), Succeeded());
}

// The connect goes on as a painter's after a request from inside its dialog was refused.
TEST_F(PainterConnect, ChoosesADatabaseAfterARefusedRequestFromInsideItsDialog) {
  transaction.clear(&TransactionBlock::DatabaseName);
  expect_dialog(*this, [&](DialogUser dialog) {
    EXPECT_THAT(request(DBI_DISCONNECT), Failed(rc::failure));
    dialog.double_click(IDC_DATABASE_CHOICES, L"shop");
  });
  EXPECT_THAT(run(), Succeeded());
  // DBI_DISCONNECT went through the same block, so its code must have been replaced by the
  // painter's again at the end.
  EXPECT_EQ(block.RequestCode, DBI_PAINTER_CONNECT);
  EXPECT_THAT(steps(), ElementsAre("sp_databases", "use shop", "catalog", "procedures"));
}

TEST_F(PainterConnect, UsesTheChosenDatabaseAlsoUnderASecureProfile) {
  // The login profile names shop and the user picks Archive. The pick must win, and shop must not
  // be entered on the way.
  LoginProfile profile{.database = L"shop", .login = L"ann", .password = L"hidden", .server = L"ASE1"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = true;
  transaction.clear(&TransactionBlock::DatabaseName);
  expect_database_choice(L"Archive");
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("sp_databases", "use Archive", "catalog", "procedures"));
}

TEST_F(PainterConnect, FailsWithoutADatabaseUnlessTheServerIsAnOpenServer) {
  transaction.clear(&TransactionBlock::DatabaseName);
  expect_click(IDCANCEL);
  EXPECT_THAT(run(), Failed(rc::failure, L""));
  EXPECT_TRUE(is_closed());

  // No dialog is queued: when the list cannot be read there is nothing to choose from, and the
  // connect ends as it does after a cancel.
  server.on("sp_databases").fails(229, "denied").once();
  EXPECT_THAT(run(), Failed(rc::failure, L""));
  EXPECT_TRUE(is_closed());

  transaction.set(&TransactionBlock::DBParmText, L"OpenServer=1");
  // With OpenServer=1 the same cancel means going on without a database. The connect succeeds and
  // reads neither the catalog nor the procedures.
  expect_click(IDCANCEL);
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("sp_databases"));

  request(DBI_DISCONNECT);
  transaction.clear(&TransactionBlock::DBParmText);
  // A server that does not know this procedure gets by without the parameter: the database list is
  // not read, no dialog opens, and the catalog is still probed.
  server.on("sp_server_info 1").fails(176, "unknown");
  EXPECT_THAT(run(), Succeeded());
  EXPECT_THAT(steps(), ElementsAre("catalog"));
}

TEST_F(PainterConnect, OffersAnotherDatabaseWhenTheProfilesCannotBeUsed) {
  // The profile's spelling fails with one message and the list's spelling with another, so the
  // boxes tell the two attempts apart. The first comes before a dialog is open and belongs to the
  // parent, the second belongs to the dialog, and its text is also the outcome after the cancel.
  transaction.set(&TransactionBlock::DatabaseName, L"LOCKED");
  server.on_prefix("use LOCKED").fails(911, "unknown");
  HWND database_dialog = nullptr;
  expect_dialog(*this, [&](DialogUser dialog) {
    database_dialog = dialog.window();
    EXPECT_EQ(GetWindow(database_dialog, GW_OWNER), parent);
    dialog.click(IDOK);
    dialog.click(IDCANCEL);
  });
  EXPECT_THAT(run(), Failed(rc::failure, L"no access"));
  EXPECT_THAT(windows.boxes,
              ElementsAre(error_box(L"unknown", L"Painter"), error_box(L"no access", L"Painter")));
  EXPECT_THAT(windows.box_owners, ElementsAre(parent, database_dialog));
  EXPECT_TRUE(is_closed());

  expect_database_choice(L"shop");
  EXPECT_THAT(run(), Succeeded());
  // The second run begins with "use locked" and not "use LOCKED": the spelling from the list has
  // stayed in DatabaseName, although that database could not be entered.
  EXPECT_THAT(steps(), ElementsAre("use locked", "sp_databases", "use shop", "catalog"));
}

TEST_F(PainterConnect, DoesWithoutACatalogThatCannotBeCreated) {
  server.on_prefix(catalog_probe).returns({{0, 2, 3, 4, 5}});
  server.on_prefix("create table").fails(10331, "denied");
  for (const wchar_t* database : {L"shop", L""}) {
    transaction.set(&TransactionBlock::DatabaseName, database);
    HWND owner = parent;  // unless the database dialog asks for the catalog
    // An empty name brings up the database dialog, and the catalog is then asked for while it is
    // open. The boxes must belong to that dialog, whose window is known only once the handler
    // runs.
    if (!*database) {
      expect_dialog(*this, [&](DialogUser dialog) {
        owner = dialog.window();
        dialog.double_click(IDC_DATABASE_CHOICES, L"shop");
      });
    }
    // The round before has set this flag, and with it set the catalog would not be probed again.
    block.CatalogUnavailable = false;
    windows.boxes.clear();
    windows.box_owners.clear();

    // The missing catalog is reported in the boxes alone. The connect succeeds with an empty
    // message and still reads the procedures.
    EXPECT_THAT(run(), AllOf(Succeeded(), Field(&Outcome::text, L"")));
    EXPECT_THAT(windows.boxes,
                ElementsAre(error_box(L"denied", L"Extend ZN Catalog"),
                            error_box(L"Catalog tables could not be created and are not available for use.",
                                      L"Painter")));
    EXPECT_THAT(windows.box_owners, ElementsAre(owner, owner));
    EXPECT_TRUE(block.CatalogUnavailable);
    EXPECT_THAT(steps(), Contains("procedures"));
    request(DBI_DISCONNECT);
  }
}

}  // namespace
}  // namespace tav
