/*
 * Saves the lines of an edit style against the rows stored under its name and checks the
 * statements that reach the host's script writer. A test lets the block read the stored rows with
 * store_lines, builds the host's list with make_lines and then calls save. The stored rows lie in
 * the block and the list in the fixture, so both have to be ready before the save. Deleting a
 * style by name goes straight to the server and writes no script.
 */
#include "host/catalog_attr.h"
#include "tests/support/scripts.h"

namespace tav {
namespace {

using testing::Matcher;

class EditStyles : public WithEachScriptWriter<Connected> {
 protected:
  // Lets the host read a style whose n-th line has the counter 10 n, and the style after it.
  void store_lines(int count, int first_line = 1) {
    Rows rows;
    for (int n = 1; n <= count; ++n) rows.push_back({"it's", "old", 87, 10 * n, "", first_line + n - 1, 0});
    // A save has to stop before this row of another name: with two stored lines and four new ones,
    // the third new line must become an insert and not an update of this row.
    rows.push_back({"other", "old", 87, 1, "", 1, 0});
    // The reply serves a single read, so a later call in the same test brings its own rows.
    server.on_containing("zncatedt").returns(rows).once();
    block.StoredEditStyles = request(DBI_READ_EDIT_STYLES).result.as<ZnKeyedTable>();
  }

  // Makes a new line for each counter, numbered from 101.
  void make_lines(const std::vector<uint32_t>& counters) {
    lines = transaction.list();
    for (const uint32_t counter : counters) {
      auto* line = transaction.make<TavCatalogAttr>();
      line->Name = transaction.copy(L"it's");
      line->Counter = counter;
      line->Sequence = static_cast<int16_t>(101 + ZnShrListCount(lines));
      ZnShrListAppend(lines, line);
    }
  }

  Outcome save() {
    // Scripts of an earlier save are dropped, so what a test sees afterwards comes from this save
    // alone, also in a loop.
    host().scripts.clear();
    return request(DBI_SAVE_EDIT_STYLE, {.arg2 = lines});
  }

  ZnList* lines = nullptr;
};

Matcher<std::wstring> Inserts(int line) {
  return AllOf(StartsWith(L"insert"), EndsWith(std::to_wstring(line) + L", 0, '' )"));
}
Matcher<std::wstring> Updates(int line) {
  return AllOf(StartsWith(L"update"), EndsWith(std::to_wstring(line) + L' '));
}
Matcher<std::wstring> Deletes(int line) {
  return AllOf(StartsWith(L"delete"), EndsWith(std::to_wstring(line) + L' '));
}

TEST_P(EditStyles, AreSavedInStatementsWithoutBreaksOrEndMarks) {
  // Types and line numbers are smallint columns, which the reader widens with the sign.
  store_lines(2, -2);
  // Counter 7 makes an insert. Counter 0 takes the first stored row, whose counter goes from 10 to
  // 11, and the second row is left over and deleted.
  make_lines({7, 0});
  for (TavCatalogAttr* line : records<TavCatalogAttr>(lines)) {
    line->Text = transaction.copy(L"o'clock");
    line->Extra = transaction.copy(L"w'");
    line->Type = -90;
    line->Flag = -32;
    line->Sequence = -3;
  }
  ASSERT_THAT(save(), Succeeded());
  // marked_statements would show | at a break and ; for an end mark, so these plain texts prove
  // that there are none. The update looks for -2, the stored line number, and not for the new
  // line's -3.
  EXPECT_THAT(
      marked_statements(),
      ElementsAre(
          L"insert into dbo.zncatedt values('it''s', 'o''clock', -90, 7, -3, -32, 'w''' )",
          L"update dbo.zncatedt set zne_edit = 'o''clock', zne_type =  -90 , zne_cntr = 11 , "
          L"zne_flag = -32 , zne_work = 'w''' "
          L"where zne_name = 'it''s' and  zne_cntr =  10  and  zne_seqn =  -2 ",
          L"delete from dbo.zncatedt where zne_name = 'it''s' and  zne_cntr = 20  and zne_seqn = -1 "));
  EXPECT_EQ(host().scripts.at(0).lines, 30);
}

TEST_P(EditStyles, PairNewLinesWithStoredOnes) {
  // A counter of 0 takes the next stored row, or is inserted when none is left, and rows still
  // left after the last line are deleted. The 5 takes no new row: alone it is inserted and nothing
  // is deleted, while in {0, 5, 0} it updates row 1 once more and the last 0 goes on to row 2. An
  // update writes the stored counter plus 1 back to the host's line; an inserted line keeps its
  // counter.
  const struct {
    int stored;
    std::vector<uint32_t> counters;
    std::vector<Matcher<std::wstring>> statements;
    std::vector<uint32_t> counters_after;
  } cases[] = {
      {2, {0, 0, 0, 0}, {Updates(1), Updates(2), Inserts(103), Inserts(104)}, {11, 21, 0, 0}},
      {4, {0, 0}, {Updates(1), Updates(2), Deletes(3), Deletes(4)}, {11, 21}},
      {0, {0, 5}, {Inserts(101), Inserts(102)}, {0, 5}},
      {2, {5}, {Inserts(101)}, {5}},
      {2, {0, 5, 0}, {Updates(1), Updates(1), Updates(2)}, {11, 11, 21}},
      {2, {}, {}, {}},
  };
  for (const auto& [stored, counters, statements, counters_after] : cases) {
    SCOPED_TRACE(testing::PrintToString(counters));
    store_lines(stored);
    make_lines(counters);
    EXPECT_THAT(save(), Succeeded());
    EXPECT_THAT(scripted_statements(), ElementsAreArray(statements));

    std::vector<uint32_t> now;
    for (const TavCatalogAttr* line : records<TavCatalogAttr>(lines)) now.push_back(+line->Counter);
    EXPECT_EQ(now, counters_after);
  }
}

// Each row empties the buffer, and leaves the line to the host.
TEST_P(EditStyles, OpenTheirWriterAsTheHostAsksAndGoOnOnItsLine) {
  store_lines(1);
  make_lines({0, 0});
  block.Arg1 = 0x7001;
  block.Arg5 = 0x30002;
  ASSERT_THAT(save(), Succeeded());
  // Arg1 arrives whole, but of Arg5 only the low word, 2, is expected. The two statements are an
  // update of the one stored row and an insert.
  EXPECT_THAT(host().scripts, ElementsAre(testing::FieldsAre(30, 0x7001, 2, SizeIs(2), _)));
  EXPECT_THAT(beginnings(), ElementsAre(keeps_statements() ? L"opened on" : L"opened restarted"));
}

// A host that reads its buffer as one text finds it ended at Start by the last search for a stored row.
TEST_P(EditStyles, EndTheTextAtStartBeforeEachSearch) {
  store_lines(3);
  make_lines({0});
  ASSERT_THAT(save(), Succeeded());
  EXPECT_THAT(scripted_statements(), ElementsAre(Updates(1), Deletes(2), Deletes(3)));
  EXPECT_THAT(host().scripts, ElementsAre(Field(&SavedScript::closing_text, IsEmpty())));
}

TEST_P(EditStyles, FailAndTouchNothingWhenTheHostGivesNoWriter) {
  store_lines(1);
  make_lines({0, 0});
  host().gives_script_writer = false;
  EXPECT_THAT(save(), Failed(rc::failure, HasSubstr(L"script writer")));
  EXPECT_THAT(host().scripts, IsEmpty());
  for (const TavCatalogAttr* line : records<TavCatalogAttr>(lines)) EXPECT_EQ(+line->Counter, 0u);
}

TEST_P(EditStyles, GoOnAfterAFailureAndReportTheFirst) {
  store_lines(4);
  make_lines({0, 0});
  // The save makes two updates and two deletes. The second and third are refused, the fourth is
  // still handed over, and the code reported is 2600 + 2.
  refuse_statements_from(2, 3);
  EXPECT_THAT(save(), FailedAtStatement(2));
  EXPECT_THAT(scripted_statements(), SizeIs(4));
}

TEST_P(EditStyles, LeaveOutOnlyTheStatementThatDoesNotFit) {
  store_lines(2);
  make_lines({0, 0});
  // Each quote is doubled in the statement, so this text alone takes 508 characters and exceeds
  // the capacity of 400.
  records<TavCatalogAttr>(lines).at(0)->Text = transaction.copy(std::wstring(254, L'\''));
  host().script_capacity = 400;
  EXPECT_THAT(save(), Failed(rc::failure, HasSubstr(L"too long")));
  EXPECT_THAT(scripted_statements(), ElementsAre(Updates(2)));
}

TEST_P(EditStyles, SayWhatTheRequestLacks) {
  EXPECT_THAT(save(), Succeeded()) << "no list is no line";

  make_lines({5, 0});
  records<TavCatalogAttr>(lines).at(0)->Name = nullptr;
  EXPECT_THAT(save(), Failed(rc::failure, HasSubstr(L"name")));
  EXPECT_THAT(request(DBI_DELETE_EDIT_STYLE), Failed(rc::failure, HasSubstr(L"name")));
}

// Such a block has no stored styles to give: the host's collection is null.
TEST_P(EditStyles, AreInsertedWholeOnABlockThatIsNotConnected) {
  request(DBI_DISCONNECT);
  make_lines({0, 5, 0});
  ASSERT_THAT(save(), Succeeded());
  EXPECT_THAT(scripted_statements(), ElementsAre(Inserts(101), Inserts(102), Inserts(103)));
  EXPECT_THAT(scripted_statements(), Each(StartsWith(L"insert into dbo.zncatedt values('it''s', ")));
}

TEST_P(EditStyles, NameTheirTableWithTheDelimitedOwner) {
  // The connect comes before store_lines because the read already names the owner's table.
  connect(L"DelimitIdentifier='Yes',ZNCatalogOwner='tools'");
  store_lines(2);
  make_lines({5, 0});
  EXPECT_THAT(sent(), ElementsAre(HasSubstr(R"( from "tools".zncatedt order by)")));
  ASSERT_THAT(save(), Succeeded());
  EXPECT_THAT(scripted_statements(), ElementsAre(StartsWith(LR"(insert into "tools".zncatedt values()"),
                                                 StartsWith(LR"(update "tools".zncatedt set )"),
                                                 StartsWith(LR"(delete from "tools".zncatedt where )")));
  EXPECT_THAT(request(DBI_DELETE_EDIT_STYLE, {.sql = L"it's"}), Succeeded());
  // The save adds nothing to this list, since its statements went to the host's writer and not to
  // the server.
  EXPECT_THAT(sent(), ElementsAre(R"(delete from "tools".zncatedt where zne_name = 'it''s')"));
}

TEST_P(EditStyles, AreDeletedAtOnce) {
  EXPECT_THAT(request(DBI_DELETE_EDIT_STYLE, {.sql = L"it's"}), Succeeded());
  EXPECT_THAT(server.statements(), ElementsAre("delete from dbo.zncatedt where zne_name = 'it''s'"));
  EXPECT_THAT(host().scripts, IsEmpty());

  server.on_prefix("delete").fails(229, "denied");
  EXPECT_THAT(request(DBI_DELETE_EDIT_STYLE), Failed(229, L"denied"));
}

FOR_EACH_SCRIPT_WRITER(EditStyles);

}  // namespace
}  // namespace tav
