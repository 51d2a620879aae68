/*
 * Works the dialogs of DBI_COMMAND_SECURITY_DIALOG and DBI_TABLE_SECURITY_DIALOG against scripted
 * answers and checks the grant, revoke and setuser statements that result. A shared base queues
 * one handler and sends the request; the handler runs inside the modal dialog, where it picks
 * grantees and tables, clicks, and reads the boxes. Two derived fixtures add the request code, the
 * first box and the server's rows. sent() and changes() use up the record of statements, so their
 * order in a test matters. A column dialog opens from a click, so its handler is queued just
 * before that click.
 */
#include "command/connect_info.h"
#include "tests/admin/dialog_user.h"
#include "tests/admin/long_names.h"

namespace tav {
namespace {

class SecurityDialogs : public Connected {
 protected:
  // The four privilege boxes of a dialog must have consecutive ids, as boxes() counts up from
  // first_box.
  SecurityDialogs(Request code, int first_box) : code_(code), first_box_(first_box) {}

  void SetUp() override {
    Connected::SetUp();
    transaction.set(&TransactionBlock::UserName, L"dbo");
    server.on("exec sp_helpgroup").returns({{"public"}, {"sales"}});
    // ann and o'"neil belong to sales, while bob and dbo have no group but public. The tests rely
    // on this for what a grantee gets through its group.
    server.on("exec sp_helpuser ")
        .returns({{"ann", 3, "sales"}, {"bob", 4, "public"}, {"dbo", 1, "public"}, {"o'\"neil", 5, "sales"}});
  }

  Outcome run(DialogWork work) {
    expect_dialog(*this, std::move(work));
    return request(code_, {.arg2 = 0});
  }

  // x for checked, - for unchecked and ? for indeterminate.
  std::string boxes(DialogUser dialog) const {
    std::string states;
    // BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE are 0, 1 and 2, so the state itself is the
    // index of its letter.
    for (int id = first_box_; id < first_box_ + 4; ++id) states += "-x?"[dialog.check_state(id)];
    return states;
  }

  // What the server has received since the last call, without the reads.
  std::vector<std::string> changes() {
    // The reads that are dropped below are used up as well: a later sent() does not bring them
    // back.
    std::vector<std::string> statements = sent();
    // Reads are recognised by how the text begins, so "grant select" and "revoke select" stay in
    // the result.
    std::erase_if(statements, [](const std::string& text) {
      return text.starts_with("select") || text.find("sp_help") != text.npos;
    });
    return statements;
  }

 private:
  Request code_;
  int first_box_;
};

class CommandsSecurity : public SecurityDialogs {
 protected:
  CommandsSecurity() : SecurityDialogs(DBI_COMMAND_SECURITY_DIALOG, IDC_CREATE_TABLE) {
    server.on_prefix("select user_id(").returns({{5}});
    // 40000 does not fit a signed 16-bit number, where it would turn into -25536. The queries have
    // to name it as 40000.
    server.on("select user_id('sales')").returns({{40000}});
  }

  ScriptedAnswer& protections() { return server.on_prefix("select uid, action"); }
};

TEST_F(CommandsSecurity, AnswersACancelAfterARefusedRequestFromInsideItAsAPlainCancel) {
  expect_plain_cancel_after_refused_disconnect(*this, [&](DialogWork work) { return run(std::move(work)); });
}

TEST_F(CommandsSecurity, AsksForTheIdsThatBearOnTheGrantee) {
  const std::string query =
      "select uid, action, protecttype from dbo.sysprotects where  action > 197 and (uid = 0 ";
  // public needs no lookup, since its id is 0. A group and a user whose group is public need one
  // id, their own. A member of another group needs two, the group's first. The quote in o'"neil is
  // doubled inside the SQL string.
  const std::pair<std::wstring, std::vector<std::string>> cases[] = {
      {L"public", {query + ") "}},
      {L"sales", {"select user_id('sales')", query + " or uid = 40000 ) "}},
      {L"  bob", {"select user_id('bob')", query + " or uid = 5 ) "}},
      {L"  o'\"neil",
       {"select user_id('sales')", "select user_id('o''\"neil')", query + " or uid = 40000  or uid = 5 ) "}},
  };
  const Outcome outcome = run([&](DialogUser dialog) {
    // A group is followed by its members, indented by two spaces. dbo is missing because UserName
    // makes it the current user.
    EXPECT_THAT(dialog.items(IDC_GRANTEES),
                ElementsAre(L"public", L"  bob", L"sales", L"  ann", L"  o'\"neil"));
    EXPECT_TRUE(dialog.has_focus(IDOK));
    // Without a grantee a click has no effect, and the boxes stay undetermined.
    dialog.click(IDC_CREATE_RULE);
    EXPECT_EQ(boxes(dialog), "????");
    sent();

    for (const auto& [line, statements] : cases) {
      dialog.choose(IDC_GRANTEES, line);
      EXPECT_EQ(sent(), statements);
      EXPECT_EQ(boxes(dialog), "----");
      dialog.click(IDC_CREATE_VIEW);
      // The list of grantees takes several choices, so choosing a line again takes it back. The
      // click on Create View goes with it: nothing is sent, then or at OK.
      dialog.choose(IDC_GRANTEES, line);
      EXPECT_EQ(boxes(dialog), "????");
    }
    dialog.click(IDOK);
    EXPECT_FALSE(dialog.is_open());
  });
  EXPECT_THAT(outcome, Succeeded());
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(CommandsSecurity, EachUpdateStartsFromWhatTheServerHolds) {
  // ann is 5, her group sales 40000 and public 0, and the closest row decides. For 198 her own
  // type 2 outweighs the grant to sales. For 207 the grant to sales outweighs type 2 of public.
  // 222 is granted to public and so to her. 233 belongs to none of the four boxes. That makes
  // "-xx-".
  protections().returns(
      {{5, 198, 2}, {40000, 198, 1}, {40000, 207, 0}, {0, 207, 2}, {0, 222, 1}, {5, 233, 1}});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"  ann");
    EXPECT_EQ(boxes(dialog), "-xx-");

    // The three clicks turn table and rule on and view off. What is granted goes out in one
    // statement, ahead of the revoke, and the unchanged procedure is not mentioned.
    for (const int id : {IDC_CREATE_RULE, IDC_CREATE_VIEW, IDC_CREATE_TABLE, IDC_APPLY_PRIVILEGES})
      dialog.click(id);
    EXPECT_THAT(changes(),
                ElementsAre("grant create table,create rule to ann", "revoke create view from ann"));

    // The rule box is still checked from the first update, so this click clears it and one revoke
    // follows. The state after an update is the new starting point, though the script still
    // answers with the old rows.
    for (const int id : {IDC_CREATE_RULE, IDC_APPLY_PRIVILEGES}) dialog.click(id);
    EXPECT_THAT(changes(), ElementsAre("revoke create rule from ann"));

    // Cancel drops the click on the procedure box without sending it.
    for (const int id : {IDC_CREATE_PROCEDURE, IDCANCEL}) dialog.click(id);
    EXPECT_FALSE(dialog.is_open());
  });
  EXPECT_THAT(changes(), IsEmpty());
}

TEST_F(CommandsSecurity, SeveralGranteesGetWhatIsCheckedAndLoseNothing) {
  protections().returns({{5, 207, 1}});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"  o'\"neil");
    // This click is lost when the second grantee is added: the boxes become undetermined, and no
    // grant of create rule goes out.
    dialog.click(IDC_CREATE_RULE);
    dialog.choose(IDC_GRANTEES, L"sales");
    // With several grantees a box goes from undetermined to checked, to unchecked and back. Five
    // clicks leave view unchecked, and still no revoke follows: in this dialog several grantees
    // are sent what is checked and nothing else.
    for (const char* expected : {"?x??", "?-??", "????", "?x??", "?-??"}) {
      dialog.click(IDC_CREATE_VIEW);
      EXPECT_EQ(boxes(dialog), expected);
    }
    dialog.click(IDC_CREATE_TABLE);
    dialog.choose(IDC_GRANTEES, L"public");
    dialog.click(IDOK);
  });
  // One statement goes to each grantee, in the order of the list and not in that of the choices.
  // The double quote in the last name is doubled inside its delimiters.
  EXPECT_THAT(changes(), ElementsAre("grant create table to public", "grant create table to sales",
                                     "grant create table to \"o'\"\"neil\""));
}

TEST_F(CommandsSecurity, AFailureIsShownAndKeepsTheDialogOpen) {
  server.on("select user_id('sales')").fails(229, "no read").once();
  server.on_prefix("grant").fails(4615, "no grant");
  const Outcome outcome = run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"  ann");
    // The group's id is read first. When that fails, neither the user's id nor the protections are
    // asked for, and the boxes stay undetermined.
    EXPECT_EQ(sent().back(), "select user_id('sales')");
    EXPECT_EQ(boxes(dialog), "????");
    dialog.click(IDOK);

    dialog.choose(IDC_GRANTEES, L"public");
    // The second OK does not send the refused grant again, as changes() lists it once. After
    // Cancel the request still answers with the grant's error.
    for (const int id : {IDC_CREATE_VIEW, IDOK, IDOK, IDCANCEL}) dialog.click(id);
  });
  EXPECT_THAT(changes(), ElementsAre("grant create view to public"));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"no read"), error_box(L"no grant")));
  EXPECT_THAT(outcome, Failed(4615, L"no grant"));
}

class TableSecurity : public SecurityDialogs {
 protected:
  TableSecurity() : SecurityDialogs(DBI_TABLE_SECURITY_DIALOG, IDC_DELETE_PRIVILEGE) {
    tables().returns(table_rows);
    columns().returns(column_rows);
  }

  ScriptedAnswer& tables() { return server.on_prefix("select o.name, o.id"); }
  ScriptedAnswer& columns() { return server.on_prefix("select c.colid"); }

  // One row of sp_helprotect: grantor, grantee, type, action, object and column. "All" stands for
  // the whole table, and a column's name limits the row to that column.
  static Row protection(const char* grantee, const char* type, const char* action,
                        const char* column = "All") {
    return {"dbo", grantee, type, action, "orders", column};
  }
  static Row column_row(int id, const char* name) { return {id, 0, 56, 4, name, 7, 0, 0, nullptr, 0}; }

  // The dialog lists three of these: sysusers, of type S, and zncattbl are left out. bob.old is a
  // table of dbo's with a dot in its name, and in the list it looks just like a table old of
  // bob's.
  const Rows table_rows{{"orders", 11, "U", 1, "dbo"},
                        {"sysusers", 10, "S", 1, "dbo"},
                        {"notes", 12, "V", 3, "ann"},
                        {"zncattbl", 13, "U", 1, "dbo"},
                        {"bob.old", 14, "U", 1, "dbo"}};
  const Rows column_rows{column_row(1, "id"), column_row(2, "unit price"), column_row(3, "code")};
};

TEST_F(TableSecurity, ControlsFollowTheSelection) {
  server.on("sp_helprotect")
      .returns({protection("sales", "Grant", "Insert"), protection("ann", "Grant", "Update", "code")});
  const std::vector<int> dependent{IDC_TABLES, IDC_SELECT_COLUMNS, IDC_UPDATE_COLUMNS};
  run([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_TABLES), ElementsAre(L"ann.notes", L"bob.old", L"orders"));
    EXPECT_THAT(dialog.enabled_of(dependent), IsEmpty());

    dialog.choose(IDC_GRANTEES, L"  ann");
    // A grantee alone is not enough: until a table is chosen too, the click has no effect.
    dialog.click(IDC_DELETE_PRIVILEGE);
    EXPECT_THAT(dialog.enabled_of(dependent), ElementsAre(IDC_TABLES));
    EXPECT_EQ(boxes(dialog), "????");

    dialog.choose(IDC_TABLES, L"orders");
    // The list shows orders without an owner, but the server is asked about dbo.orders.
    EXPECT_THAT(server.last_command().parameter_values(), ElementsAre("dbo.orders"));
    EXPECT_EQ(dialog.enabled_of(dependent), dependent);
    // ann has insert through her group sales. Her update covers the column code alone, and that is
    // enough to check the box.
    EXPECT_EQ(boxes(dialog), "-x-x");
    sent();

    dialog.click(IDC_DELETE_PRIVILEGE);
    // Choosing the table that is already chosen keeps the pending click on delete and sends
    // nothing.
    dialog.choose(IDC_TABLES, L"orders");
    EXPECT_EQ(boxes(dialog), "xx-x");
    // This adds sales beside ann, and the next line takes ann away again. The pending delete is
    // lost on the way, so sales alone shows its own insert.
    dialog.choose(IDC_GRANTEES, L"sales");
    EXPECT_EQ(boxes(dialog), "????");
    dialog.choose(IDC_GRANTEES, L"  ann");
    EXPECT_EQ(boxes(dialog), "-x--");

    dialog.click(IDC_DELETE_PRIVILEGE);
    // With the last grantee gone the table is deselected too and the dependent controls are
    // disabled.
    dialog.choose(IDC_GRANTEES, L"sales");
    EXPECT_THAT(dialog.enabled_of(dependent), IsEmpty());
    EXPECT_THAT(dialog.selected(IDC_TABLES), IsEmpty());
    EXPECT_EQ(boxes(dialog), "????");

    dialog.choose(IDC_GRANTEES, L"public");
    dialog.choose(IDC_TABLES, L"orders");
    dialog.click(IDOK);
    EXPECT_FALSE(dialog.is_open());
  });
  // What is left since the last sent() is two reads of privileges. None of the dropped clicks has
  // led to a change.
  EXPECT_THAT(sent(), ElementsAre("sp_helprotect", "sp_helprotect"));
}

TEST_F(TableSecurity, AnotherTableAppliesTheChangesToThePreviousOne) {
  server.on("sp_helprotect")
      .returns({protection("bob", "Grant", "Insert"), protection("bob", "Grant", "Update")});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"  bob");
    dialog.choose(IDC_TABLES, L"bob.old");
    // The loop relies on the consecutive ids of the boxes. bob holds insert and update, so one
    // click on each box grants delete and select and revokes the other two.
    for (int id = IDC_DELETE_PRIVILEGE; id <= IDC_UPDATE_PRIVILEGE; ++id) dialog.click(id);
    dialog.choose(IDC_TABLES, L"ann.notes");
    EXPECT_THAT(
        changes(),
        ElementsAre("grant delete on dbo.\"bob.old\" to bob", "revoke insert on dbo.\"bob.old\" from bob",
                    "grant select on dbo.\"bob.old\" to bob", "revoke update on dbo.\"bob.old\" from bob"));

    for (const int id : {IDC_DELETE_PRIVILEGE, IDOK}) dialog.click(id);
  });
  // insert and update are checked here as well, but unchanged, so delete alone is granted. The
  // table is ann's: dbo acts as ann for the grant, and the bare setuser ends that.
  EXPECT_THAT(changes(), ElementsAre("setuser \"ann\"", "grant delete on ann.notes to bob", "setuser"));
}

// Names from the server are never taken for names that are delimited already.
TEST_F(TableSecurity, QuotesEachNameThatIsNotRegular) {
  server.on("exec sp_helpgroup").returns({{"\"q\""}});
  tables().returns({{"bob.old", 14, "U", 1, "dbo"}, {"\"x\"", 15, "U", 1, "dbo"}});
  columns().returns({column_row(1, "id"), column_row(2, "\"c\"")});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"\"q\"");
    dialog.choose(IDC_TABLES, L"bob.old");
    EXPECT_THAT(server.last_command().parameter_values(), ElementsAre("dbo.\"bob.old\""));
    dialog.choose(IDC_TABLES, L"\"x\"");
    // Quotes that belong to the name are doubled inside the delimiters, so "x" is sent as """x""".
    EXPECT_THAT(server.last_command().parameter_values(), ElementsAre("dbo.\"\"\"x\"\"\""));
    dialog.click(IDC_DELETE_PRIVILEGE);
    expect_dialog(*this, [](DialogUser sub) {
      sub.choose(IDC_COLUMNS, L"\"c\"");
      sub.click(IDOK);
    });
    dialog.click(IDC_SELECT_COLUMNS);
    dialog.click(IDOK);
  });
  // When some of the columns are chosen, the others are revoked by name first and then the chosen
  // ones are granted.
  EXPECT_THAT(changes(), ElementsAre("grant delete on dbo.\"\"\"x\"\"\" to \"\"\"q\"\"\"",
                                     "revoke select on dbo.\"\"\"x\"\"\" (id) from \"\"\"q\"\"\"",
                                     "grant select on dbo.\"\"\"x\"\"\" (\"\"\"c\"\"\") to \"\"\"q\"\"\""));
}

// The host's records hold 30 characters of a name, which could name another table or column.
TEST_F(TableSecurity, NamesATableAndItsColumnsWhole) {
  const std::string table(40, 't'), column(40, 'c');
  tables().returns({{table, 16, "U", 1, "dbo"}});
  columns().returns({column_row(1, "id"), column_row(2, column.c_str())});
  // The list cuts the name at 30 characters. The table's id, 16, leads to the whole name and its
  // owner, and the privileges are then asked for under all 40 characters.
  server.on("select user_name(uid), name from sysobjects where id = 16").returns({{"dbo", table}});
  // The rows come in the reverse order: a whole name has to be matched to its column by colid, and
  // the dialog still shows id first.
  server.on("select colid, name from syscolumns where id = 16").returns({{2, column}, {1, "id"}});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, std::wstring(30, L't'));
    EXPECT_THAT(server.last_command().parameter_values(), ElementsAre("dbo." + table));
    expect_dialog(*this, [&](DialogUser sub) {
      EXPECT_THAT(sub.items(IDC_COLUMNS), ElementsAre(L"id", std::wstring(40, L'c')));
      sub.choose(IDC_COLUMNS, std::wstring(40, L'c'));
      sub.click(IDOK);
    });
    dialog.click(IDC_UPDATE_COLUMNS);
    dialog.click(IDOK);
  });
  EXPECT_THAT(changes(), ElementsAre("revoke update on dbo." + table + " (id) from sales",
                                     "grant update on dbo." + table + " (" + column + ") to sales"));
}

// Its grant is found, so that the next apply leaves it as it is.
TEST_F(TableSecurity, ReadsTheGrantOfAColumnWithALongName) {
  const std::string column(100, 'c');
  columns().returns({column_row(1, "id"), column_row(2, column.c_str())});
  // orders is short enough to be taken as it is, so the columns alone are looked up by the table's
  // id.
  server.on("select colid, name from syscolumns where id = 11").returns({{1, "id"}, {2, column}});
  server.on("sp_helprotect").returns({protection("sales", "Grant", "Select", column.c_str())});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, L"orders");
    EXPECT_EQ(boxes(dialog), "--x-");
    expect_dialog(*this, [&](DialogUser sub) {
      EXPECT_THAT(sub.selected(IDC_COLUMNS), ElementsAre(std::wstring(100, L'c')));
      // This selects the second of two columns beside the one that was granted already.
      sub.choose(IDC_COLUMNS, L"id");
      sub.click(IDOK);
    });
    dialog.click(IDC_SELECT_COLUMNS);
    dialog.click(IDOK);
  });
  // Now that both columns are chosen, the grant names the table without a column list, and no
  // revoke goes before it.
  EXPECT_THAT(changes(), ElementsAre("grant select on dbo.orders to sales"));
}

TEST_F(TableSecurity, TakesNoColumnThatMayBeCutAndIsNoLongerThere) {
  columns().returns({column_row(1, "id"), column_row(2, std::string(40, 'c').c_str())});
  // The second column's name fills the 30 characters, so it may be cut and is looked up. The
  // answer has no colid 2, and the table is then refused as a whole: the click on update below
  // sends nothing.
  server.on("select colid, name from syscolumns where id = 11").returns({{1, "id"}});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, L"orders");
    EXPECT_EQ(boxes(dialog), "????");
    dialog.click(IDC_UPDATE_PRIVILEGE);
    dialog.click(IDOK);
  });
  EXPECT_THAT(changes(), IsEmpty());
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"A column of the table is no longer in the database.")));
}

// A temporary table's id is one of tempdb, and may be another object's in the current database. A server that
// stores names in 30 bytes fills the name of each temporary table up to them.
TEST_F(TableSecurity, ReadsTheWholeNamesOfATemporaryTableOnlyInTempdb) {
  block.Connect->ShowTempTables = true;
  // The first name is exactly 30 characters long: 5 of "#work", 8 underscores and 17 digits. The
  // second has 56, of which the table list gets the first 30.
  const std::string column(40, 'c'), work = "#work________00000140012345678",
                                     long_name = "#a_long_temporary_name_that_goes_on____00000140012345678";
  server.on_prefix("select o.name, o.id, o.type, o.uid, user_name(o.uid) from  tempdb")
      .returns({{work, 20, "U", 2, "guest"},
                {long_name.substr(0, 30), 21, "U", 2, "guest"},
                {"#gone________00000140012345678", 22, "U", 2, "guest"}});
  columns().returns({column_row(1, "id"), column_row(2, column.c_str())});
  for (const auto& [id, name] : {std::pair{20, work}, std::pair{21, long_name}}) {
    server.on("select user_name(uid), name from tempdb..sysobjects where id = " + std::to_string(id))
        .returns({{"guest", name}});
    server.on("select colid, name from tempdb..syscolumns where id = " + std::to_string(id))
        .returns({{1, "id"}, {2, column}});
  }
  server.on("sp_helprotect").returns({protection("sales", "Grant", "Delete")});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    // The digits and the underscores before them are left out, both in the list and in the name
    // that the server is asked about.
    dialog.choose(IDC_TABLES, L"guest.#work");
    EXPECT_THAT(server.last_command().parameter_values(), ElementsAre("guest.#work"));
    EXPECT_EQ(boxes(dialog), "x---");
    expect_dialog(*this, [&](DialogUser sub) {
      EXPECT_THAT(sub.items(IDC_COLUMNS), ElementsAre(L"id", std::wstring(40, L'c')));
      sub.click(IDCANCEL);
    });
    dialog.click(IDC_SELECT_COLUMNS);
    // The list drops the last 17 of the 30 characters it has, so "#a_long_temporary_name_that_go"
    // is shown as "#a_long_tempo". The name for the server is made from all 56: without the 17
    // digits and 4 underscores, 35 remain.
    dialog.choose(IDC_TABLES, L"guest.#a_long_tempo");
    EXPECT_THAT(server.last_command().parameter_values(),
                ElementsAre("guest.#a_long_temporary_name_that_goes_on"));
    EXPECT_THAT(windows.boxes, IsEmpty());
    dialog.choose(IDC_TABLES, L"guest.#gone");
    EXPECT_EQ(boxes(dialog), "????");
  });
  // The lookups in tempdb read "from tempdb..syscolumns" and do not match this text. A match would
  // mean that a tempdb id was looked up in the current database.
  EXPECT_THAT(sent(), Not(Contains(HasSubstr("from syscolumns"))));
  EXPECT_THAT(sent(), Not(Contains(HasSubstr("from sysobjects"))));
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"The table is no longer in the database.")));
}

// An id names whatever holds it now: a dropped table may have left its id to another, and a dropped column
// renumbers those after it.
TEST_F(TableSecurity, TakesNoWholeNameOfAnotherObject) {
  const std::string table(40, 't'), column(40, 'c');
  tables().returns({{table, 16, "U", 1, "dbo"}});
  columns().returns({column_row(1, "id"), column_row(2, column.c_str())});
  const std::wstring table_gone = L"The table is no longer in the database.",
                     column_gone = L"A column of the table is no longer in the database.";
  const struct {
    Row object;
    Rows columns;
    const std::wstring& refusal;
  } cases[] = {
      {{"dbo", std::string(40, 'u')}, {{1, "id"}, {2, column}}, table_gone},
      {{"ann", table}, {{1, "id"}, {2, column}}, table_gone},
      {{"dbo", table}, {{1, "id"}, {2, std::string(40, 'd')}}, column_gone},
      {{"dbo", table}, {{1, "id"}}, column_gone},
  };
  for (const auto& [object, columns, refusal] : cases) {
    server.on("select user_name(uid), name from sysobjects where id = 16").returns({object});
    server.on("select colid, name from syscolumns where id = 16").returns(columns);
    run([&](DialogUser dialog) {
      dialog.choose(IDC_GRANTEES, L"sales");
      dialog.choose(IDC_TABLES, std::wstring(30, L't'));
      EXPECT_EQ(boxes(dialog), "????");
      // The refused table takes no changes: this click and the OK send nothing.
      dialog.click(IDC_DELETE_PRIVILEGE);
      dialog.click(IDOK);
    });
    EXPECT_THAT(changes(), IsEmpty());
    // The boxes pile up over the four rounds, so the last one belongs to this round.
    EXPECT_EQ(windows.boxes.back(), error_box(refusal));
  }
}

TEST_F(TableSecurity, FindsTheRowsOfAUserByItsWholeName) {
  block.Connect->UTF8 = true;
  // The name takes 32 bytes. Cut at 30 it would be fifteen letters, the row of sp_helprotect would
  // match nobody, and the delete box would stay empty.
  const std::string long_name = utf8_e_acutes(16);
  server.on("exec sp_helpuser ").returns({{long_name, 3, "sales"}});
  server.on("sp_helprotect").returns({protection(long_name.c_str(), "Grant", "Delete")});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"  " + std::wstring(16, L'\xe9'));
    dialog.choose(IDC_TABLES, L"orders");
    EXPECT_EQ(boxes(dialog), "x---");
  });
}

// The table list holds 30 bytes of an owner's name.
TEST_F(TableSecurity, ListsTheCurrentUsersTablesByTheirNamesAlone) {
  block.Connect->UTF8 = true;
  const std::string current = utf8_e_acutes(16);
  server.on("select USER_NAME()").returns({{current}});
  // The driver learns the current user's whole name from this request, so it has to come before
  // the dialog.
  ASSERT_THAT(request(DBI_CURRENT_USER), Succeeded());
  // The owner of orders has 32 bytes, two more than the list keeps. It must still be recognised as
  // the current user, or orders would be shown with an owner in front.
  tables().returns({{"orders", 11, "U", 1, current}, {"notes", 12, "U", 3, "ann"}});
  run([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_TABLES), ElementsAre(L"ann.notes", L"orders"));
  });
}

// The host's field holds 30 characters of the current user's name, which may be another user's whole name.
TEST_F(TableSecurity, LeavesOutTheCurrentUserByItsWholeName) {
  const std::string current(40, 'u');
  server.on("select USER_NAME()").returns({{current}});
  ASSERT_THAT(request(DBI_CURRENT_USER), Succeeded());
  // The second user's name is exactly what the 30 characters of the field show. The first run must
  // leave out the user of 40 letters and offer this one.
  server.on("exec sp_helpuser ").returns({{current, 3, "sales"}, {current.substr(0, 30), 4, "sales"}});
  const std::wstring whole = L"  " + std::wstring(40, L'u'), cut = L"  " + std::wstring(30, L'u');
  run([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_GRANTEES), ElementsAre(L"public", L"sales", cut));
  });

  // Once the host has put a name of its own there, or changed the one there, that name is the current user's.
  block.UserName[29] = L'v';
  run([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_GRANTEES), ElementsAre(L"public", L"sales", whole, cut));
  });
  // The field reads as it did after DBI_CURRENT_USER, but the host has written it. It now means
  // the user of 30 letters, who is left out, and the one of 40 is offered.
  transaction.set(&TransactionBlock::UserName, std::wstring(30, L'u'));
  run([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_GRANTEES), ElementsAre(L"public", L"sales", whole));
  });
}

// The host's field outlives the connection, and the whole name with it.
TEST_F(TableSecurity, LeavesOutTheCurrentUserByItsWholeNameAfterAConnectAgain) {
  const std::string current(40, 'u');
  server.on("select USER_NAME()").returns({{current}});
  ASSERT_THAT(request(DBI_CURRENT_USER), Succeeded());
  ASSERT_THAT(request(DBI_DISCONNECT), Succeeded());
  // The current user is not asked for again after this connect, so the whole name must still be
  // known from before it.
  connect();
  server.on("exec sp_helpuser ").returns({{current, 3, "sales"}, {current.substr(0, 30), 4, "sales"}});
  run([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_GRANTEES), ElementsAre(L"public", L"sales", L"  " + std::wstring(30, L'u')));
  });
}

TEST_F(TableSecurity, OnlyTheDatabaseOwnerActsAsAnotherUser) {
  transaction.set(&TransactionBlock::UserName, L"bob");
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    // For bob the table of dbo is listed with its owner. The grant goes out without a setuser
    // before or after it, although the table is not his.
    dialog.choose(IDC_TABLES, L"dbo.orders");
    for (const int id : {IDC_INSERT_PRIVILEGE, IDOK}) dialog.click(id);
  });
  EXPECT_THAT(changes(), ElementsAre("grant insert on dbo.orders to sales"));
}

TEST_F(TableSecurity, ATablesOwnerHoldsEverything) {
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"  ann");
    dialog.choose(IDC_TABLES, L"ann.notes");
    // ann owns notes, so the four boxes and the three columns are taken as granted without asking
    // sp_helprotect.
    EXPECT_EQ(boxes(dialog), "xxxx");
    expect_dialog(*this, [](DialogUser sub) { EXPECT_THAT(sub.selected(IDC_COLUMNS), SizeIs(3)); });
    dialog.click(IDC_UPDATE_COLUMNS);
  });
  EXPECT_THAT(sent(), Not(Contains("sp_helprotect")));
}

TEST_F(TableSecurity, WithSeveralGranteesTheColumnsFollowTheBox) {
  server.on("sp_helprotect").returns({protection("public", "Grant", "Select")});
  // One click checks the box and grants, two clear it and revoke, and three bring it back to
  // undetermined, which sends nothing. Unlike the command dialog, this one does revoke from
  // several grantees.
  const std::vector<std::string> after_clicks[] = {
      {"grant select on dbo.orders to bob", "grant select on dbo.orders to sales"},
      {"revoke select on dbo.orders from bob", "revoke select on dbo.orders from sales"},
      {},
  };
  for (size_t clicks = 1; const auto& expected : after_clicks) {
    run([&](DialogUser dialog) {
      dialog.choose(IDC_GRANTEES, L"sales");
      dialog.choose(IDC_TABLES, L"orders");
      dialog.choose(IDC_GRANTEES, L"  bob");
      for (size_t click = 0; click < clicks; ++click) dialog.click(IDC_SELECT_PRIVILEGE);
      // Choosing another table is what applies the clicks. The OK after it has nothing left to
      // send.
      dialog.choose(IDC_TABLES, L"bob.old");
      EXPECT_EQ(boxes(dialog), "????");
      dialog.click(IDOK);
    });
    EXPECT_EQ(changes(), expected) << clicks << " clicks";
    ++clicks;
  }
}

TEST_F(TableSecurity, ColumnsAreEditedInTheirOwnDialog) {
  server.on("sp_helprotect").returns({protection("sales", "Grant", "Update", "id")});
  run([&](DialogUser dialog) {
    // Queues the handler for the column dialog, opens it with the given button and returns the
    // main dialog's boxes as they are afterwards. The lines are toggled, so a column that was
    // selected on opening is taken out.
    const auto edit = [&](int button, const wchar_t* caption, std::vector<std::wstring> toggled, int answer) {
      expect_dialog(*this, [&](DialogUser sub) {
        EXPECT_EQ(sub.caption(), caption);
        EXPECT_EQ(sub.text(IDC_TABLE_OWNER) + L" " + sub.text(IDC_TABLE_NAME), L"dbo orders");
        EXPECT_THAT(sub.items(IDC_COLUMNS), ElementsAre(L"id", L"unit price", L"code"));
        for (const std::wstring& line : toggled) sub.choose(IDC_COLUMNS, line);
        sub.click(answer);
      });
      dialog.click(button);
      return boxes(dialog);
    };
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, L"orders");
    // Cancel drops the toggled id, so the select box stays unchecked. update is checked from the
    // start, through its one column.
    EXPECT_EQ(edit(IDC_SELECT_COLUMNS, L"Column Security - Select", {L"id"}, IDCANCEL), "---x");
    EXPECT_EQ(edit(IDC_SELECT_COLUMNS, L"Column Security - Select", {L"code", L"unit price"}, IDOK), "--xx");
    // Taking out the last column clears the box as well, and the revoke then names the whole
    // table.
    EXPECT_EQ(edit(IDC_UPDATE_COLUMNS, L"Column Security - Update", {L"id"}, IDOK), "--x-");
    dialog.click(IDOK);
  });
  // The columns follow the order of the table, "unit price" before code, although code was toggled
  // first.
  EXPECT_THAT(changes(), ElementsAre("revoke select on dbo.orders (id) from sales",
                                     "grant select on dbo.orders (\"unit price\", code) to sales",
                                     "revoke update on dbo.orders from sales"));
}

TEST_F(TableSecurity, TheFirstFailureEndsTheRunButNotTheWayBack) {
  const std::string become = "setuser \"ann\"", first = "grant delete on ann.notes to bob",
                    second = "grant delete on ann.notes to sales", back = "setuser";
  // Even a refused change to ann is followed by the bare setuser. A refused first grant keeps the
  // second from being sent, and a refused way back is an error too, after both grants have gone
  // out.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {become, {become, back}},
      {first, {become, first, back}},
      {back, {become, first, second, back}},
  };
  for (const auto& [refused, expected] : cases) {
    // The script matches whole statements: refusing setuser does not refuse setuser "ann".
    server.on(refused).fails(4604, "refused").once();
    const Outcome outcome = run([&](DialogUser dialog) {
      dialog.choose(IDC_GRANTEES, L"sales");
      dialog.choose(IDC_GRANTEES, L"  bob");
      dialog.choose(IDC_TABLES, L"ann.notes");
      // The refusal holds for one time, so a repeated grant would go through. The second OK sends
      // nothing, as changes() shows.
      for (const int id : {IDC_DELETE_PRIVILEGE, IDOK, IDOK, IDCANCEL}) dialog.click(id);
    });
    EXPECT_EQ(changes(), expected);
    EXPECT_THAT(outcome, Failed(4604, L"refused"));
    // Empties the list of boxes for the next case while it checks this one.
    EXPECT_THAT(std::exchange(windows.boxes, {}), ElementsAre(error_box(L"refused")));
  }
}

TEST_F(TableSecurity, FailedReadsAreShownAndNothingOfThemIsUsed) {
  // The read gives a row before it fails. That row must not be used: the click on select that
  // follows leads to no change.
  columns().returns({column_row(1, "id")}).fails(229, "no columns").once();
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, L"orders");
    dialog.click(IDC_SELECT_PRIVILEGE);

    server.on("sp_helprotect").returns({protection("sales", "Grant", "Insert")}).fails(17461, "no rows");
    dialog.choose(IDC_TABLES, L"bob.old");
    EXPECT_EQ(boxes(dialog), "????");
    dialog.click(IDOK);
    // With the privileges unknown after the failed read, OK sends nothing and leaves the dialog
    // open.
    EXPECT_TRUE(dialog.is_open());
  });
  EXPECT_THAT(changes(), IsEmpty());
  EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"no columns"), error_box(L"no rows")));
}

// Boxes that showed another table's privileges would grant those here.
TEST_F(TableSecurity, AfterAFailedReadAppliesOnlyWhatIsSetAfterIt) {
  server.on("sp_helprotect")
      .returns({protection("sales", "Grant", "Delete"), protection("sales", "Grant", "Insert")});
  run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, L"orders");
    EXPECT_EQ(boxes(dialog), "xx--");
    server.on("sp_helprotect").fails(17461, "no rows");
    dialog.choose(IDC_TABLES, L"ann.notes");
    EXPECT_EQ(boxes(dialog), "????");
    // From undetermined, one click checks update and two leave insert unchecked, which makes a
    // grant and a revoke. delete is not touched and is not sent, though it was checked for orders.
    for (const int id : {IDC_UPDATE_PRIVILEGE, IDC_INSERT_PRIVILEGE, IDC_INSERT_PRIVILEGE}) dialog.click(id);
    dialog.click(IDOK);
  });
  EXPECT_THAT(changes(), ElementsAre("setuser \"ann\"", "revoke insert on ann.notes from sales",
                                     "grant update on ann.notes to sales", "setuser"));
}

TEST_F(TableSecurity, AFailedTableListIsTheOutcomeOfTheRequest) {
  // The rows before the failure are not listed. The grantees are still offered, no box appears,
  // and the error is what the request answers after OK.
  tables().returns(table_rows).fails(229, "no tables");
  const Outcome outcome = run([&](DialogUser dialog) {
    EXPECT_THAT(dialog.items(IDC_TABLES), IsEmpty());
    EXPECT_THAT(dialog.items(IDC_GRANTEES), SizeIs(5));
    dialog.click(IDOK);
    EXPECT_FALSE(dialog.is_open());
  });
  EXPECT_THAT(outcome, Failed(229, L"no tables"));
  EXPECT_THAT(windows.boxes, IsEmpty());
}

TEST_F(TableSecurity, AFailedGranteeListIsShownAndOffersNobody) {
  const struct {
    std::string failing;
    Rows before_failure;
    std::vector<std::string> reads;
  } cases[] = {
      {"exec sp_helpgroup", {{"sales"}}, {"exec sp_helpgroup"}},
      {"exec sp_helpuser ", {{"ann", 3, "sales"}}, {"exec sp_helpgroup", "exec sp_helpuser "}},
  };
  for (const auto& [failing, before_failure, reads] : cases) {
    SCOPED_TRACE(failing);
    server.on(failing).returns(before_failure).fails(229, "denied").once();
    server.forget();
    windows.boxes.clear();
    const Outcome outcome = run([&](DialogUser dialog) {
      EXPECT_THAT(dialog.items(IDC_GRANTEES), IsEmpty());
      EXPECT_THAT(dialog.items(IDC_TABLES), SizeIs(3));
      dialog.click(IDCANCEL);
    });
    std::vector<std::string> sent_reads = sent();
    std::erase_if(sent_reads, [](const std::string& text) { return !text.starts_with("exec sp_help"); });
    EXPECT_EQ(sent_reads, reads);
    EXPECT_THAT(windows.boxes, ElementsAre(error_box(L"denied")));
    EXPECT_THAT(outcome, Failed(229, L"denied"));
  }
}

// A sharer's dialog runs on the owner's connection. The host's requests from inside it that would end or
// replace that connection are refused, whichever block sends them, and the dialog goes on reading.
TEST_F(TableSecurity, KeepsASharersConnectionThroughTheRequestsOfItsOtherBlocks) {
  TestTransaction sharer{driver.entry()};
  ASSERT_THAT(sharer.share_connection(block), Succeeded());
  sharer.set(&TransactionBlock::UserName, L"dbo");
  TestTransaction third{driver.entry()};
  server.on("sp_helprotect").returns({protection("sales", "Grant", "Insert")});
  const struct {
    TestTransaction& sender;
    Request code;
  } cases[] = {{transaction, DBI_DISCONNECT},
               {transaction, DBI_CONNECT},
               {transaction, DBI_PAINTER_CONNECT},
               {third, DBI_SHARE_CONNECTION}};
  for (const auto& [sender, code] : cases) {
    SCOPED_TRACE(code);
    const ConnectInfo* record = block.Connect;
    expect_dialog(*this, [&](DialogUser dialog) {
      // The third block is filled in as one that shares the connection would be, with the handle
      // and its owner, so the request is refused for the running dialog and not for missing
      // fields.
      if (code == DBI_SHARE_CONNECTION) {
        sender.block.ConnectionHandle = block.ConnectionHandle;
        sender.block.ConnectionOwner = &block;
      }
      EXPECT_THAT(sender.request(code, {.arg2 = code == DBI_SHARE_CONNECTION ? &block : nullptr}),
                  Failed(rc::failure,
                         L"A request of this transaction is still running, so its connection "
                         L"cannot be ended or replaced now."));
      // These choices read from the server after the refusal, on the connection that was kept. A
      // lost one would show in the answer of the request.
      dialog.choose(IDC_GRANTEES, L"sales");
      dialog.choose(IDC_TABLES, L"orders");
    });
    EXPECT_THAT(sharer.request(DBI_TABLE_SECURITY_DIALOG, {.arg2 = 0}), Answered(0));
    EXPECT_EQ(block.Connect, record);
    // The refused share must not leave the third block with a record of the connection.
    EXPECT_FALSE(third.block.Connect);
  }
  EXPECT_THAT(sharer.request(DBI_DISCONNECT), Succeeded());
}

// What a refused request from inside the dialog sets in the block for itself is not left to the dialog's own.
TEST_F(TableSecurity, KeepsItsOwnRequestThroughARefusedRequestFromInsideIt) {
  server.on("sp_helprotect").returns({protection("sales", "Grant", "Insert")});
  const Outcome outcome = run([&](DialogUser dialog) {
    EXPECT_THAT(request(DBI_DISCONNECT), Failed(rc::failure));
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, L"orders");
  });
  EXPECT_THAT(outcome, Answered(0));
  // The refused request came through the same block, so the code and the empty Arg2 must be those
  // of the dialog again when it ends.
  EXPECT_EQ(block.RequestCode, DBI_TABLE_SECURITY_DIALOG);
  EXPECT_FALSE(block.Arg2);
  EXPECT_THAT(windows.boxes, IsEmpty());
}

TEST_F(TableSecurity, AnswersACancelAfterARefusedRequestFromInsideItAsAPlainCancel) {
  expect_plain_cancel_after_refused_disconnect(*this, [&](DialogWork work) { return run(std::move(work)); });
}

TEST_F(TableSecurity, PutsBackTheFieldsThatItsListsBorrow) {
  // Both fields are compared as pointers below. An equal text in another buffer would not do: the
  // host must find its own pointers again.
  const wchar_t* sql = block.SqlText = transaction.copy(L"the host's text");
  const wchar_t* owner = block.OwnerName = transaction.copy(L"the host's owner");
  const Outcome outcome = run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"sales");
    dialog.choose(IDC_TABLES, L"orders");
  });
  EXPECT_THAT(outcome, Answered(0));
  EXPECT_EQ(block.RequestCode, DBI_TABLE_SECURITY_DIALOG);
  EXPECT_EQ(block.SqlText, sql);
  EXPECT_EQ(block.OwnerName, owner);
  EXPECT_FALSE(block.Arg2);
}

TEST_F(CommandsSecurity, KeepsAFailedGrantThroughARefusedRequestBeforeCancel) {
  server.on_prefix("grant").fails(4615, "no grant");
  const Outcome outcome = run([&](DialogUser dialog) {
    dialog.choose(IDC_GRANTEES, L"public");
    for (const int id : {IDC_CREATE_VIEW, IDOK}) dialog.click(id);
    // This refusal is a failure of its own, reported through the same block. It must not take the
    // place of the grant's 4615, which the request answers after Cancel.
    EXPECT_THAT(request(DBI_DISCONNECT), Failed(rc::failure));
    dialog.click(IDCANCEL);
  });
  EXPECT_THAT(changes(), ElementsAre("grant create view to public"));
  EXPECT_THAT(outcome, Failed(4615, L"no grant"));
}

TEST_F(TableSecurity, KeepsAFailedTableListThroughARefusedRequest) {
  tables().returns(table_rows).fails(229, "no tables");
  const Outcome outcome = run([&](DialogUser dialog) {
    // The table list failed before the dialog was shown. Its error has to outlast this later
    // refusal and still be the outcome after OK.
    EXPECT_THAT(request(DBI_DISCONNECT), Failed(rc::failure));
    dialog.click(IDOK);
  });
  EXPECT_THAT(outcome, Failed(229, L"no tables"));
}

}  // namespace
}  // namespace tav
