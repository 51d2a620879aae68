#include "command/connect_info.h"
#include "host/dialog_request.h"
#include "tests/admin/dialog_user.h"
#include "tests/admin/long_names.h"
#include "tests/support/password_watch.h"

namespace tav {
namespace {

const ShownBox password_changed{L"Password was changed successfully. Please update current Database Profile.",
                                L"Password Changed", MB_ICONINFORMATION};
const std::wstring no_match = L"Your passwords do not match. Please try again.";

void enter_password(DialogUser dialog, std::wstring_view password) {
  dialog.type(IDC_PASSWORD, password);
  dialog.type(IDC_CONFIRMATION, password);
  dialog.click(IDOK);
}

class MaintainLogins : public Connected {
 protected:
  void SetUp() override {
    Connected::SetUp();
    server.on(list_logins).returns({{"tester"}, {"sa"}, {"o'hara"}, {"probe"}});
  }

  void open(DialogWork work) { open_dialog(*this, IDD_MAINTAIN_LOGINS, "Tav5_LoginBoxProc", work); }

  const std::string list_logins = "select name from master.dbo.syslogins ";
  const std::vector<int> buttons{IDC_DELETE_LOGIN, IDC_CHANGE_PASSWORD};
};

TEST_F(MaintainLogins, ProtectsTheSystemLoginsFromDeletion) {
  open([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_LOGINS), ElementsAre(L"o'hara", L"probe", L"sa", L"tester"));
    EXPECT_THAT(dialog.enabled_of(buttons), IsEmpty());
    for (const wchar_t* login : {L"sa", L"probe"}) {
      dialog.choose(IDC_LOGINS, L"tester");
      EXPECT_EQ(dialog.enabled_of(buttons), buttons);
      dialog.choose(IDC_LOGINS, login);
      EXPECT_THAT(dialog.enabled_of(buttons), ElementsAre(IDC_CHANGE_PASSWORD));
    }
    dialog.click(IDCANCEL);
    EXPECT_FALSE(dialog.is_open());
  });
}

TEST_F(MaintainLogins, RemovesALoginOnlyWhenTheServerDropsIt) {
  server.on_prefix("sp_droplogin").fails(17511, "in use").once();
  open([&](DialogUser dialog) {
    dialog.choose(IDC_LOGINS, L"o'hara");
    dialog.click(IDC_DELETE_LOGIN);
    EXPECT_THAT(dialog.selected(IDC_LOGINS), ElementsAre(L"o'hara"));
    EXPECT_THAT(windows.box_owners, ElementsAre(dialog.window()));

    dialog.click(IDC_DELETE_LOGIN);
    EXPECT_THAT(dialog.items(IDC_LOGINS), ElementsAre(L"probe", L"sa", L"tester"));
    EXPECT_THAT(dialog.enabled_of(buttons), IsEmpty());
  });
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"in use")));
  EXPECT_THAT(server.statements(),
              ElementsAre(list_logins, "sp_droplogin 'o''hara'", "sp_droplogin 'o''hara'"));
}

// Over UTF-8, each of the 255 bytes of a name that the server holds in a single-byte character set may
// arrive as three.
TEST_F(MaintainLogins, DropsALoginByItsWholeName) {
  block.Connect->UTF8 = true;
  for (const size_t length : {16, 150}) {
    const std::string long_name = utf8_e_acutes(length);
    server.on(list_logins).returns({{long_name}, {long_name.substr(0, 30)}});
    open([&](DialogUser dialog) {
      EXPECT_THAT(dialog.items(IDC_LOGINS),
                  testing::UnorderedElementsAre(std::wstring(length, L'\xe9'), std::wstring(15, L'\xe9')));
      dialog.choose(IDC_LOGINS, std::wstring(length, L'\xe9'));
      dialog.click(IDC_DELETE_LOGIN);
    });
    EXPECT_EQ(server.last_command().text, "sp_droplogin '" + long_name + "'");
  }
}

TEST_F(MaintainLogins, StaysOpenWithTheLoginsReadBeforeAFailure) {
  server.on(list_logins).returns({{"sa"}}).fails(229, "denied");
  open([&](DialogUser dialog) { EXPECT_THAT(dialog.items(IDC_LOGINS), ElementsAre(L"sa")); });
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"denied")));
}

TEST_F(MaintainLogins, CreatesLoginsWithAndWithoutAPassword) {
  server.on_prefix("sp_addlogin").fails(17262, "taken").once();
  open([&](DialogUser dialog) {
    expect_dialog(*this, [&](DialogUser create) {
      EXPECT_FALSE(create.is_enabled(IDOK));
      create.type(IDC_LOGIN_NAME, L"sa");
      create.click(IDOK);
      create.type(IDC_LOGIN_NAME, L"quartermaster_general");
      enter_password(create, L"longer than 17 characters");
      EXPECT_EQ(create.text(IDC_PASSWORD) + create.text(IDC_CONFIRMATION), L"");
      EXPECT_TRUE(create.has_focus(IDC_PASSWORD));
      enter_password(create, L"it's");
    });
    dialog.click(IDC_NEW_LOGIN);
    EXPECT_THAT(dialog.items(IDC_LOGINS), SizeIs(5));
    EXPECT_THAT(dialog.selected(IDC_LOGINS), ElementsAre(L"quartermaster_gen"));

    expect_dialog(*this, [](DialogUser change) { enter_password(change, L"it's"); });
    dialog.click(IDC_CHANGE_PASSWORD);
    dialog.click(IDC_DELETE_LOGIN);
  });
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"taken"), error_box(no_match)));
  EXPECT_THAT(server.statements(),
              ElementsAre(list_logins, "sp_addlogin 'sa'", "sp_addlogin 'quartermaster_gen', 'it''s'",
                          "sp_droplogin 'quartermaster_gen'"));
}

TEST_F(MaintainLogins, AuthorisesEachChangeWithTheConnectionsPresentPassword) {
  open([&](DialogUser dialog) {
    for (const std::wstring login : {L"sa", L"tester", L"probe"}) {
      dialog.choose(IDC_LOGINS, login);
      expect_dialog(*this, [&](DialogUser change) {
        EXPECT_EQ(change.text(IDC_LOGIN_NAME), login);
        enter_password(change, L"for " + login);
      });
      dialog.click(IDC_CHANGE_PASSWORD);
    }
  });
  EXPECT_THAT(server.statements(), ElementsAre(list_logins, "sp_password 'secret', 'for sa', 'sa'",
                                               "sp_password 'secret', 'for tester', 'tester'",
                                               "sp_password 'for tester', 'for probe', 'probe'"));
  EXPECT_STREQ(block.LoginPassword, L"for tester");
}

TEST_F(MaintainLogins, AuthorisesAChangeWithThePasswordOfASecureProfile) {
  LoginProfile profile{.login = L"ann", .password = L"vault", .server = L"ASE2"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  connect();
  open([&](DialogUser dialog) {
    dialog.choose(IDC_LOGINS, L"tester");
    expect_dialog(*this, [](DialogUser change) { enter_password(change, L"fresh"); });
    dialog.click(IDC_CHANGE_PASSWORD);
  });
  EXPECT_EQ(server.last_command().text, "sp_password 'vault', 'fresh', 'tester'");
  EXPECT_STREQ(block.LoginPassword, L"fresh");
}

TEST_F(MaintainLogins, KeepsItsStateWhileAnotherDialogComesAndGoes) {
  open([&](DialogUser first) {
    first.choose(IDC_LOGINS, L"o'hara");
    open([](DialogUser second) { second.choose(IDC_LOGINS, L"tester"); });
    first.click(IDC_DELETE_LOGIN);
  });
  EXPECT_EQ(server.last_command().text, "sp_droplogin 'o''hara'");
}

TEST_F(MaintainLogins, ShowsThatMemoryRanOutAndCarriesOn) {
  open([&](DialogUser dialog) {
    dialog.choose(IDC_LOGINS, L"tester");
    fail_allocation(global_allocator());
    dialog.click(IDC_DELETE_LOGIN);
    EXPECT_EQ(block.ReturnCode, rc::failure);
    dialog.click(IDC_DELETE_LOGIN);
  });
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"The driver ran out of memory.")));
  EXPECT_THAT(server.statements(), ElementsAre(list_logins, "sp_droplogin 'tester'"));
}

TEST_F(MaintainLogins, LeavesNoPasswordOfANewLoginInTheTraceOrInFreedMemory) {
  connect(L"Release='15',errtrace=1");
  const PasswordWatch watch{"hush hush"};
  open([&](DialogUser dialog) {
    expect_dialog(*this, [](DialogUser create) {
      create.type(IDC_LOGIN_NAME, L"dora");
      enter_password(create, L"hush hush");
    });
    dialog.click(IDC_NEW_LOGIN);
  });
  EXPECT_EQ(server.last_command().text, "sp_addlogin 'dora', 'hush hush'");
}

class ChangePassword : public Connected {
 protected:
  Outcome run(DialogWork work) {
    expect_dialog(*this, work);
    return request(DBI_CHANGE_PASSWORD_DIALOG, {.arg2 = 0});
  }
};

TEST_F(ChangePassword, AnswersACancelAfterARefusedRequestFromInsideItAsAPlainCancel) {
  expect_plain_cancel_after_refused_disconnect(*this, [&](DialogWork work) { return run(std::move(work)); });
}

TEST_F(ChangePassword, TellsAMissingPasswordFromAnEmptyOne) {
  const struct {
    const wchar_t* present;
    const wchar_t* typed;
    std::vector<std::string> statements;
  } cases[] = {
      {L"o'ld", L"n'ew", {"sp_password 'o''ld', 'n''ew', 'tester'"}},
      {L"old", L"", {"sp_password 'old', null, 'tester'"}},
      {L"", L"new", {"sp_password '', 'new', 'tester'"}},
      {nullptr, L"new", {"sp_password null, 'new', 'tester'"}},
      {L"same", L"same", {}},
  };
  for (const auto& [present, typed, statements] : cases) {
    transaction.clear(&TransactionBlock::LoginPassword);
    if (present) transaction.set(&TransactionBlock::LoginPassword, present);
    server.forget();
    windows.boxes.clear();

    EXPECT_THAT(run([&](DialogUser dialog) {
                  EXPECT_EQ(dialog.caption(), L"Change Password");
                  enter_password(dialog, typed);
                  EXPECT_FALSE(dialog.is_open());
                }),
                Succeeded());
    EXPECT_EQ(server.statements(), statements);
    EXPECT_EQ(windows.boxes, std::vector(statements.size(), password_changed));
    EXPECT_STREQ(block.LoginPassword, typed);
  }
}

TEST_F(ChangePassword, EndsWithTheLastRefusalWhenTheUserGivesUp) {
  server.on_prefix("sp_password").fails(10317, "too short");
  EXPECT_THAT(run([](DialogUser dialog) {
                enter_password(dialog, std::wstring(31, L'x'));
                enter_password(dialog, L"x");
                dialog.click(IDCANCEL);
              }),
              Failed(10317, L"too short"));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(no_match, L"Error Changing Password"),
                                         error_box(L"too short", L"Error Changing Password")));
  EXPECT_THAT(server.statements(), SizeIs(1));
  EXPECT_STREQ(block.LoginPassword, L"secret");
}

TEST_F(ChangePassword, LeavesNoPasswordInTheTraceOrInFreedMemory) {
  connect(L"Release='15',errtrace=1");
  const PasswordWatch watch{"secret", "a new password"};
  EXPECT_THAT(run([](DialogUser dialog) { enter_password(dialog, L"a new password"); }), Succeeded());
}

// From the menu, under a secure profile, the login is the one that connected.
TEST_F(ChangePassword, IsThatOfTheLoginOfASecureProfile) {
  LoginProfile profile{.login = L"ann", .password = L"vault", .server = L"ASE2"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  connect();
  EXPECT_THAT(run([](DialogUser dialog) {
                EXPECT_EQ(dialog.text(IDC_LOGIN_NAME), L"ann");
                enter_password(dialog, L"fresh");
              }),
              Succeeded());
  EXPECT_THAT(server.statements(), ElementsAre("sp_password 'vault', 'fresh', 'ann'"));
  EXPECT_STREQ(block.LoginId, L"tester");
  EXPECT_STREQ(block.LoginPassword, L"secret");
}

// A block that shares the connection never logs in: the login that connected is its owner's.
TEST_F(ChangePassword, IsThatOfTheOwnersLoginForABlockThatSharesTheConnection) {
  LoginProfile profile{.login = L"ann", .password = L"vault", .server = L"ASE2"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  connect();
  TestTransaction sharer{driver.entry()};
  sharer.block.LoginProfile = &profile;
  sharer.block.UseLoginProfile = 1;
  ASSERT_THAT(sharer.share_connection(block), Succeeded());
  expect_dialog(*this, [](DialogUser dialog) {
    EXPECT_EQ(dialog.text(IDC_LOGIN_NAME), L"ann");
    enter_password(dialog, L"fresh");
  });
  EXPECT_THAT(sharer.request(DBI_CHANGE_PASSWORD_DIALOG, {.arg2 = 0}), Succeeded());
  EXPECT_THAT(server.statements(), ElementsAre("sp_password 'vault', 'fresh', 'ann'"));
}

class ExpiredPassword : public Loaded {
 protected:
  void SetUp() override { server.accept_logins({{4022, 14, "expired"}}); }
};

TEST_F(ExpiredPassword, IsChangedInTheMiddleOfTheConnect) {
  expect_dialog(*this, [](DialogUser dialog) {
    EXPECT_EQ(dialog.caption(), L"Password Has Expired");
    enter_password(dialog, L"fresh");
  });
  EXPECT_THAT(transaction.connect(L"PWDialog=1"), Succeeded());
  EXPECT_EQ(server.statements().at(0), "sp_password 'secret', 'fresh', 'tester'");
  EXPECT_STREQ(block.LoginPassword, L"fresh");
}

// The connect holds its record while the dialog's modal loop runs the host's messages.
TEST_F(ExpiredPassword, KeepsTheConnectThroughADisconnectFromInsideItsDialog) {
  expect_dialog(*this, [&](DialogUser dialog) {
    const ConnectInfo* record = block.Connect;
    EXPECT_THAT(request(DBI_DISCONNECT),
                Failed(rc::failure,
                       L"A request of this transaction is still running, so its connection "
                       L"cannot be ended or replaced now."));
    EXPECT_EQ(block.Connect, record);
    enter_password(dialog, L"fresh");
  });
  EXPECT_THAT(transaction.connect(L"PWDialog=1"), Succeeded());
  EXPECT_EQ(server.statements().at(0), "sp_password 'secret', 'fresh', 'tester'");
  EXPECT_EQ(block.RequestCode, DBI_CONNECT);
}

TEST_F(ExpiredPassword, IsThatOfTheLoginOfASecureProfile) {
  LoginProfile profile{.login = L"ann", .password = L"vault", .server = L"ASE2"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  expect_dialog(*this, [](DialogUser dialog) {
    EXPECT_EQ(dialog.text(IDC_LOGIN_NAME), L"ann");
    enter_password(dialog, L"fresh");
  });
  EXPECT_THAT(transaction.connect(L"PWDialog=1"), Succeeded());
  EXPECT_EQ(server.statements().at(0), "sp_password 'vault', 'fresh', 'ann'");
  EXPECT_STREQ(block.LoginPassword, L"secret");
}

// The login of a secure profile is wiped as its password is, wherever the connection holds it.
TEST_F(ExpiredPassword, LeavesNoCopyOfTheLoginOfASecureProfileInFreedMemory) {
  LoginProfile profile{.login = L"annabel-of-the-profile", .password = L"vault", .server = L"ASE2"};
  block.LoginProfile = &profile;
  block.UseLoginProfile = 1;
  const PasswordWatch watch{"annabel-of-the-profile"};
  expect_dialog(*this, [](DialogUser dialog) { enter_password(dialog, L"fresh"); });
  ASSERT_THAT(transaction.connect(L"PWDialog=1"), Succeeded());
  expect_dialog(*this, [](DialogUser dialog) { enter_password(dialog, L"fresher"); });
  EXPECT_THAT(request(DBI_CHANGE_PASSWORD_DIALOG, {.arg2 = 0}), Succeeded());
  request(DBI_CURRENT_USER);  // the server names no user, and the login stands in
  EXPECT_STREQ(block.UserName, L"annabel-of-the-profile");
  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
}

TEST_F(ExpiredPassword, DoesNotCostTheDateOrderWhenTheFirstQueryMeetsIt) {
  server.accept_logins();
  server.on("select @@langid").fails(7742, "expired").once();
  server.on_prefix("select dateformat").returns({{"dmy"}});
  expect_dialog(*this, [](DialogUser dialog) { enter_password(dialog, L"fresh"); });
  ASSERT_THAT(transaction.connect(L"PWDialog=1"), Succeeded());

  const ZnDateTime christmas{0, 124, 11, 25, ZnDateTime::no_time, 0, 0, {}};
  EXPECT_STREQ(request(DBI_DATETIME_LITERAL, {.arg2 = &christmas}).result.text(), L"'25-12-2024'");
}

TEST_F(ExpiredPassword, IsOfferedToThePainterWithoutBeingAsked) {
  TavDialogRequest painter{};
  block.CatalogUnavailable = true;
  const struct {
    DialogWork work;
    testing::Matcher<Outcome> outcome;
    size_t password_changes;
  } cases[] = {
      {[](DialogUser dialog) { enter_password(dialog, L"fresh"); }, Succeeded(), 1},
      {[](DialogUser dialog) { dialog.click(IDCANCEL); }, Failed(4022, L"expired"), 0},
  };
  for (const auto& [work, outcome, password_changes] : cases) {
    transaction.set(&TransactionBlock::LoginPassword, L"secret");
    expect_dialog(*this, [&](DialogUser dialog) {
      EXPECT_EQ(dialog.caption(), L"Password Has Expired");
      work(dialog);
    });
    server.forget();
    EXPECT_THAT(request(DBI_PAINTER_CONNECT, {.arg2 = &painter}), outcome);
    EXPECT_THAT(server.statements(),
                Contains("sp_password 'secret', 'fresh', 'tester'").Times(password_changes));
    EXPECT_EQ(block.ConnectionHandle != nullptr, block.ReturnCode == 0);
    request(DBI_DISCONNECT);
  }
}

TEST_F(ExpiredPassword, FailsTheConnectWhenTheUserCancels) {
  expect_dialog(*this, [](DialogUser dialog) { dialog.click(IDCANCEL); });
  EXPECT_THAT(transaction.connect(L"PWDialog=1"), Failed(4022, L"expired"));
  EXPECT_EQ(block.ConnectionHandle, nullptr);
}

}  // namespace
}  // namespace tav
