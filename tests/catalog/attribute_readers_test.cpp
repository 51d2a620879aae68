/*
 * Checks how stored catalogue attributes reach table and column records, with a scripted server
 * giving the answers. One request reads a table's row from zncattbl, then a zncatcol row for each
 * column in its list, and writes into the caller's records. The other looks up the ids of table
 * and column and returns a filled copy of the column record. The tests compare both the SQL sent
 * and the fields changed. An answer scripted within a test takes precedence over the defaults that
 * the constructor sets.
 */
#include <tuple>

#include "host/text.h"
#include "tests/support/records.h"

namespace tav {
namespace {

using testing::FieldsAre;

// The face becomes a string so that it compares by its text, not by its address. lfWidth is left
// out because the catalogue has no column for it.
auto members_of(LOGFONTW font) {
  return std::tuple{font.lfHeight,
                    font.lfWeight,
                    font.lfItalic,
                    font.lfUnderline,
                    font.lfCharSet,
                    font.lfPitchAndFamily,
                    std::wstring{font.lfFaceName}};
}

std::vector<std::wstring_view> texts_of(const TavColumnRecord& column) {
  return {text_of(column.Label),          text_of(column.Heading), text_of(column.Mask),
          text_of(column.ValidationRule), text_of(column.Comment), text_of(column.InitialValue),
          text_of(column.EditStyle)};
}

std::vector<int32_t> numbers_of(const TavColumnRecord& column) {
  return {column.LabelPos, column.HeadingPos, column.Justify, column.Case,
          column.Height,   column.Width,      column.Bitmap};
}

class AttributeReading : public Connected {
 protected:
  AttributeReading() {
    // Differs from the 5 that the server gives, so that a description shows which of the two ids
    // it took.
    price.ColId = 9;
    server.on_prefix("select object_id(").returns({{77}});
    server.on_prefix("select colid").returns({{5}});
  }

  ScriptedAnswer& table_select() { return server.on_containing("zncattbl"); }
  ScriptedAnswer& column_select() { return server.on_containing("zncatcol"); }

  Outcome read_table() {
    // Without this flag the request succeeds but sends no statement.
    block.ExtendedMode = 1;
    return request(DBI_READ_TABLE_ATTRS, {.arg2 = &table});
  }

  Outcome describe_price(const std::wstring& table_name = L"orders") {
    return request(DBI_DESCRIBE_COLUMN, {.sql = table_name, .arg2 = &price});
  }

  const TavColumnRecord& described() { return *records<TavColumnRecord>(block.Result.as<ZnList>()).at(0); }

  const Row column_row = {"Price:", -23, "Net price", 24,  25,         "money", 26,
                          27,       28,  "positive",  "Y", "in cents", "0",     "spin"};
  TavTableRecord& table = *make_table(transaction, L"orders", 77);
  TavColumnRecord& price = *make_column(transaction, L"price");
};

TEST_F(AttributeReading, MergesFontsAndCommentIntoTheTable) {
  const std::string long_face(32, 'x');
  // Seven values each for the data, heading and label fonts, then the comment. "Y" and "N" become
  // 1 and 0, 0x1cc keeps only its low byte 0xcc, and the face of 32 characters is cut to 31 to
  // leave room for the terminator.
  table_select().returns({{-13,     700,     "N",     "Y",     255,     34,      "Arial",    //
                           10,      400,     "Y",     "N",     0x1cc,   18,      long_face,  //
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   L"für später "}});
  table.DataFont.lfWidth = 6;
  // Seven nulls zero a font, so this 400 must be gone afterwards.
  table.LabelFont.lfWeight = 400;
  // The id is written unsigned: -2 becomes 4294967296 - 2 = 4294967294.
  table.ObjectId = -2;

  ASSERT_THAT(read_table(), Answered(0));
  EXPECT_THAT(server.statements(),
              ElementsAre("select znd_fhgt, znd_fwgt, znd_fitl, znd_funl, znd_fchr, znd_fptc, znd_ffce, "
                          "znh_fhgt, znh_fwgt, znh_fitl, znh_funl, znh_fchr, znh_fptc, znh_ffce, "
                          "znl_fhgt, znl_fwgt, znl_fitl, znl_funl, znl_fchr, znl_fptc, znl_ffce, "
                          "znt_cmnt from dbo.zncattbl where znt_tid = 4294967294"));
  EXPECT_THAT(members_of(table.DataFont), FieldsAre(-13, 700, 0, 1, 255, 34, L"Arial"));
  EXPECT_THAT(members_of(table.HeadingFont), FieldsAre(10, 400, 1, 0, 0xcc, 18, std::wstring(31, L'x')));
  EXPECT_THAT(members_of(table.LabelFont), FieldsAre(0, 0, 0, 0, 0, 0, L""));
  EXPECT_EQ(+table.DataFont.lfWidth, 6);
  EXPECT_STREQ(table.Comment, L"für später ");
}

TEST_F(AttributeReading, KeepsWhatTheTableHadWhereNothingIsStored) {
  table.Comment = transaction.copy(L"mine");
  table.DataFont.lfWeight = 400;
  // Columns without a row leave the fonts alone. The row of nulls further down is a different
  // case, in which the comment must survive.
  table_select().returns(Columns(22, column::varchar("")), {}).once();
  EXPECT_THAT(read_table(), Succeeded());
  EXPECT_EQ(+table.DataFont.lfWeight, 400);

  table_select().returns({Row(22, nullptr)});
  EXPECT_THAT(read_table(), Succeeded());
  EXPECT_STREQ(table.Comment, L"mine");
}

TEST_F(AttributeReading, FillsATableAndItsColumnsByNameOnlyInExtendedMode) {
  // An id of 0 makes the request look the table up by name and keep the 77 in the record. The
  // column is then found by its name, so the 9 in its ColId plays no part.
  table.ObjectId = 0;
  price.Name = transaction.copy(L"o'clock");
  table.Columns = transaction.list({&price});
  column_select().returns({column_row});
  EXPECT_THAT(request(DBI_READ_TABLE_ATTRS, {.owner = L"ann", .arg2 = &table}), Succeeded());
  EXPECT_THAT(server.statements(), IsEmpty());

  // Reading a table does not heed this flag, unlike describing a column.
  block.CatalogUnavailable = true;
  EXPECT_THAT(read_table(), Answered(0));
  EXPECT_THAT(server.statements(), ElementsAre("select object_id('ann.orders')", EndsWith("znt_tid = 77"),
                                               EndsWith("znc_tid = 77 and znc_cnam = 'o''clock'")));
  EXPECT_EQ(+table.ObjectId, 77);
  EXPECT_STREQ(price.Label, L"Price:");
}

TEST_F(AttributeReading, StopsAfterAFailedTableButNotAfterAFailedColumn) {
  // The nameless first column takes the single failure; the read goes on to price and still
  // reports 1205.
  table.Columns = transaction.list({transaction.make<TavColumnRecord>(), &price});
  table_select().fails(208, "no catalog").once();
  EXPECT_THAT(read_table(), Failed(208, L"no catalog"));
  EXPECT_THAT(server.statements(), SizeIs(1));

  column_select().fails(1205, "deadlock").once();
  column_select().returns({column_row});
  EXPECT_THAT(read_table(), Failed(1205, L"deadlock"));
  EXPECT_STREQ(price.Label, L"Price:");
}

TEST_F(AttributeReading, DescribesACopyOfTheColumn) {
  price.Length = 8;
  column_select().returns({column_row});
  ASSERT_THAT(describe_price(), Succeeded());
  EXPECT_THAT(server.statements(),
              ElementsAre("select object_id('orders')",
                          "select colid from syscolumns where name = 'price' and id = 77",
                          "select znc_labl, znc_lpos, znc_hdr, znc_hpos, znc_jtfy, znc_mask, znc_case, "
                          "znc_hght, znc_wdth, znc_ptrn, znc_bmap, znc_cmnt, znc_init, znc_edit "
                          "from dbo.zncatcol where znc_tid = 77 and znc_cid = 5"));

  const TavColumnRecord& copy = described();
  EXPECT_THAT(texts_of(copy),
              ElementsAre(L"Price:", L"Net price", L"money", L"positive", L"in cents", L"0", L"spin"));
  EXPECT_THAT(numbers_of(copy), ElementsAre(-23, 24, 25, 26, 27, 28, 1));
  EXPECT_THAT(std::tuple(copy.ColId, copy.Length), FieldsAre(5, 8));
  EXPECT_STREQ(copy.TableName, L"orders");
  EXPECT_STREQ(copy.Name, L"price");
  EXPECT_NE(copy.Name, price.Name);
  EXPECT_THAT(texts_of(price), Each(IsEmpty()));
}

TEST_F(AttributeReading, TakesOnlyColumnAttributesThatAreSet) {
  // Three rules decide whether a stored text replaces the old one. Label, heading and initial
  // value ignore null, empty and a single blank. Mask, rule and edit style ignore null and texts
  // that begin with a blank, but accept an empty one. The comment ignores only null and empty, so
  // " " leaves the label at "old" yet gives the comment one blank.
  const struct {
    Value stored;
    std::wstring_view text, name, comment;
  } cases[] = {
      {nullptr, L"old", L"old", L"old"},  //
      {"", L"old", L"", L"old"},         {" ", L"old", L"old", L" "},
      {"  ", L"  ", L"old", L"  "},      {" a", L" a", L"old", L" a"},
  };
  price.Label = price.Heading = price.Mask = price.ValidationRule = transaction.copy(L"old");
  price.Comment = price.InitialValue = price.EditStyle = price.Label;
  price.LabelPos = price.HeadingPos = price.Justify = price.Case = price.Height = price.Width = price.Bitmap =
      1;
  for (const auto& [stored, text, name, comment] : cases) {
    SCOPED_TRACE(stored);
    // Null numbers leave the 1s in place, and "N" does not clear a Bitmap that is already set.
    column_select().returns({{stored, nullptr, stored, nullptr, nullptr, stored, nullptr, nullptr, nullptr,
                              stored, "N", stored, stored, stored}});
    ASSERT_THAT(describe_price(), Succeeded());
    EXPECT_THAT(texts_of(described()), ElementsAre(text, text, name, name, comment, text, name));
    EXPECT_THAT(numbers_of(described()), Each(1));
  }
}

TEST_F(AttributeReading, TakesARowWithANameThatIsCut) {
  Row row = column_row;
  row[5] = std::string(31, 'm');
  column_select().returns({row});
  ASSERT_THAT(describe_price(), Succeeded());
  EXPECT_EQ(described().Mask, std::wstring(30, L'm'));
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(AttributeReading, DescribesAColumnWithoutTheCatalogWhereThatHasNothing) {
  const struct {
    std::wstring table_name;
    bool unavailable;
    // An empty table name gives id 0, not the 9 of the record. The other two still get 5 from the
    // lookup, but zncatcol is not asked.
    int32_t id;
  } cases[] = {{L"", false, 0}, {L"#work", false, 5}, {std::wstring(31, L't'), true, 5}};
  for (const auto& [table_name, unavailable, id] : cases) {
    block.CatalogUnavailable = unavailable;
    ASSERT_THAT(describe_price(table_name), Succeeded());
    EXPECT_EQ(+described().ColId, id);
    EXPECT_EQ(described().TableName, table_name.substr(0, 30));
  }
  EXPECT_THAT(server.statements(), Each(Not(HasSubstr("zncatcol"))));
}

TEST_F(AttributeReading, DescribesNoColumnThatIsMissingOrFails) {
  for (const char* lookup : {"select object_id(", "select colid"}) {
    // A null id ends the description with result 0 and no error.
    server.on_prefix(lookup).returns({column::integer("")}, {{nullptr}}).once();
    EXPECT_THAT(describe_price(), Answered(0)) << lookup;
  }

  // The row arrives before the error, so a description may already be under way; none of it may
  // reach the result.
  column_select().returns({column_row}).fails(1205, "deadlock");
  EXPECT_THAT(describe_price(), Failed(1205, L"deadlock"));
  EXPECT_FALSE(block.Result);
  EXPECT_THAT(request(DBI_DESCRIBE_COLUMN, {.arg2 = 0}), Failed(rc::failure));
}

}  // namespace
}  // namespace tav
