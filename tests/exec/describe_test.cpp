// What the host is told about the columns of a result.
#include "tests/support/fixture.h"

namespace tav {
namespace {

using Numbers = std::vector<int32_t>;

// Puts fields of different types, enumerations among them, into one list of integers, so that a
// whole row is compared and printed at once.
Numbers numbers(auto... fields) { return {static_cast<int32_t>(fields)...}; }

class Described : public Connected {
 protected:
  // With execute at 0 the statement is described but not run. The ASSERT leaves only this helper,
  // so a test goes on after a failure here.
  void select(Columns columns, int32_t execute = 1) {
    server.on("select").returns(std::move(columns), {});
    ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select", .arg1 = execute}), Succeeded());
  }

  // Reads the records from the list that the request leaves in the block.
  std::vector<TavColumnRecord*> describe() {
    EXPECT_THAT(request(DBI_DESCRIBE), Succeeded());
    return records<TavColumnRecord>(block.ColumnList);
  }
};

// Character lengths count a terminator, and at run time two bytes for each character: char(10)
// gives (10 + 1) * 2 = 22 there and 11 at design time. Text stops growing at 65536 bytes: 32768
// characters give 65538, but 40000 give 65536. numeric(85,2) needs 85 + 2 = 87 at run time. The
// last two columns have the same datatype and length, and differ only in the name: the one
// beginning with XP_ is described as varchar (23), the other as java.lang.Object (24).
TEST_F(Described, EachDatatypeInTheHostsCodes) {
  const struct {
    standin::Column column;
    Numbers run_time;     // host type, length, sub-type, scale, server length
    Numbers design_time;  // type id, host type, column type, length, precision, scale, has length
  } cases[] = {
      {column::bit("bit"), {16, 2, 0, 0, 0}, {3, 16, 16, 1, 0, 0, 0}},
      {column::tinyint("tinyint"), {11, 2, 0, 0, 0}, {21, 11, 11, 8, 3, 0, 0}},
      {column::integer("int").identity(), {5, 4, 0, 0, 0}, {69, 5, 5, 80, 10, 0, 0}},
      {column::unsigned_bigint("ubigint"), {25, 80, 0, 0, 0}, {31, 25, 25, 80, 20, 0, 0}},
      {column::double_precision("float"), {3, 80, 0, 0, 0}, {6, 3, 3, 80, 0, 0, 0}},
      {column::smallmoney("smallmoney"), {17, 80, 18, 4, 0}, {18, 17, 31, 80, 10, 4, 0}},
      {column::numeric("identity", 10, 0).identity(), {4, 80, 5, 0, 0}, {14, 4, 4, 80, 10, 0, 0}},
      {column::numeric("wide", 85, 2), {4, 87, 5, 2, 0}, {5, 4, 4, 86, 85, 2, 0}},
      {column::smalldatetime("smalldatetime"), {9, 20, 16, 0, 0}, {16, 9, 30, 80, 0, 0, 0}},
      {column::time("time"), {8, 20, 26, 0, 0}, {26, 8, 8, 80, 0, 0, 0}},
      {column::character("char", 10), {1, 22, 0, 0, 10}, {1, 1, 1, 11, 0, 0, 0}},
      {column::nchar("nchar", 10), {1, 22, 0, 0, 10}, {11, 1, 1, 11, 0, 0, 0}},
      {column::nvarchar("nvarchar", 10), {1, 22, 0, 0, 10}, {12, 2, 2, 11, 0, 0, 0}},
      {column::unichar("unichar", 10), {1, 22, 27, 0, 20}, {27, 1, 26, 11, 0, 0, 0}},
      {column::univarchar("univarchar", 10), {1, 22, 27, 0, 20}, {28, 2, 27, 11, 0, 0, 0}},
      {column::text("text", 32768), {14, 65538, 19, 0, 0}, {19, 14, 14, 32769, 0, 0, 0}},
      {column::text("longer text", 40000), {14, 65536, 19, 0, 0}, {19, 14, 14, 32768, 0, 0, 0}},
      {column::unitext("unitext"), {14, 65536, 29, 0, 0}, {29, 14, 28, 32768, 0, 0, 0}},
      {column::binary("binary", 10), {15, 14, 0, 0, 0}, {-2, 14, 32, 23, 10, 0, 1}},
      {column::varbinary("varbinary", 10), {15, 14, 0, 0, 0}, {-3, 14, 33, 23, 10, 0, 1}},
      {column::timestamp("timestamp"), {18, 38, 20, 0, 0}, {20, 18, 18, 64, 0, 0, 0}},
      {column::image("image", 2147483644), {15, INT32_MAX, 0, 0, 0}, {8, 15, 34, INT32_MAX, 0, 0, 0}},
      {{"object", CS_LONGBINARY_TYPE, 100}, {1, 202, 0, 0, 100}, {24, 15, 0, 104, 0, 0, 0}},
      {{"XP_cmdshell", CS_LONGBINARY_TYPE, 100}, {1, 202, 0, 0, 100}, {23, 2, 2, 101, 0, 0, 0}},
  };
  for (const auto& [column, run_time, design_time] : cases) {
    SCOPED_TRACE(column.name.encoded(CodePage::utf8));
    select({column});
    // Starts zeroed for each column, so that nothing from the column before can pass for an
    // answer.
    TavSelectColumn element{};
    block.SelectColumns = &element;
    block.SelectColumnCount = 1;
    EXPECT_THAT(request(DBI_GET_SELECT_INFO), Succeeded());
    EXPECT_EQ(
        numbers(element.HostType, element.Length, element.SubType, element.Scale, element.ServerMaxLength),
        run_time);

    // The same pending result is described a second time, now for design time, so the first
    // request must leave it open.
    const TavColumnRecord& record = *describe().at(0);
    EXPECT_EQ(numbers(record.TypeId, record.HostType, record.HostColumnType, record.Length, record.Precision,
                      record.Scale, record.HasLength),
              design_time);
    // Identity shows in the type id too: the int column has 69 instead of 9, and the numeric one
    // 14 instead of 13.
    EXPECT_EQ(record.IsIdentity, column.status == CS_IDENTITY);
    // Ends the pending result before the next column's select runs.
    request(DBI_CANCEL);
  }
}

TEST_F(Described, AStatementThatWasNotRunIsNamedAndClosed) {
  select({column::integer("t.id").not_null(), column::varchar(std::string(40, 'n'))}, 0);
  const auto columns = describe();
  ASSERT_THAT(columns, SizeIs(2));
  const auto marks = [](const TavColumnRecord& record) {
    // Position counts from 1. The name with a dot is marked as qualified, and the null flag is 21
    // for the column that is not null and 20 for the other.
    return numbers(record.Position, record.QualifiedName, record.NullFlag, record.DescribedMark,
                   record.ServerColumnMark);
  };
  EXPECT_STREQ(columns[0]->Name, L"t.id");
  EXPECT_THAT(marks(*columns[0]), ElementsAre(1, 1, 21, 4, 6));
  // A name of 40 characters is cut to 30.
  EXPECT_EQ(columns[1]->Name, std::wstring(30, L'n'));
  EXPECT_THAT(marks(*columns[1]), ElementsAre(2, 0, 20, 4, 6));
  EXPECT_EQ(client.live().commands, 0u);
  // The option that makes the server send only the format is switched on and then off again; left
  // on, later statements on this connection would return no rows.
  EXPECT_THAT(client.options(), ElementsAre(Setting{CS_OPT_FORMATONLY, 1}, Setting{CS_OPT_FORMATONLY, 0}));
}

TEST_F(Described, AFailedColumnEndsTheListButNotTheArray) {
  select({column::integer("a"), column::integer("b"), column::integer("c")});
  // The failure lasts, so it meets both requests below at the second column.
  client.fail({.call = "ct_describe", .detail = 2, .lasting = true});
  TavSelectColumn elements[3]{};
  block.SelectColumns = elements;
  block.SelectColumnCount = 3;
  EXPECT_THAT(request(DBI_GET_SELECT_INFO), Failed(client_message::injected));
  // The array started as zeros, so Int in the third element shows that the loop went on past the
  // failed column.
  EXPECT_EQ(elements[2].HostType, ZnHostType::Int);

  EXPECT_THAT(request(DBI_DESCRIBE), Failed(client_message::injected));
  // The list keeps only the column before the failure, and the command is closed, though the
  // request failed.
  EXPECT_THAT(records<TavColumnRecord>(block.ColumnList), SizeIs(1));
  EXPECT_EQ(client.live().commands, 0u);
}

}  // namespace
}  // namespace tav
