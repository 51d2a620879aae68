/*
 * Checks the scripts that write, delete and purge the catalogue rows of a table and its columns,
 * once for each script writer. send() empties the host's record of scripts and passes the table in
 * a list; the host then records the statements handed to it, and the scripted server the checks
 * sent over the connection. With a connection, a write asks whether each row exists and hands over
 * an update or an insert accordingly, while deletes and purges ask nothing. In the marked texts a
 * bar shows where the host may break a line.
 */
#include "host/text.h"
#include "tests/support/records.h"
#include "tests/support/scripts.h"

namespace tav {
namespace {

// Underline is the opposite of italic, so that a mix-up of the two flags shows in the script. An
// italic of 2 counts as set and has to come out as 'Y'.
LOGFONTW font(LONG height, LONG weight, BYTE italic, BYTE character_set, std::wstring_view face) {
  LOGFONTW made{};
  made.lfHeight = height;
  made.lfWeight = weight;
  made.lfItalic = italic;
  made.lfUnderline = !italic;
  made.lfCharSet = character_set;
  made.lfPitchAndFamily = 34;
  copy_text(made.lfFaceName, face);
  return made;
}

class AttributeScripts : public WithEachScriptWriter<Loaded> {
 protected:
  AttributeScripts() { table.Columns = transaction.list(); }

  TavColumnRecord& add_column(std::wstring_view name) {
    TavColumnRecord* column = append_column(transaction, table.Columns, name);
    // Kept apart from the position, 51 against 1 for the first column, because znc_cid must
    // receive the position.
    column->ColId = 50 + column->Position;
    return *column;
  }

  // Each text of the column holds a quote that must be doubled, and its numbers all differ, so
  // that a misplaced value shows. A Bitmap of 2 has to become 'Y'.
  void set_every_attribute() {
    table.DataFont = font(-13, 700, 1, 0, L"Arial");
    table.HeadingFont = font(10, 400, 0, 255, L"Jo's Hand");
    table.LabelFont = font(8, 0, 2, 1, L"");
    table.Comment = transaction.copy(L"who's who");

    TavColumnRecord& column = add_column(L"c'");
    column.Label = transaction.copy(L"l'");
    column.Heading = transaction.copy(L"h'");
    column.Mask = transaction.copy(L"m'");
    column.ValidationRule = transaction.copy(L"v'");
    column.InitialValue = transaction.copy(L"i'");
    column.Comment = transaction.copy(L"r'");
    column.EditStyle = transaction.copy(L"e'");
    column.LabelPos = -1;
    column.HeadingPos = -2;
    column.Justify = -3;
    column.Case = -4;
    column.Height = -5;
    column.Width = -6;
    column.Bitmap = 2;
  }

  // Connects to a server on which the existence checks that contain the text find a row.
  void connect_with_rows(const char* checks, std::wstring_view dbparm = L"") {
    connect(dbparm);
    server.on_containing(checks).returns({{77}});
  }

  Outcome send(Request code) {
    host().scripts.clear();
    // The blank second record must add no statement: the scripts cover only the first table in the
    // list.
    return request(code, {.arg2 = transaction.list({&table, transaction.make<TavTableRecord>()})});
  }

  TavTableRecord& table = *make_table(transaction, L"it's", 0, L"o'hara");
};

TEST_P(AttributeScripts, InsertEveryAttributeWithoutAConnection) {
  set_every_attribute();
  ASSERT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  // The id is left to the server, as the script holds object_id('o''hara.it''s') in place of a
  // number. The label font has no face, which an insert replaces with 'Tahoma' while an update
  // stores ''.
  EXPECT_THAT(marked_statements(),
              ElementsAre(L"insert into dbo.zncattbl | (znt_tnam, znt_tid, znt_ownr, |"
                          L"znd_fhgt, znd_fwgt, znd_fitl, znd_funl, znd_fchr, znd_fptc, znd_ffce, |"
                          L"znh_fhgt, znh_fwgt, znh_fitl, znh_funl, znh_fchr, znh_fptc, znh_ffce, |"
                          L"znl_fhgt, znl_fwgt, znl_fitl, znl_funl, znl_fchr, znl_fptc, znl_ffce, |"
                          L"znt_cmnt)   |values  ( 'it''s', |object_id('o''hara.it''s'), | 'o''hara', |"
                          L" -13,  700,  'Y',  'N',  0,  34, | 'Arial', |"
                          L" 10,  400,  'N',  'Y',  255,  34, | 'Jo''s Hand', |"
                          L" 8,  0,  'Y',  'N',  1,  34, | 'Tahoma', |'who''s who');",
                          L"insert into dbo.zncatcol |(znc_tnam, znc_tid, znc_ownr, znc_cnam, |"
                          L"znc_cid, znc_labl, znc_lpos, znc_hdr, |znc_hpos, znc_jtfy, znc_mask, znc_case, |"
                          L"znc_hght, znc_wdth, znc_ptrn, znc_bmap, |znc_init, znc_cmnt, znc_edit, znc_tag) |"
                          L" values  ( 'it''s', | object_id('o''hara.it''s'), | 'o''hara',  'c''', 1, |"
                          L" 'l''', -1 ,| 'h''', -2, |-3 , 'm''', |-4 , -5 , -6 , | 'v''', 'Y', |"
                          L" 'i''', | 'r''', | 'e''', '') ;"));
}

TEST_P(AttributeScripts, UpdateEveryAttributeOfRowsThatExist) {
  set_every_attribute();
  connect_with_rows("zncat");
  ASSERT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(
      server.statements(),
      ElementsAre(
          "select znt_tid from dbo.zncattbl where znt_tid = object_id('o''hara.it''s') ",
          "select znc_tid from dbo.zncatcol where znc_tid = object_id('o''hara.it''s')  and  znc_cid = 1"));
  EXPECT_THAT(marked_statements(),
              ElementsAre(L"update dbo.zncattbl set |"
                          L"znd_fhgt = -13, znd_fwgt = 700, znd_fitl = 'Y', znd_funl = 'N', |"
                          L"znd_fchr = 0, znd_fptc = 34, znd_ffce = 'Arial', |"
                          L"znh_fhgt = 10, znh_fwgt = 400 , znh_fitl = 'N', znh_funl = 'Y', |"
                          L"znh_fchr = 255, znh_fptc = 34, znh_ffce = 'Jo''s Hand', |"
                          L"znl_fhgt = 8, znl_fwgt = 0 , znl_fitl = 'Y', znl_funl = 'N', |"
                          L"znl_fchr = 1, znl_fptc = 34, znl_ffce = '', |"
                          L"znt_cmnt = 'who''s who'| where znt_tid = object_id('o''hara.it''s') ;",
                          L"update dbo.zncatcol  set znc_cnam = 'c''', znc_labl = 'l''', |"
                          L"znc_lpos = -1 , znc_hdr = 'h''', znc_hpos = -2 , |"
                          L"znc_jtfy = -3 , znc_mask = 'm''', znc_case = -4 , |"
                          L"znc_hght = -5 , znc_wdth = -6 , znc_ptrn = 'v''', |"
                          L"znc_bmap = 'Y', znc_init = 'i''', |znc_cmnt = 'r''', |znc_edit = 'e''' |"
                          L"where znc_tid = object_id('o''hara.it''s')  and znc_cid = 1;"));
}

TEST_P(AttributeScripts, ChooseForEachRowAndStoreWhatIsNotSetAsEmpty) {
  add_column(L"new");
  add_column(L"known");
  connect_with_rows("zncattbl");
  // A status without rows leads to an insert, and two rows lead to an update just as one does.
  server.on_containing("znc_cid = 1").status(0);
  server.on_containing("znc_cid = 2").returns({{77}, {77}});
  ASSERT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  // Fonts that are all zero are left out of the update, so it sets only the comment. Unset texts
  // of a new column go in as '' rather than null, and an unset Bitmap as 'N'.
  EXPECT_THAT(
      scripted_statements(),
      ElementsAre(L"update dbo.zncattbl set znt_cmnt = '' where znt_tid = object_id('o''hara.it''s') ",
                  EndsWith(L"'new', 1,  '', 0 , '', 0, 0 , '', 0 , 0 , 0 ,  '', 'N',  '',  '',  '', '') "),
                  StartsWith(L"update dbo.zncatcol  set znc_cnam = 'known', ")));
}

TEST_P(AttributeScripts, DelimitNamesButStoreThemPlain) {
  copy_text(table.Name, L"a\"b");
  add_column(L"c");
  connect(L"DelimitIdentifier='Yes',ZNCatalogOwner='tools'");
  ASSERT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());

  // Quoting happens twice. The identifier a"b is first delimited as "a""b", then the whole name
  // goes into a string literal, where the quote of o'hara is doubled. The name stored in the row
  // is not delimited and keeps its single double quote.
  const std::wstring id = LR"(object_id('"o''hara"."a""b"'))";
  EXPECT_THAT(server.wide_statements(),
              AllOf(SizeIs(2), Each(AllOf(HasSubstr(L" \"tools\".zncat"), HasSubstr(id)))));
  EXPECT_THAT(scripted_statements(),
              AllOf(SizeIs(2), Each(AllOf(StartsWith(L"insert into \"tools\".zncat"),
                                          HasSubstr(L"( 'a\"b', "), HasSubstr(id + L",  'o''hara', ")))));

  server.on_containing("zncat").returns({{77}});
  ASSERT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(marked_statements(),
              ElementsAre(LR"(update "tools".zncattbl set |znt_cmnt = ''| where znt_tid = )" + id + L" ;",
                          AllOf(StartsWith(LR"(update "tools".zncatcol  set znc_cnam = 'c', )"),
                                EndsWith(L"|where znc_tid = " + id + L"  and znc_cid = 1;"))));
}

TEST_P(AttributeScripts, CheckNothingForANewOrATemporaryTable) {
  add_column(L"c");
  connect_with_rows("zncat");
  // With 42 here the rows are inserted unchecked, although the server would report them as
  // present.
  block.Arg6 = 42;
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(scripted_statements(), ElementsAre(StartsWith(L"insert"), StartsWith(L"insert")));

  block.Arg6 = 0;
  // For a # name the script is opened but stays empty, and the server is asked nothing.
  copy_text(table.Name, L"#work");
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(host().scripts, ElementsAre(Field(&SavedScript::statements, IsEmpty())));
  EXPECT_THAT(server.statements(), IsEmpty());
}

TEST_P(AttributeScripts, SaveNoRowWhoseCheckFailed) {
  add_column(L"c");
  connect();
  // The first send uses this failure up. In the second the table passes and the column's check
  // fails, by which time the table's statement has gone to the host and stays there.
  server.on_containing("zncattbl").fails().once();
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Failed(rc::failure));
  EXPECT_THAT(scripted_statements(), IsEmpty());

  server.on_containing("zncatcol").fails(208, "no catalog");
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Failed(208, L"no catalog"));
  EXPECT_THAT(scripted_statements(), SizeIs(1));
}

// The host may run each statement that it is handed, and leave the block's result changed.
TEST_P(AttributeScripts, ClearTheResultWithEachCheckOnTheConnection) {
  add_column(L"c");
  // The result changes when the table's statement is handed over, so what is left at the end
  // depends on the column's check that follows.
  host().on_statement = [](TransactionBlock& block, const ScriptStatement& statement) {
    if (statement.text.find(L"zncattbl") != std::wstring::npos) block.Result = 77;
  };
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Answered(77)) << "no check without a connection";
  connect();
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Answered(0));

  // The second command belongs to the column's check. Without it the check does not get as far as
  // clearing the 77.
  client.fail({.call = "ct_cmd_alloc", .nth = 2});
  const Outcome outcome = send(DBI_WRITE_TABLE_ATTRS);
  EXPECT_THAT(outcome, Failed(client_message::injected, HasSubstr(L"injected failure")));
  EXPECT_EQ(outcome.result, 77) << "a check that gets no command";
}

TEST_P(AttributeScripts, EndASaveAtTheStatementThatTheHostRefuses) {
  add_column(L"first");
  add_column(L"last");
  connect();
  // The checks of the columns run ahead of their statements: when statement 2, the first column's,
  // is refused, the server has already had three checks, one for the table and two for columns. A
  // refusal at 1 comes before either column is checked. The refused statement is recorded too, so
  // the script's size equals its number.
  const struct { size_t refused, checks; } cases[] = {{1, 1}, {2, 3}, {3, 3}};
  for (const auto& [refused, checks] : cases) {
    server.forget();
    refuse_statements_from(refused);
    EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), FailedAtStatement(refused));
    EXPECT_THAT(scripted_statements(), SizeIs(refused));
    EXPECT_THAT(server.statements(), SizeIs(checks));
  }

  // The second column's check fails before the first column's statement is handed over, yet that
  // statement still goes out and its refusal is what gets reported: errors follow the order of the
  // rows, not of the calls.
  refuse_statements_from(2);
  server.on_containing("znc_cid = 2").fails(9999, "later");
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), FailedAtStatement(2));
}

TEST_P(AttributeScripts, HandOverAStatementWholeOrNotAtAll) {
  table.Comment = transaction.copy(std::wstring(4000, L'x'));
  ASSERT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  const std::wstring whole = scripted_statements().at(0);
  // With room for a CR LF at every break point.
  const size_t wrapped = whole.size() + 2 * host().scripts.at(0).statements.at(0).breaks.size();

  // The smallest buffer that takes the statement, with one place more for the terminator. With one
  // less nothing is handed over, not even the column's shorter statement.
  host().script_capacity = wrapped + 1;
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(scripted_statements(), ElementsAre(whole));

  add_column(L"c");
  host().script_capacity = wrapped;  // no room for the terminator
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Failed(rc::failure, HasSubstr(L"too long")));
  EXPECT_THAT(scripted_statements(), IsEmpty());
}

// With names so long that the host wraps a line at every break point, whatever it spends on a new line.
TEST_P(AttributeScripts, HandOverOnlyWholeStatementsHoweverTheHostWrapsItsLines) {
  // The catalogue owner gets the long name as well, since it stands before the table name in each
  // statement.
  const std::wstring name(90, L'n');
  copy_text(table.Name, name);
  table.Owner = transaction.copy(name);
  add_column(name);
  add_column(name);
  connect(L"ZNCatalogOwner='" + name + L"'");
  for (const Request code : {DBI_WRITE_TABLE_ATTRS, DBI_DELETE_TABLE_ATTRS, DBI_PURGE_TABLE_ATTRS}) {
    SCOPED_TRACE(testing::Message() << "request " << code);
    expect_whole_statements_in_any_buffer([&] { return send(code); });
  }
}

// Rows are found by stored name and owner, not through object_id, so they can still be deleted
// when the table itself no longer exists.
TEST_P(AttributeScripts, DeleteTheRowsOfATableByItsName) {
  for (const Request code : {DBI_DELETE_TABLE_ATTRS, DBI_DELETE_TABLE_ATTRS_150}) {
    EXPECT_THAT(send(code), Succeeded());
    EXPECT_THAT(
        marked_statements(),
        ElementsAre(L"delete from dbo.zncattbl | where znt_tnam = ('it''s')  AND znt_ownr = ('o''hara') ;",
                    L"delete from dbo.zncatcol | where znc_tnam = ('it''s')  AND znc_ownr = ('o''hara') ;"));
  }
}

// Only the table's id is compared, in syscolumns as in sysobjects. The row of a column dropped
// from a table that still exists therefore stays: while syscolumns has rows with id 77, no row
// with znc_tid 77 is purged.
TEST_P(AttributeScripts, PurgeTheRowsOfTablesThatAreGone) {
  EXPECT_THAT(send(DBI_PURGE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(marked_statements(),
              ElementsAre(L"delete from dbo.zncattbl | where not exists |(select name from sysobjects |"
                          L"where dbo.zncattbl.znt_tid =   sysobjects.id) ;",
                          L"delete from dbo.zncatcol | where not exists |(select colid from syscolumns |"
                          L"where dbo.zncatcol.znc_tid =   syscolumns.id) ;"));
}

TEST_P(AttributeScripts, DelimitOnlyTheCatalogOwnerWhenDeleting) {
  // A # name is not skipped here as it is in a write. It is compared with stored text, so its
  // double quote stays single and only the owner before the dot is delimited.
  copy_text(table.Name, L"#a\"b");
  connect(L"DelimitIdentifier='Yes',ZNCatalogOwner='tools'");
  EXPECT_THAT(send(DBI_DELETE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(
      marked_statements(),
      ElementsAre(
          LR"(delete from "tools".zncattbl | where znt_tnam = ('#a"b')  AND znt_ownr = ('o''hara') ;)",
          LR"(delete from "tools".zncatcol | where znc_tnam = ('#a"b')  AND znc_ownr = ('o''hara') ;)"));
  EXPECT_THAT(send(DBI_PURGE_TABLE_ATTRS), Succeeded());
  EXPECT_THAT(
      marked_statements(),
      ElementsAre(LR"(delete from "tools".zncattbl | where not exists |(select name from sysobjects |)"
                  LR"(where "tools".zncattbl.znt_tid =   sysobjects.id) ;)",
                  LR"(delete from "tools".zncatcol | where not exists |(select colid from syscolumns |)"
                  LR"(where "tools".zncatcol.znc_tid =   syscolumns.id) ;)"));
  EXPECT_THAT(server.statements(), IsEmpty());
}

TEST_P(AttributeScripts, GoOnDeletingAfterAFailureAndReportTheFirst) {
  for (const Request code : {DBI_DELETE_TABLE_ATTRS, DBI_PURGE_TABLE_ATTRS}) {
    // Whether the second statement is refused too makes no difference: both are handed over, and
    // the error of the first is kept.
    for (const size_t last_refused : {1u, 2u}) {
      refuse_statements_from(1, last_refused);
      EXPECT_THAT(send(code), FailedAtStatement(1));
      EXPECT_THAT(scripted_statements(), SizeIs(2));
    }
  }
}

TEST_P(AttributeScripts, OpenWithTheirSizeAndTheHostsArguments) {
  block.Arg1 = 7;
  // The script receives the low word, so 0x30002 arrives as 2, while Arg1 is passed on as it is.
  block.Arg5 = 0x30002;
  const std::pair<Request, int> cases[] = {
      {DBI_WRITE_TABLE_ATTRS, 90}, {DBI_DELETE_TABLE_ATTRS, 30}, {DBI_PURGE_TABLE_ATTRS, 30}};
  for (const auto& [code, lines] : cases) {
    send(code);
    EXPECT_THAT(host().scripts, ElementsAre(testing::FieldsAre(lines, 7, 2, _, _))) << code;
  }
}

// The writer comes from the host on a first line of its own, which only a restart replaces.
TEST_P(AttributeScripts, RestartTheBufferWhereTheirProtocolSays) {
  add_column(L"a");
  add_column(L"b");
  // With two columns a write has three statements and restarts the buffer before each. A purge
  // puts its first statement after what the opening left and restarts only for the second.
  const std::pair<Request, const wchar_t*> cases[] = {
      {DBI_WRITE_TABLE_ATTRS, L"restarted restarted restarted"},
      {DBI_DELETE_TABLE_ATTRS, L"restarted restarted"},
      {DBI_PURGE_TABLE_ATTRS, L"opened restarted"}};
  for (const auto& [code, expected] : cases) {
    send(code);
    EXPECT_THAT(beginnings(), ElementsAre(expected)) << code;
  }
}

TEST_P(AttributeScripts, FailAndTouchNothingWhenTheHostGivesNoWriter) {
  add_column(L"a");
  // The table's check would find a row here, so an empty server log shows that the writer is
  // obtained before the first check is sent.
  connect_with_rows("zncattbl");
  host().gives_script_writer = false;
  for (const Request code : {DBI_WRITE_TABLE_ATTRS, DBI_DELETE_TABLE_ATTRS, DBI_PURGE_TABLE_ATTRS}) {
    EXPECT_THAT(send(code), Failed(rc::failure, HasSubstr(L"script writer"))) << code;
    EXPECT_THAT(host().scripts, IsEmpty());
  }
  EXPECT_THAT(server.statements(), IsEmpty());
}

TEST_P(AttributeScripts, SayWhatTheRequestLacks) {
  add_column(L"c").Name = nullptr;
  EXPECT_THAT(send(DBI_WRITE_TABLE_ATTRS), Failed(rc::failure, HasSubstr(L"column")));

  // The column still has no name, but a write now complains of the owner, so that is looked at
  // first.
  table.Owner = nullptr;
  for (const Request code : {DBI_WRITE_TABLE_ATTRS, DBI_DELETE_TABLE_ATTRS}) {
    EXPECT_THAT(send(code), Failed(rc::failure, HasSubstr(L"owner")));
    EXPECT_THAT(request(code, {.arg2 = transaction.list()}), Failed(rc::failure, HasSubstr(L"a table")));
    EXPECT_THAT(scripted_statements(), IsEmpty());
  }
}

// Tests declared with TEST_P run only in a suite that is instantiated, so without this line none
// of those above would run.
FOR_EACH_SCRIPT_WRITER(AttributeScripts);

}  // namespace
}  // namespace tav
