/*
 * Tests the dialogs that maintain the groups and users of a database. A shared fixture scripts the
 * server's databases, groups, users and free logins. Each test opens a dialog with a function that
 * plays its user, and afterwards compares the statements, error boxes and return code. Dialogs
 * that open from a dialog are announced with expect_dialog before the click that opens them. Much
 * of the checking concerns which database the connection is in, because the dialog switches it and
 * must restore it on closing.
 */
#include "command/connect_info.h"
#include "tests/admin/dialog_user.h"
#include "tests/admin/long_names.h"

namespace tav {
namespace {

// These texts must match what is sent to the letter, including the trailing blanks and the double
// blank before the inner select.
const std::string list_groups = "exec sp_helpgroup", list_users = "exec sp_helpuser ";
const std::string list_free_logins =
    "select m.name from master.dbo.syslogins m where m.suid not in  (select sysusers.suid from sysusers) ";

class DatabaseAccounts : public Connected {
 protected:
  void SetUp() override {
    Connected::SetUp();
    // The current user matters to the groups dialog, which leaves it out of a group's members.
    transaction.set(&TransactionBlock::UserName, L"me");
    // The third database is listed like the others but refuses entry, which gives the tests a
    // switch that fails.
    server.on("sp_databases").returns({{"shop"}, {"old stock"}, {"locked"}});
    server.on("use locked ").fails(10351, "no access");
    server.on(list_groups).returns({{"sales  "}, {"public"}, {"admins"}, {"o'clock"}});
    // The rows differ on purpose: dbo and the current user share admins, guest is in a group whose
    // name only begins with admins, and bob's name and group carry blanks that must be trimmed for
    // him to count as a member of sales.
    server.on(list_users)
        .returns({{"dbo", 1, "admins", "sa"},
                  {"me", 2, "admins", "tester"},
                  {"guest", 3, "admins2", nullptr},
                  {"bob  ", 4, "sales  ", "robert"},
                  {"ann", 5, "sales", "ann"}});
    server.on(list_free_logins).returns({{"a_login_of_twenty_ch"}, {"carl"}});
  }

  // The statements that changed accounts.
  std::vector<std::string> changes() {
    // The account procedures are sent bare and the list queries start with "exec", so the prefix
    // tells them apart. Only sp_databases shares the prefix without changing anything.
    std::vector<std::string> sent = server.statements();
    std::erase_if(sent,
                  [](const std::string& sql) { return !sql.starts_with("sp_") || sql == "sp_databases"; });
    return sent;
  }
};

class MaintainGroups : public DatabaseAccounts {
 protected:
  void open(DialogWork work) { open_dialog(*this, IDD_MAINTAIN_GROUPS, "Tav7_GroupBoxProc", work); }

  const std::vector<int> buttons{IDC_NEW_GROUP, IDC_DELETE_GROUP};
};

TEST_F(MaintainGroups, VisitsTheChosenDatabaseUnlessTheServerIsAnOpenServer) {
  // Run twice, because the dialog must look the same to its user whether or not it can switch
  // databases.
  const auto visit = [&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_DATABASES), ElementsAre(L"locked", L"old stock", L"shop"));
    EXPECT_THAT(dialog.items(IDC_GROUPS), IsEmpty());
    // Until a database is chosen there is nowhere to create a group and nothing to delete.
    EXPECT_THAT(dialog.enabled_of(buttons), IsEmpty());
    dialog.choose(IDC_DATABASES, L"old stock");
    EXPECT_THAT(dialog.items(IDC_GROUPS), ElementsAre(L"admins", L"o'clock", L"public", L"sales"));
    dialog.click(IDCANCEL);
  };
  open(visit);
  // The users are read once on opening and again after the switch. Closing sends the final "use",
  // which restores the profile's database.
  EXPECT_THAT(server.statements(), ElementsAre("sp_databases", list_users, "use \"old stock\" ", list_groups,
                                               list_users, "use shop "));
  // On an open server both the switch and the way back fall away, while the lists are still read.
  connect(L"OpenServer=1");
  open(visit);
  EXPECT_THAT(server.statements(), ElementsAre("sp_databases", list_users, list_groups, list_users));
}

TEST_F(MaintainGroups, QuotesAListedDatabaseThatLooksDelimited) {
  server.on("sp_databases").returns({{"\"odd\""}});
  open([&](DialogUser dialog) { dialog.choose(IDC_DATABASES, L"\"odd\""); });
  // The quotes are part of the name. Each is doubled, and then the whole is quoted: "odd" becomes
  // """odd""".
  EXPECT_THAT(server.statements(), Contains("use \"\"\"odd\"\"\" "));
}

TEST_F(MaintainGroups, OffersToDeleteOnlyAGroupWithoutListedMembers) {
  // public cannot be deleted even when it is empty. admins can, although dbo and the current user
  // are in it, because neither is listed; guest must not appear there through its group admins2.
  const struct {
    const wchar_t* group;
    std::vector<std::wstring> members;
    bool deletable;
  } cases[] = {{L"o'clock", {}, true},
               {L"public", {}, false},
               {L"admins", {}, true},
               {L"sales", {L"ann", L"bob"}, false}};
  open([&](DialogUser dialog) {
    dialog.choose(IDC_DATABASES, L"shop");
    for (const auto& [group, members, deletable] : cases) {
      dialog.choose(IDC_GROUPS, group);
      EXPECT_EQ(dialog.items(IDC_USERS), members) << group;
      EXPECT_EQ(dialog.is_enabled(IDC_DELETE_GROUP), deletable) << group;
    }
    // The members are only shown: a click on one selects nothing.
    dialog.choose(IDC_USERS, L"ann");
    EXPECT_THAT(dialog.selected(IDC_USERS), IsEmpty());

    // Members of the earlier group would be misleading in another database, so the switch empties
    // their list.
    dialog.choose(IDC_DATABASES, L"old stock");
    EXPECT_THAT(dialog.items(IDC_USERS), IsEmpty());
  });
}

// The host's field holds 30 characters of the current user's name, which may be another user's whole name.
TEST_F(MaintainGroups, LeavesOutOfTheMembersTheCurrentUserByItsWholeName) {
  // At 40 characters the name is longer than the host's field, so a comparison with that field
  // would meet the wrong user.
  const std::string current(40, 'u');
  server.on("select USER_NAME()").returns({{current}});
  // This request has to run before the dialog opens, since it fetches the whole name from the
  // server.
  ASSERT_THAT(request(DBI_CURRENT_USER), Succeeded());
  // The second user bears exactly the first 30 characters of the current user's name.
  server.on(list_users)
      .returns({{current, 2, "admins", "tester"}, {current.substr(0, 30), 3, "sales", "ann"}});
  open([&](DialogUser dialog) {
    dialog.choose(IDC_DATABASES, L"shop");
    dialog.choose(IDC_GROUPS, L"admins");
    // The current user is recognised by all 40 characters and left out.
    EXPECT_THAT(dialog.items(IDC_USERS), IsEmpty());
    dialog.choose(IDC_GROUPS, L"sales");
    // The user with the short name is somebody else and has to stay visible.
    EXPECT_THAT(dialog.items(IDC_USERS), ElementsAre(std::wstring(30, L'u')));
  });
}

TEST_F(MaintainGroups, CreatesAndDropsGroups) {
  // The first attempt to create and the first to delete both fail, so each path is seen with an
  // error and then with a success.
  server.on("sp_addgroup 'sales'").fails(17240, "exists");
  server.on("sp_dropgroup 'admins'").fails(17334, "has members");
  const std::wstring widest(17, L'W');
  open([&](DialogUser dialog) {
    dialog.choose(IDC_DATABASES, L"old stock");
    dialog.choose(IDC_GROUPS, L"sales");
    // Announced before the click further down, because that click does not return until the inner
    // dialog has closed.
    expect_dialog(*this, [&](DialogUser create) {
      EXPECT_EQ(create.text(IDC_DATABASE_NAME), L"old stock");
      EXPECT_FALSE(create.is_enabled(IDOK));
      // The refused name leaves the dialog open for a second try. The next one has 18 characters,
      // of which the field takes 17, so the statement carries the W's without the x.
      for (const std::wstring& name : {std::wstring{L"sales"}, widest + L"x"}) {
        create.type(IDC_GROUP_NAME, name);
        create.click(IDOK);
      }
    });
    dialog.click(IDC_NEW_GROUP);
    // The new group is selected at once, and as it has no members it can also be deleted.
    EXPECT_THAT(dialog.selected(IDC_GROUPS), ElementsAre(widest));
    EXPECT_THAT(dialog.items(IDC_USERS), IsEmpty());
    EXPECT_EQ(dialog.enabled_of(buttons), buttons);

    // The server refuses to drop admins, so it stays in the list; o'clock goes, and its quote is
    // doubled in the statement.
    for (const wchar_t* group : {L"admins", L"o'clock"}) {
      dialog.choose(IDC_GROUPS, group);
      dialog.click(IDC_DELETE_GROUP);
    }
    EXPECT_THAT(dialog.items(IDC_GROUPS), ElementsAre(L"admins", L"public", L"sales", widest));
    // The dropped group was the selected one, so nothing is left for the button to act on.
    EXPECT_FALSE(dialog.is_enabled(IDC_DELETE_GROUP));
  });
  EXPECT_THAT(changes(), ElementsAre("sp_addgroup 'sales'", "sp_addgroup 'WWWWWWWWWWWWWWWWW'",
                                     "sp_dropgroup 'admins'", "sp_dropgroup 'o''clock'"));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"exists"), error_box(L"has members")));
}

TEST_F(MaintainGroups, NeverShowsADatabaseThatItCouldNotEnterAsTheChosenOne) {
  open([&](DialogUser dialog) {
    // No database was chosen before, so there is none to fall back to and the selection is
    // cleared.
    dialog.choose(IDC_DATABASES, L"locked");
    EXPECT_THAT(dialog.selected(IDC_DATABASES), IsEmpty());
    EXPECT_THAT(dialog.enabled_of(buttons), IsEmpty());

    dialog.choose(IDC_DATABASES, L"old stock");
    dialog.choose(IDC_GROUPS, L"admins");
    dialog.choose(IDC_DATABASES, L"locked");
    // This time the dialog falls back to the database where it still is. The selected group is
    // lost in the attempt, so only the button for a new one stays enabled.
    EXPECT_THAT(dialog.selected(IDC_DATABASES), ElementsAre(L"old stock"));
    EXPECT_THAT(dialog.enabled_of(buttons), ElementsAre(IDC_NEW_GROUP));
  });
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"no access"), error_box(L"no access")));
}

TEST_F(MaintainGroups, ReturnsToTheShownDatabaseWhenASwitchBreaksOff) {
  open([&](DialogUser dialog) {
    dialog.choose(IDC_DATABASES, L"shop");
    server.forget();
    // The statement goes out but its results break, so the dialog can't know in which database the
    // server is now.
    client.fail({.call = "ct_results"});
    dialog.choose(IDC_DATABASES, L"old stock");
    EXPECT_THAT(dialog.selected(IDC_DATABASES), ElementsAre(L"shop"));
  });
  // The return to shop settles the doubt. No list is read again after the broken switch.
  EXPECT_THAT(server.statements(), ElementsAre("use \"old stock\" ", "use shop "));
  EXPECT_THAT(windows.boxes, SizeIs(1));
}

// A warning left from before clears a failed send for the host, but the statement never ran: the dialog has
// not entered the database, and the way home is tried again.
TEST_F(MaintainGroups, KnowsThatAUseThatWasNeverSentNeverRan) {
  // With a warning waiting and no message from the failed call, the block's return code doesn't
  // tell that the statement was lost.
  const auto queue_warning_and_fail_the_next_send = [&](CS_INT warning) {
    leave_warning_queued(warning);
    client.fail({.call = "ct_send", .message = false});
  };
  for (const CS_INT warning : {4023, 11218}) {
    SCOPED_TRACE(warning);
    windows.boxes.clear();
    open([&](DialogUser dialog) {
      dialog.choose(IDC_DATABASES, L"shop");
      queue_warning_and_fail_the_next_send(warning);
      dialog.choose(IDC_DATABASES, L"old stock");
      EXPECT_THAT(dialog.selected(IDC_DATABASES), ElementsAre(L"shop"));
      // Neither the "use" nor a way back went out: a statement that was not sent changed nothing.
      EXPECT_THAT(server.statements(), IsEmpty());

      // The same failure now hits the restore on closing, which has to be sent a second time.
      queue_warning_and_fail_the_next_send(warning);
      dialog.click(IDCANCEL);
    });
    // The first attempt was lost before it reached the server, so only the repeated one is
    // recorded.
    EXPECT_THAT(server.statements(), ElementsAre("use shop "));
    EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"The database old stock could not be entered.")));
    // The failed switch was shown in a box; it must not remain as the outcome of the whole dialog.
    EXPECT_EQ(block.ReturnCode, 0);
  }
}

// The "use" went out, so the server may have switched: the dialog goes back, and the restore is tried again.
TEST_F(MaintainGroups, KnowsThatAUseWhoseResultsBrokeAfterALeftoverWarningMayNotHaveRun) {
  const auto queue_warning_and_break_the_next_results = [&] {
    leave_warning_queued(4023);
    client.fail({.call = "ct_results", .message = false});
  };
  open([&](DialogUser dialog) {
    dialog.choose(IDC_DATABASES, L"shop");
    queue_warning_and_break_the_next_results();
    dialog.choose(IDC_DATABASES, L"old stock");
    EXPECT_THAT(dialog.selected(IDC_DATABASES), ElementsAre(L"shop"));
    // In contrast to a failed send, the statement did reach the server, so it is recorded and
    // followed by the way back.
    EXPECT_THAT(server.statements(), ElementsAre("use \"old stock\" ", "use shop "));

    queue_warning_and_break_the_next_results();
    dialog.click(IDCANCEL);
  });
  // Both attempts to restore are recorded here, since the first was sent and only its results
  // broke.
  EXPECT_THAT(server.statements(), ElementsAre("use shop ", "use shop "));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"The database old stock could not be entered.")));
  EXPECT_EQ(block.ReturnCode, 0);
}

TEST_F(MaintainGroups, StaysInTheLastDatabaseWhenTheProfileHasNone) {
  // Without a database in the profile there is nowhere to return to.
  transaction.set(&TransactionBlock::DatabaseName, L"");
  open([&](DialogUser dialog) {
    for (const wchar_t* database : {L"shop", L"old stock"}) dialog.choose(IDC_DATABASES, database);
    dialog.click(IDCANCEL);
  });
  // The statements end with the lists of old stock, and no "use" follows the closing.
  EXPECT_THAT(server.statements(), ElementsAre("sp_databases", list_users, "use shop ", list_groups,
                                               list_users, "use \"old stock\" ", list_groups, list_users));
}

TEST_F(MaintainGroups, ShowsAFailedGroupListAlthoughTheUsersCouldBeRead) {
  // The users are read after the groups and succeed, which must not cover up this error.
  server.on(list_groups).fails(229, "denied");
  open([&](DialogUser dialog) {
    dialog.choose(IDC_DATABASES, L"shop");
    dialog.click(IDCANCEL);
  });
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"denied")));
  // The error also outlives the closing of the dialog and the return to the profile's database.
  EXPECT_EQ(block.ReturnCode, 229);
}

// Runs the users dialog. Most of its tests start in shop, so open_shop makes that choice before it
// hands the dialog to the test.
class MaintainUsers : public DatabaseAccounts {
 protected:
  void open(DialogWork work) { open_dialog(*this, IDD_MAINTAIN_USERS, "Tav7_UserBoxProc", work); }

  void open_shop(DialogWork work) {
    open([&](DialogUser dialog) {
      dialog.choose(IDC_DATABASES, L"shop");
      work(dialog);
    });
  }

  const std::vector<int> buttons{IDC_ADD_USER, IDC_CHANGE_GROUP, IDC_DELETE_USER};
};

TEST_F(MaintainUsers, ProtectsTheOwnerAndTheGuestFromDeletion) {
  open_shop([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_USERS), ElementsAre(L"ann", L"bob", L"dbo", L"guest", L"me"));
    // A user can be added without a selection; the other two buttons need one.
    EXPECT_THAT(dialog.enabled_of(buttons), ElementsAre(IDC_ADD_USER));
    for (const wchar_t* user : {L"dbo", L"guest"}) {
      // Choosing bob first enables all the buttons, so the check after it proves that the
      // protected user turns deletion off.
      dialog.choose(IDC_USERS, L"bob");
      EXPECT_EQ(dialog.text(IDC_GROUP_NAME), L"sales");
      EXPECT_EQ(dialog.enabled_of(buttons), buttons);
      dialog.choose(IDC_USERS, user);
      EXPECT_THAT(dialog.enabled_of(buttons), ElementsAre(IDC_ADD_USER, IDC_CHANGE_GROUP));
    }
    // The switch drops the selection, and with it the group shown and the buttons that depend on a
    // user.
    dialog.choose(IDC_DATABASES, L"old stock");
    EXPECT_EQ(dialog.text(IDC_GROUP_NAME), L"");
    EXPECT_THAT(dialog.enabled_of(buttons), ElementsAre(IDC_ADD_USER));
    dialog.click(IDCANCEL);
  });
  EXPECT_EQ(server.last_command().text, "use shop ");
}

TEST_F(MaintainUsers, OffersNoChangeAfterAFailedSwitchOrLoad) {
  open_shop([&](DialogUser dialog) {
    dialog.choose(IDC_USERS, L"bob");
    dialog.choose(IDC_DATABASES, L"locked");
    // The failed switch keeps the five users of shop on view, but no button may act while the
    // chosen name and the list disagree.
    EXPECT_THAT(dialog.items(IDC_USERS), SizeIs(5));
    EXPECT_THAT(dialog.enabled_of(buttons), IsEmpty());

    // Here the refused database stays selected, whereas the groups dialog goes back to the last
    // good one.
    EXPECT_THAT(dialog.selected(IDC_DATABASES), ElementsAre(L"locked"));
    // A user of the list is still one of the database where the dialog still is.
    dialog.choose(IDC_USERS, L"bob");
    expect_dialog(*this, [](DialogUser change) {
      // The inner dialog names shop, where the connection still is, and not the selected locked.
      EXPECT_EQ(change.text(IDC_DATABASE_NAME), L"shop");
      change.click(IDCANCEL);
    });
    dialog.click(IDC_CHANGE_GROUP);

    // Now the switch succeeds and the reading fails, so the users of shop must go: they don't
    // belong to old stock.
    server.on(list_users).fails(229, "denied");
    dialog.choose(IDC_DATABASES, L"old stock");
    EXPECT_THAT(dialog.items(IDC_USERS), IsEmpty());
    EXPECT_THAT(dialog.enabled_of(buttons), IsEmpty());
  });
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"no access"), error_box(L"denied")));
}

TEST_F(MaintainUsers, ListsNoDatabaseWhenTheListFailsOrThereIsNoConnection) {
  const auto look = [](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_DATABASES), IsEmpty());
    dialog.click(IDCANCEL);
  };
  // A row arrives before the error, but a list that broke off is not offered even in part.
  server.on("sp_databases").returns({{"shop"}}).fails(229, "denied");
  open(look);
  // The second opening runs without a connection and must end in an error box, not in a query.
  request(DBI_DISCONNECT);
  open(look);
  EXPECT_THAT(windows.boxes,
              ElementsAre(error_box(L"denied"), error_box(L"The request needs a connection.")));
}

TEST_F(MaintainUsers, AddsAUserUnderTheNameOfItsLogin) {
  server.on_prefix("sp_adduser 'carl'").fails(17330, "exists");
  open_shop([&](DialogUser dialog) {
    expect_dialog(*this, [](DialogUser create) {
      EXPECT_EQ(create.text(IDC_DATABASE_NAME), L"shop");
      // Without a login there is nobody to name, so both the name field and OK wait for the
      // choice.
      EXPECT_THAT(create.enabled_of({IDC_USER_NAME, IDOK}), IsEmpty());
      // Choosing a login proposes its name as the user name and moves the focus there. The add for
      // carl is refused, so the dialog stays open and the second login is tried.
      for (const wchar_t* login : {L"carl", L"a_login_of_twenty_ch"}) {
        create.choose(IDC_LOGINS, login);
        EXPECT_TRUE(create.has_focus(IDC_USER_NAME));
        create.click(IDOK);
      }
    });
    dialog.click(IDC_ADD_USER);
    EXPECT_THAT(dialog.selected(IDC_USERS), ElementsAre(L"a_login_of_twenty_ch"));
    // The group shown is public although the statement names none: a user added without a group
    // belongs to it.
    EXPECT_EQ(dialog.text(IDC_GROUP_NAME), L"public");
    EXPECT_EQ(dialog.enabled_of(buttons), buttons);
  });
  EXPECT_THAT(changes(), ElementsAre("sp_adduser 'carl', 'carl'",
                                     "sp_adduser 'a_login_of_twenty_ch', 'a_login_of_twenty_ch'"));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"exists")));
}

TEST_F(MaintainUsers, ProposesTheFirstGroupThatBeginsLikePublic) {
  // The proposal compares only the beginning, and without regard to case. PUBLIC counts as public
  // itself, so the statement names no group. publicity merely begins like it and has to be passed.
  // With no groups at all, neither the statement nor the dialog shows one.
  const struct {
    Rows groups;
    std::string added;
    std::wstring shown_group;
  } cases[] = {
      {{{"PUBLIC"}, {"sales"}}, "sp_adduser 'carl', 'carl'", L"PUBLIC"},
      {{{"sales"}, {"publicity"}}, "sp_adduser 'carl', 'carl', 'publicity'", L"publicity"},
      {{}, "sp_adduser 'carl', 'carl'", L""},
  };
  for (const auto& [groups, added, shown_group] : cases) {
    SCOPED_TRACE(added);
    server.on(list_groups).returns(groups);
    server.forget();
    open_shop([&](DialogUser dialog) {
      expect_dialog(*this, [](DialogUser create) {
        create.choose(IDC_LOGINS, L"carl");
        create.click(IDOK);
      });
      dialog.click(IDC_ADD_USER);
      EXPECT_EQ(dialog.text(IDC_GROUP_NAME), shown_group);
    });
    EXPECT_THAT(changes(), ElementsAre(added));
  }
}

TEST_F(MaintainUsers, DoesNotTakeANewUserForTheDroppedOneOfThatName) {
  // The refused drop keeps ann in the list, while bob disappears from it.
  server.on("sp_dropuser 'ann'").fails(17284, "owns objects");
  open_shop([&](DialogUser dialog) {
    for (const wchar_t* user : {L"ann", L"bob"}) {
      dialog.choose(IDC_USERS, user);
      dialog.click(IDC_DELETE_USER);
    }
    EXPECT_THAT(dialog.items(IDC_USERS), ElementsAre(L"ann", L"dbo", L"guest", L"me"));
    // After the drop no user is selected, so only adding remains possible.
    EXPECT_THAT(dialog.enabled_of(buttons), ElementsAre(IDC_ADD_USER));
    EXPECT_EQ(dialog.text(IDC_GROUP_NAME), L"");

    expect_dialog(*this, [](DialogUser create) {
      create.choose(IDC_LOGINS, L"carl");
      create.choose(IDC_GROUPS, L"o'clock");
      // Clearing the proposed name disables OK again, although a login is chosen.
      create.type(IDC_USER_NAME, L"");
      EXPECT_FALSE(create.is_enabled(IDOK));
      // The login carl takes over the name of the dropped user, in another group.
      create.type(IDC_USER_NAME, L"bob");
      create.click(IDOK);
    });
    dialog.click(IDC_ADD_USER);
    dialog.choose(IDC_USERS, L"bob");
    // The old bob was in sales. Seeing o'clock proves that the dialog kept nothing of him under
    // that name.
    EXPECT_EQ(dialog.text(IDC_GROUP_NAME), L"o'clock");
  });
  EXPECT_THAT(changes(),
              ElementsAre("sp_dropuser 'ann'", "sp_dropuser 'bob'", "sp_adduser 'carl', 'bob', 'o''clock'"));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"owns objects")));
}

TEST_F(MaintainUsers, DoesNotOpenChangeGroupWithoutAUser) {
  // The procedure is fetched and run directly, because the button that leads to it is disabled
  // while no user is selected.
  const auto procedure =
      find_export<std::remove_pointer_t<DLGPROC>>(driver.module(), "Tav7_ChangeGroupBoxProc");
  open_shop([&](DialogUser dialog) {
    EXPECT_EQ(
        DialogBoxParamW(driver.module(), MAKEINTRESOURCEW(IDD_CHANGE_GROUP), dialog.window(), procedure, 0),
        0);
  });
}

TEST_F(MaintainUsers, ChangesAUserByItsWholeName) {
  block.Connect->UTF8 = true;
  // 16 characters, which take 32 bytes in UTF-8.
  const std::string long_name = utf8_e_acutes(16);
  // The second user's name is the first 30 bytes of the other, or 15 characters. A name cut at
  // that length would change the wrong account.
  server.on(list_users)
      .returns({{long_name, 1, "sales", "ann"}, {long_name.substr(0, 30), 2, "sales", "bob"}});
  open_shop([&](DialogUser dialog) {
    dialog.choose(IDC_USERS, std::wstring(16, L'\xe9'));
    expect_dialog(*this, [](DialogUser change) {
      change.choose(IDC_GROUPS, L"admins");
      change.click(IDOK);
    });
    dialog.click(IDC_CHANGE_GROUP);
    // The deletion follows the group change on the same selection, so the whole name must survive
    // the inner dialog.
    dialog.click(IDC_DELETE_USER);
  });
  EXPECT_THAT(changes(),
              ElementsAre("sp_changegroup 'admins', '" + long_name + "'", "sp_dropuser '" + long_name + "'"));
}

TEST_F(MaintainUsers, NeverOffersThePresentGroupInAnyCase) {
  server.on(list_groups).returns({{"Sales"}, {"public"}, {"SALES"}});
  open_shop([&](DialogUser dialog) {
    dialog.choose(IDC_USERS, L"bob");
    expect_dialog(*this, [](DialogUser change) {
      EXPECT_THAT(change.items(IDC_GROUPS), SizeIs(2));
      EXPECT_THAT(change.items(IDC_GROUPS), Contains(L"public"));
    });
    dialog.click(IDC_CHANGE_GROUP);
  });
}

TEST_F(MaintainUsers, MovesAUserToOneOfTheOtherGroups) {
  // The move to admins is refused, which keeps the inner dialog open for the second choice.
  server.on_prefix("sp_changegroup 'admins'").fails(567, "not allowed");
  open_shop([&](DialogUser dialog) {
    dialog.choose(IDC_USERS, L"bob");
    expect_dialog(*this, [](DialogUser change) {
      EXPECT_EQ(change.text(IDC_DATABASE_NAME), L"shop");
      EXPECT_EQ(change.text(IDC_USER_NAME), L"bob");
      EXPECT_EQ(change.text(IDC_GROUP_NAME), L"sales");
      // The present group, sales, is missing from the offer, since moving there would change
      // nothing.
      EXPECT_THAT(change.items(IDC_GROUPS), ElementsAre(L"admins", L"o'clock", L"public"));
      // OK waits until a group has been chosen.
      EXPECT_FALSE(change.is_enabled(IDOK));
      for (const wchar_t* group : {L"admins", L"public"}) {
        change.choose(IDC_GROUPS, group);
        change.click(IDOK);
      }
    });
    dialog.click(IDC_CHANGE_GROUP);
    // The main dialog shows the group of the move that succeeded, without the user being chosen
    // again.
    EXPECT_EQ(dialog.text(IDC_GROUP_NAME), L"public");
  });
  EXPECT_THAT(changes(), ElementsAre("sp_changegroup 'admins', 'bob'", "sp_changegroup 'public', 'bob'"));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"not allowed")));
}

}  // namespace
}  // namespace tav
