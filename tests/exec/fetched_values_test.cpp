// Values on their way into the host's variables, by both paths.
#include <cfloat>

#include "tests/exec/column_list.h"
#include "tests/exec/select_list.h"

namespace tav {
namespace {

using Texts = std::vector<std::wstring>;

// The tests script the server's answer to a statement "select", execute it, and read the pending
// rows through SelectList, the run-time path, or ColumnList, the design-time one. Reading uses the
// rows up, so a test that wants both paths selects twice.
class FetchedValues : public Connected {
 protected:
  void select(Columns columns, Rows rows) {
    server.on("select").returns(std::move(columns), std::move(rows));
    ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select", .arg1 = 1}), Succeeded());
  }

  // Makes a row of each value, so {0, 1} arrives as two rows of one column.
  void select_values(const standin::Column& column, const Row& values) {
    Rows rows;
    for (const Value& value : values) rows.push_back({value});
    select({column}, rows);
  }

  // Of the first column, as the host may change it before the bind.
  static SelectList::Adjust as(ZnHostType type, int32_t length) {
    // Captured by copy, as the callback runs after as() has returned. The dots suit SelectList
    // alone; ColumnList hands over pointers.
    return [=](auto& columns) {
      columns[0].HostType = type;
      columns[0].Length = length;
    };
  }

  void connect_to_three_byte_charset() {
    server.on_prefix("sp_configure 'default character set id'").returns({{"name", 0, 0, 2}});
    connect(L"Release='15',UTF8=1");
  }
};

// There is one expected text for each value, in the same order. The test of all datatypes puts a
// null behind the first value and so needs at least one of them.
struct TypeCase {
  standin::Column column;
  Row values;
  Texts expected;
  Texts at_design_time{};  // where it differs
};

const Bytes long_bytes(300, 0xab);

std::wstring repeated(std::wstring_view text, size_t times) {
  std::wstring all;
  while (times-- > 0) all += text;
  return all;
}

// Money counts ten-thousandths: -(1 << 32) is -4294967296 and shows as -429496.7296. The 990
// milliseconds are 297 of datetime's ticks of 1/300 second, so they come back exactly. Trailing
// blanks go and leading ones stay. A timestamp of seven bytes is filled up to eight with a zero at
// its end. A binary or varbinary value has its 0x only at design time, a timestamp on both paths,
// an image on neither.
const TypeCase type_cases[] = {
    {column::bit("bit"), {0, 1}, {L"0", L"1"}},
    {column::tinyint("tinyint"), {0, 255}, {L"0", L"255"}},
    {column::smallint("smallint"), {INT16_MIN, INT16_MAX}, {L"-32768", L"32767"}},
    {column::integer("int"), {INT32_MIN, INT32_MAX}, {L"-2147483648", L"2147483647"}},
    {column::bigint("bigint"), {INT64_MIN, INT64_MAX}, {L"-9223372036854775808", L"9223372036854775807"}},
    {column::unsigned_smallint("unsigned smallint"), {0, UINT16_MAX}, {L"0", L"65535"}},
    {column::unsigned_int("unsigned int"), {0, UINT32_MAX}, {L"0", L"4294967295"}},
    {column::unsigned_bigint("unsigned bigint"), {0, UINT64_MAX}, {L"0", L"18446744073709551615"}},
    {column::real("real"), {-FLT_MAX, FLT_MIN, 0.1}, {L"-3.4028235e+38", L"1.1754944e-38", L"0.1"}},
    {column::double_precision("float"),
     {DBL_MAX, -DBL_MIN, 0.1},
     {L"1.7976931348623157e+308", L"-2.2250738585072014e-308", L"0.1"}},
    {column::money("money"),
     {Money{INT64_MIN}, Money{INT64_MAX}, Money{-(int64_t{1} << 32)}, Money{0}},
     {L"-922337203685477.5808", L"922337203685477.5807", L"-429496.7296", L"0.0000"}},
    {column::smallmoney("smallmoney"),
     {Money{INT32_MIN}, Money{INT32_MAX}, "-1.5"},
     {L"-214748.3648", L"214748.3647", L"-1.5000"}},
    {column::numeric("numeric", 18, 2), {"-9999999999999999.99", "0.01"}, {L"-9999999999999999.99", L"0.01"}},
    {column::decimal("decimal", 38, 0), {"18446744073709551615", 0}, {L"18446744073709551615", L"0"}},
    {column::datetime("datetime"),
     {date_time(1753, 1, 1), date_time(9999, 12, 31, 23, 59, 59, 990)},
     {L"1753-01-01 00:00:00.000", L"9999-12-31 23:59:59.990"}},
    {column::smalldatetime("smalldatetime"),
     {date_time(1900, 1, 1), date_time(2079, 6, 6, 23, 59)},
     {L"1900-01-01 00:00:00.000", L"2079-06-06 23:59:00.000"}},
    {column::date("date"),
     {date_time(1, 1, 1), date_time(9999, 12, 31)},
     {L"0001-01-01 00:00:00.000", L"9999-12-31 00:00:00.000"}},
    {column::time("time"),
     {date_time(1900, 1, 1), date_time(1900, 1, 1, 23, 59, 59, 990)},
     {L"1900-01-01 00:00:00.000", L"1900-01-01 23:59:59.990"}},
    {column::character("char", 4), {L"\u20acuro", " a  ", ""}, {L"\u20acuro", L" a", L""}},
    {column::varchar("varchar", 16384), {std::string(16384, 'v'), " "}, {std::wstring(16384, L'v'), L""}},
    {column::nvarchar("nvarchar", 3), {L"\u00e4\u00f6\u00fc"}, {L"\u00e4\u00f6\u00fc"}},
    {column::unichar("unichar", 3), {L"\u65e5\U0001F600", L"a  "}, {L"\u65e5\U0001F600", L"a"}},
    {column::univarchar("univarchar", 2), {L"\u0100\u0200", L""}, {L"\u0100\u0200", L""}},
    {column::text("text"), {std::string(32768, 't'), ""}, {std::wstring(32768, L't'), L""}},
    {column::unitext("unitext"), {std::wstring(16384, L'\u65e5')}, {std::wstring(16384, L'\u65e5')}},
    {column::binary("binary", 3).not_null(), {Bytes{0, 255, 0}}, {L"00ff00"}, {L"0x00ff00"}},
    {column::varbinary("varbinary", 300),
     {long_bytes, Bytes{1}},
     {repeated(L"ab", 300), L"01"},
     {L"0x" + repeated(L"ab", 300), L"0x01"}},
    {column::image("image", 300), {long_bytes, Bytes{}}, {repeated(L"ab", 300), L""}},
    {column::timestamp("timestamp"),
     {Bytes{0xff, 1, 2, 3, 4, 5, 6, 0xfe}, Bytes{0, 0, 0, 0, 0, 0, 0x1f}},
     {L"0xff010203040506fe", L"0x0000000000001f00"}},
};

TEST_F(FetchedValues, EveryDatatypeArrivesExactByBothPaths) {
  // Copied, not referenced, because the body adds nulls to the values and the texts while another
  // test reads the same table.
  for (auto [column, values, expected, at_design_time] : type_cases) {
    SCOPED_TRACE(column.name.encoded(CodePage::utf8));
    // Has to come before the nulls are added: an empty list stands for the same texts as expected,
    // and begin() + 1 of an empty list would be out of range.
    if (at_design_time.empty()) at_design_time = expected;
    // With the null in second place, {0, 1} becomes 0, NULL, 1, so the value after it shows that
    // the null left nothing behind. A case of a single value ends with the null.
    values.insert(values.begin() + 1, nullptr);
    for (Texts* texts : {&expected, &at_design_time}) texts->insert(texts->begin() + 1, L"NULL");

    select_values(column, values);
    EXPECT_EQ(SelectList{transaction}.rows(), expected);
    select_values(column, values);
    EXPECT_EQ(ColumnList{transaction}.rows(), at_design_time);
    EXPECT_EQ(block.ReturnCode, rc::not_found);
  }
}

TEST_F(FetchedValues, AnOlderClientGetsDatesAsDateTimes) {
  connect(L"Release='12.5'");
  select({column::date("d"), column::time("t")}, {{date_time(2024, 2, 5), date_time(1900, 1, 1, 13, 4, 9)}});
  SelectList list{transaction, [](auto& columns) {
                    EXPECT_EQ(columns[0].HostType, ZnHostType::DateTime);
                    EXPECT_EQ(columns[1].SubType, TypeId::DateTime);
                    // The time column is described as a datetime, yet the host may still ask for a
                    // Time and gets 13:04:09 on the base date 1900-01-01.
                    columns[1].HostType = ZnHostType::Time;
                  }};
  EXPECT_THAT(list.rows(), ElementsAre(L"2024-02-05 00:00:00.000|1900-01-01 13:04:09.000"));
}

TEST_F(FetchedValues, TheHostMayAskForAnotherTypeInABufferOfJustItsSize) {
  // The lengths are bytes. A VarChar of 6 holds "-7" and its terminator, three wide characters of
  // two bytes each, with nothing to spare.
  const struct {
    standin::Column column;
    Value value;
    ZnHostType type;
    int32_t length;
    const wchar_t* expected;
  } cases[] = {
      {column::integer("i"), -7, ZnHostType::Decimal, 16, L"-7"},
      {column::integer("i"), -7, ZnHostType::VarChar, 6, L"-7"},
      {column::numeric("n", 18, 2), "-1234567890123456.78", ZnHostType::Money, 16, L"-1234567890123456.78"},
      {column::numeric("n", 5, 2), "2.50", ZnHostType::Real, 4, L"2.5"},
      {column::money("m"), "12.3456", ZnHostType::Decimal, 16, L"12.3456"},
      {column::money("m"), "12.5", ZnHostType::Double, 8, L"12.5"},
      {column::datetime("d"), date_time(2024, 2, 5, 13), ZnHostType::Date, 12, L"2024-02-05 00:00:00.000"},
  };
  for (const auto& [column, value, type, length, expected] : cases) {
    select_values(column, {value});
    EXPECT_THAT(SelectList(transaction, as(type, length)).rows(), ElementsAre(expected));
  }
}

TEST_F(FetchedValues, AnAmountTakesTheScaleThatTheHostSetAtDesignTime) {
  for (const standin::Column& column : {column::money("m"), column::smallmoney("s")}) {
    // The raw amount -15000 is -1.5000. At scale 2 it shows as -1.50, and 12.3456 is rounded up to
    // 12.35, not cut to 12.34.
    select_values(column, {"12.3456", Money{-15'000}});
    ColumnList list{transaction, [](auto& columns) { columns[0]->Scale = 2; }};
    EXPECT_THAT(list.rows(), ElementsAre(L"12.35", L"-1.50"));
  }
}

// A host may give a decimal variable without saying what the column is on the server. When the server cannot
// tell either, the value arrives as text, and the columns after it are bound as well.
TEST_F(FetchedValues, ADecimalWhoseSourceCannotBeLearntArrivesAsText) {
  const auto expect_as_text = [&](auto list) {
    EXPECT_THAT(list.rows(), ElementsAre(L"12.35|7"));
    EXPECT_THAT(request(DBI_COMMIT), Succeeded()) << "no notice of the describe is left";
  };
  // Called from within the callbacks, when the list already has its columns, so that the failure
  // meets a describe made for the bind and not the list's own.
  const auto cannot_describe = [&] { client.fail({.call = "ct_describe"}); };
  const Rows rows{{Money{123'456}, 7}};
  select({column::money("m"), column::integer("n")}, rows);
  expect_as_text(SelectList{transaction, [&](auto& columns) {
                              columns[0].SubType = TypeId::None;
                              cannot_describe();
                            }});
  select({column::money("m"), column::integer("n")}, rows);
  expect_as_text(ColumnList{transaction, [&](auto& columns) {
                              columns[0]->TypeId = TypeId::None;
                              cannot_describe();
                            }});
}

// The library's message callback is not the driver's, so the request fails without a message.
TEST_F(FetchedValues, ADateThatCannotBeCrackedFailsItsRowAlone) {
  const auto expect_failed_then_next = [&](auto list) {
    // Set just before the first fetch, so it is the date of row 1 that cannot be cracked; the
    // fetch after it gets row 2 whole.
    client.fail({.call = "cs_dt_crack"});
    EXPECT_THAT(list.fetch(), Failed(rc::failure, L""));
    EXPECT_THAT(list.fetch(), Succeeded());
    EXPECT_EQ(list.row(), L"2|2024-02-06 00:00:00.000");
    request(DBI_CANCEL);
  };
  const Rows rows{{1, date_time(2024, 2, 5)}, {2, date_time(2024, 2, 6)}};
  select({column::integer("n"), column::datetime("d")}, rows);
  expect_failed_then_next(SelectList{transaction});
  select({column::integer("n"), column::datetime("d")}, rows);
  expect_failed_then_next(ColumnList{transaction});
}

TEST_F(FetchedValues, ADecimalCommaChangesNoNumber) {
  ASSERT_TRUE(setlocale(LC_NUMERIC, "German"));
  connect();
  // The locale belongs to the whole process, so it is set back before anything else. Only what
  // connecting takes from it is under test, and the texts below are made with a point.
  setlocale(LC_NUMERIC, "C");

  select_values(column::numeric("n", 10, 3), {"-1234.625"});
  EXPECT_THAT(SelectList(transaction, as(ZnHostType::Double, 8)).rows(), ElementsAre(L"-1234.625"));

  select_values(column::double_precision("f"), {0.5, 1e300});
  ColumnList list{transaction, [](auto& columns) {
                    // A double is bound as a decimal of unknown source: 0.5 arrives with six
                    // decimals, and 1e300 has far more digits than a decimal holds, so rows() ends
                    // there and outcome keeps the error.
                    columns[0]->HostType = ZnHostType::Decimal;
                    columns[0]->TypeId = TypeId::None;
                  }};
  EXPECT_THAT(list.rows(), ElementsAre(L"0.500000"));
  EXPECT_THAT(list.outcome, Failed(999, HasSubstr(L"Decimal conversion error")));
  request(DBI_CANCEL);
}

// The pool notices a write past any of these buffers.
TEST_F(FetchedValues, NoBufferIsTooSmallToBeSafe) {
  for (const TypeCase& type : type_cases) {
    // Besides nothing at all, the odd lengths end in the middle of a two-byte character or a wider
    // number. The values may be cut in many ways, so only the number of rows is compared; a
    // row_error does not end them.
    for (const int32_t length : {0, 1, 3, 4, 7, 11}) {
      select_values(type.column, type.values);
      EXPECT_THAT(SelectList(transaction, [&](auto& columns) { columns[0].Length = length; }).rows(),
                  SizeIs(type.values.size()));
      select_values(type.column, type.values);
      EXPECT_THAT(ColumnList(transaction, [&](auto& columns) { columns[0]->Length = length; }).rows(),
                  SizeIs(type.values.size()));
    }
  }
}

TEST_F(FetchedValues, ACutTextStaysNarrowAndEndsAtAWholeCharacter) {
  connect(L"Release='15',UTF8=1");
  select({column::varchar("name", 30), column::univarchar("wide", 9), column::integer("n")},
         {{L"abcd\u20acfgh", L"a\U0001F600", 1}, {"ab", L"b", 2}});
  // Six bytes each. The euro sign takes three bytes in UTF-8, so "abcd" and the sign need seven
  // and the cut falls before it. In the wide column "a" and two surrogates fill six bytes without
  // a terminator, and half a pair is no character, so "a" is left.
  SelectList list{transaction, [](auto& columns) { columns[0].Length = columns[1].Length = 6; }};

  EXPECT_THAT(list.fetch(), Failed(rc::row_error, HasSubstr(L"truncated")));
  EXPECT_EQ(list.row(), L"cut 6|cut 6|1");
  // A cut value is read here as narrow characters, while the whole "ab" of the next row is read by
  // row() as wide ones.
  EXPECT_STREQ(static_cast<char*>(list.columns[0].Data), "abcd");
  EXPECT_STREQ(static_cast<wchar_t*>(list.columns[1].Data), L"a");
  EXPECT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"ab|b|2");
  EXPECT_THAT(list.fetch(), EndedWith(rc::not_found));
}

TEST_F(FetchedValues, ACutBlobHoldsWhatFits) {
  select_values(column::image("picture"), {Bytes{1, 2, 3, 4, 5}});
  // Four of the seven bytes go to what stands before a blob's data, so three of the five bytes
  // fit.
  SelectList list{transaction, as(ZnHostType::LongBinary, 7)};
  EXPECT_THAT(list.fetch(), Failed(rc::row_error));
  EXPECT_EQ(*list.columns[0].Indicator, 3);
  EXPECT_EQ(shown(ZnHostType::LongBinary, list.columns[0].Data), L"010203");
  request(DBI_CANCEL);
}

TEST_F(FetchedValues, ATextThatOutgrowsItsBufferGetsANewOneOrIsReportedAsCut) {
  connect_to_three_byte_charset();
  const Texts texts{std::wstring(15, L'a'), L"b", std::wstring(10, L'\u65e5'), std::wstring(30, L'c')};
  const Row values{texts.begin(), texts.end()};

  select_values(column::varchar("name", 30), values);
  SelectList list{transaction};
  // Thirty bytes at three a character make ten characters; with the terminator that is eleven wide
  // ones, 22 bytes.
  ASSERT_EQ(list.columns[0].Length, 22);
  EXPECT_EQ(list.rows(), texts);

  select_values(column::varchar("name", 30), values);
  ColumnList design{transaction};
  // At design time the 15 letters are cut instead, while the ten wide characters of the third row
  // just fit. The first row is fetched apart, so rows() gives the other three.
  EXPECT_THAT(design.fetch(), Failed(rc::row_error));
  EXPECT_EQ(design.row(), L"cut 11");
  EXPECT_THAT(design.rows(), ElementsAre(texts[1], texts[2], L"cut 11"));
}

TEST_F(FetchedValues, TrailingBlanksStayWhenTheProfileSaysSo) {
  connect(L"Release='15',TrimSpaces=0");
  select({column::character("c", 3), column::unichar("u", 3)}, {{"a  ", L"b  "}});
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"a  |b  "));
}

TEST_F(FetchedValues, AValueThatFailsSpoilsNeitherItsNeighboursNorLaterRows) {
  select({column::integer("small"), column::numeric("big", 38, 0), column::integer("n")},
         {{1, 1, 1}, {70000, 2, 2}, {3, "99999999999999999999999", 3}, {4, 4, 4}});
  // A smallint ends at 32767, so it cannot hold the 70000 of the second row; the third row's 23
  // nines are too many digits for a decimal.
  SelectList list{transaction, as(ZnHostType::SmallInt, 2)};
  list.fetch();
  EXPECT_THAT(list.fetch(), Failed(rc::row_error, HasSubstr(L"overflows")));
  EXPECT_EQ(list.row(), L"cut 2|2|2");
  // Unlike the overflow this fails with 999, yet the column behind it is delivered: n reads 3.
  EXPECT_THAT(list.fetch(), Failed(999, HasSubstr(L"Decimal conversion error")));
  EXPECT_EQ(shown(ZnHostType::Int, list.columns[2].Data), L"3");
  EXPECT_THAT(list.fetch(), Succeeded());
  EXPECT_EQ(list.row(), L"4|4|4");
  request(DBI_CANCEL);

  select({column::integer("small"), column::integer("n")}, {{70000, 1}, {2, 2}});
  ColumnList design{transaction, [](auto& columns) { columns[0]->HostType = ZnHostType::SmallInt; }};
  EXPECT_THAT(design.fetch(), Failed(rc::row_error, HasSubstr(L"overflows")));
  EXPECT_EQ(design.row(), L"cut 80|1");
  EXPECT_THAT(design.rows(), ElementsAre(L"2|2"));
}

TEST_F(FetchedValues, RecordsOfTheHostsOwnMakingLearnTheirTypeAtTheBind) {
  select({column::money("m"), column::numeric("n", 9, 1), column::binary("b", 2), column::unichar("u", 1),
          column::text("t")},
         {{"1.2345", "2.5", Bytes{0xca, 0xfe}, L"\u65e5", "text"}});
  ColumnList list{transaction, [](auto& columns) {
                    for (TavColumnRecord* column : columns) column->TypeId = TypeId::None;
                  }};
  // Read before the first fetch: the list has called the callback and bound its columns by the
  // time it is built.
  std::vector<TypeId> ids;
  for (const TavColumnRecord* column : list.columns) ids.push_back(column->TypeId);
  EXPECT_THAT(ids,
              ElementsAre(TypeId::Money, TypeId::Decimal, TypeId::Binary, TypeId::UniChar, TypeId::Text));
  EXPECT_THAT(list.rows(), ElementsAre(L"1.2345|2.5|0xcafe|\u65e5|text"));
}

TEST_F(FetchedValues, AFetchAllocatesNothing) {
  connect_to_three_byte_charset();
  const Columns columns{column::integer("i"),     column::double_precision("f"), column::numeric("n", 18, 4),
                        column::money("m"),       column::datetime("d"),         column::varchar("v", 120),
                        column::unichar("u", 20), column::timestamp("t"),        column::image("b")};
  const Row row{1,
                2.5,
                "12345678901234.5678",
                "4.25",
                date_time(2024, 2, 5),
                std::wstring(40, L'\u65e5'),
                L"a text of some size",
                Bytes(8, 1),
                Bytes(99, 2)};
  const auto allocations_in = [&](std::initializer_list<Request> requests) {
    const auto count = [&] { return usage(block.Pool).allocations + usage(global_allocator()).allocations; };
    const size_t before = count();
    // The qualified name goes straight to Transaction's request, so nothing that a derived test
    // class does around it is counted.
    for (const Request code : requests) EXPECT_EQ(transaction.Transaction::request(code), rc::ok);
    return count() - before;
  };

  select(columns, {row, row});
  const SelectList list{transaction};
  // The second bind comes in the middle of the rows. It must allocate nothing and, by the count
  // below, must not call ct_bind again: nine columns, nine calls.
  EXPECT_EQ(allocations_in({DBI_RT_FETCH_NEXT, DBI_BIND_SELECT_BUFFER, DBI_RT_FETCH_NEXT}), 0u);
  EXPECT_THAT(client.details_of("ct_bind"), SizeIs(columns.size()));
  request(DBI_CANCEL);

  select(columns, {row, row});
  // The temporary is gone at the end of this line, and the fetches go on with what it described
  // and bound.
  ColumnList{transaction};
  EXPECT_EQ(allocations_in({DBI_FETCH_NEXT, DBI_FETCH_NEXT}), 0u);
  request(DBI_CANCEL);
}

}  // namespace
}  // namespace tav
