/*
 * Checks the table of datatypes that the host reads, in three ways: the name of one type, lookups
 * by a single key, and the whole list. Requests go through the fixture's block, where a field that
 * a request leaves out keeps what an earlier one put there. Neither the type id nor the server
 * type is unique in the table, so the order of its rows decides what a lookup answers. Order also
 * matters by version, since an older server gets a list that ends sooner.
 */
#include "tests/support/fixture.h"

namespace tav {
namespace {

using Datatypes = Connected;

// MAKELONG puts the length 10 in the low word and the scale 2 in the high word, so arg2 is 2 *
// 65536 + 10 = 131082. The type decides how much of it shows: decimal uses both, float and the
// binary types only the length, int and money neither. Id 14 is named numeric(10,2) here, although
// its row in the list reads "numeric() identity".
TEST_F(Datatypes, AreNamedWithTheirLengthAndScale) {
  const std::pair<int32_t, const wchar_t*> cases[] = {{5, L"decimal(10,2)"},
                                                      {14, L"numeric(10,2)"},
                                                      {7, L"float(10)"},
                                                      {-3, L"varbinary(10)"},
                                                      {-2, L"binary(10)"},
                                                      {28, L"univarchar(10)"},
                                                      {9, L"int"},
                                                      {10, L"money"},
                                                      {74, L"unsigned smallint identity"},
                                                      {22, nullptr}};
  // EXPECT_STREQ tells a null pointer from an empty string, so id 22, which has no row, must yield
  // no text at all.
  for (const auto& [id, name] : cases)
    EXPECT_STREQ(request(DBI_TYPE_NAME, {.arg1 = id, .arg2 = MAKELONG(10, 2)}).result.text(), name);
}

TEST_F(Datatypes, AreNamedInTheHostsBufferWithoutAConnection) {
  request(DBI_DISCONNECT);
  EXPECT_THAT(request(DBI_TYPE_NAME, {.arg1 = 30}), Failed(rc::failure));

  wchar_t name[40];
  // arg1 is left out, so the 30 of the refused request above still stands in the block and selects
  // bigint. The answer is the address of the host's own buffer.
  EXPECT_THAT(request(DBI_TYPE_NAME, {.arg3 = name}), Answered(name));
  EXPECT_STREQ(name, L"bigint");
  // arg3 still points to the buffer, and an id without a row empties it instead of leaving
  // "bigint" there.
  EXPECT_THAT(request(DBI_TYPE_NAME, {.arg1 = 99}), Answered(0));
  EXPECT_STREQ(name, L"");
}

// Several keys fit more than one row: 63 is both numeric (13) and its identity form (14) and gives
// 13, 68 gives 33 because that row stands before 32, and 37 gives timestamp (20), not varbinary
// (-3). A key without a row, such as server type 1, answers 0, and so does the maximum length of
// int, which has none.
TEST_F(Datatypes, AreLookedUpByTheFirstRowThatMatches) {
  const struct {
    Request lookup;
    int32_t key, answer;
  } cases[] = {{DBI_TYPE_FROM_SERVER_TYPE, 63, 13}, {DBI_TYPE_FROM_SERVER_TYPE, 68, 33},
               {DBI_TYPE_FROM_SERVER_TYPE, 37, 20}, {DBI_TYPE_FROM_SERVER_TYPE, 45, -2},
               {DBI_TYPE_FROM_SERVER_TYPE, 1, 0},   {DBI_TYPE_HOST_TYPE, 18, 17},
               {DBI_TYPE_HOST_TYPE, 72, 25},        {DBI_TYPE_MAX_LENGTH, 23, 16294},
               {DBI_TYPE_MAX_LENGTH, 9, 0},         {DBI_TYPE_DEFAULT_LENGTH, 5, 18}};
  for (const auto& [lookup, key, answer] : cases)
    EXPECT_THAT(request(lookup, {.arg1 = key}), Answered(answer)) << lookup << " of " << key;
}

TEST_F(Datatypes, AreListedAsFarAsTheServerKnowsThem) {
  const std::pair<const char*, const wchar_t*> last_types[] = {{"11.9", L"varchar"},
                                                               {"12.0", L"java.lang.Object"},
                                                               {"12.5", L"univarchar"},
                                                               {"12.5.1", L"time"},
                                                               {"15.0", L"unsigned smallint identity"}};
  for (const auto& [version, last] : last_types) {
    // The version has to be set before connecting, as the list is compared with what this
    // connection's server knows.
    server.set_version(version);
    connect();
    const auto types = records<TavTypeListEntry>(request(DBI_LIST_DATATYPES).result.as<ZnList>());
    ASSERT_THAT(types, SizeIs(request(DBI_TYPE_COUNT).result.number()));
    EXPECT_STREQ(types.back()->Name, last);
    // Server type 135 belongs to unichar, the 30th row. A list that ends at varchar has 28 rows
    // and one that ends at java.lang.Object has 29, so both must answer 0 instead of a type that
    // they do not list.
    EXPECT_THAT(request(DBI_TYPE_FROM_SERVER_TYPE, {.arg1 = 135}), Answered(types.size() > 29 ? 27 : 0));
  }
}

// Each row as the host sees it: in the list, and through the lookups, which take the first row that matches.
TEST_F(Datatypes, HaveEveryRowOfTheTable) {
  // A length of 0 means that the type takes none. The order of the rows is part of what is tested.
  struct Row {
    const wchar_t* name;
    int32_t type_id, host_type, max_length, default_length, server_type;
  };
  const std::vector<Row> rows = {
      {L"char", 1, 1, 16294, 10, 47},
      {L"binary", -2, 14, 16294, 10, 45},
      {L"bit", 3, 16, 0, 0, 50},
      {L"datetime", 4, 9, 0, 0, 61},
      {L"datetime", 4, 9, 0, 0, 111},
      {L"decimal", 5, 4, 38, 18, 55},
      {L"decimal", 5, 4, 38, 18, 106},
      {L"double precision", 6, 3, 0, 0, 62},
      {L"float", 7, 3, 38, 18, 109},
      {L"image", 8, 15, 0, 0, 34},
      {L"int", 9, 5, 0, 0, 56},
      {L"int", 9, 5, 0, 0, 38},
      {L"money", 10, 17, 0, 0, 60},
      {L"money", 10, 17, 0, 0, 110},
      {L"nchar", 11, 1, 16294, 10, 24},
      {L"nvarchar", 12, 2, 16294, 10, 25},
      {L"numeric", 13, 4, 38, 18, 63},
      {L"numeric", 13, 4, 38, 18, 108},
      {L"numeric() identity", 14, 4, 38, 18, 63},
      {L"real", 15, 21, 0, 0, 59},
      {L"smalldatetime", 16, 9, 0, 0, 58},
      {L"smallint", 17, 6, 0, 0, 52},
      {L"smallmoney", 18, 17, 0, 0, 122},
      {L"text", 19, 14, 0, 0, 35},
      {L"timestamp", 20, 18, 0, 0, 37},
      {L"tinyint", 21, 11, 0, 0, 48},
      {L"varbinary", -3, 14, 16294, 10, 37},
      {L"varchar", 23, 2, 16294, 10, 39},
      {L"java.lang.Object", 24, 15, 0, 0, 36},
      {L"unichar", 27, 1, 16294, 10, 135},
      {L"univarchar", 28, 2, 16294, 10, 155},
      {L"date", 25, 7, 0, 0, 49},
      {L"date", 25, 7, 0, 0, 123},
      {L"time", 26, 8, 0, 0, 51},
      {L"time", 26, 8, 0, 0, 147},
      {L"unitext", 29, 14, 0, 0, 174},
      {L"bigint", 30, 23, 0, 0, 191},
      {L"unsigned bigint", 31, 25, 0, 0, 67},
      {L"unsigned smallint", 33, 19, 0, 0, 65},
      {L"unsigned smallint", 33, 19, 0, 0, 68},
      {L"unsigned int", 32, 20, 0, 0, 66},
      {L"unsigned int", 32, 20, 0, 0, 68},
      {L"bigint identity", 68, 23, 0, 0, 191},
      {L"int identity", 69, 5, 0, 0, 56},
      {L"smallint identity", 70, 6, 0, 0, 52},
      {L"tinyint identity", 71, 11, 0, 0, 48},
      {L"unsigned bigint identity", 72, 25, 0, 0, 67},
      {L"unsigned int identity", 73, 20, 0, 0, 66},
      {L"unsigned smallint identity", 74, 19, 0, 0, 68},
  };
  // Dereferences the result of the search unchecked, so the key must occur in the rows; the calls
  // below take it from a row of the same table.
  const auto first = [&](auto Row::*field, int32_t key) { return *std::ranges::find(rows, key, field); };

  const auto types = records<TavTypeListEntry>(request(DBI_LIST_DATATYPES).result.as<ZnList>());
  // Stops here on a different count, because the loop indexes both lists with the same i.
  ASSERT_THAT(types, SizeIs(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(i);
    EXPECT_STREQ(types[i]->Name, row.name);
    EXPECT_EQ(static_cast<int32_t>(types[i]->TypeId), row.type_id);
    EXPECT_EQ(static_cast<int32_t>(types[i]->HostType), row.host_type);
    EXPECT_EQ(types[i]->HasLength, row.default_length != 0);
    // Decimal and numeric share host type 4 and take a scale, but the identity form, id 14, does
    // not. Float has a length and no scale.
    EXPECT_EQ(types[i]->HasScale, row.host_type == 4 && row.type_id != 14);

    // The lookups are compared with the first row that has the key, not with this one: varbinary's
    // own row expects server type 37 to answer 20.
    const Row& by_id = first(&Row::type_id, row.type_id);
    EXPECT_THAT(request(DBI_TYPE_HOST_TYPE, {.arg1 = row.type_id}), Answered(by_id.host_type));
    EXPECT_THAT(request(DBI_TYPE_MAX_LENGTH, {.arg1 = row.type_id}), Answered(by_id.max_length));
    EXPECT_THAT(request(DBI_TYPE_DEFAULT_LENGTH, {.arg1 = row.type_id}), Answered(by_id.default_length));
    EXPECT_THAT(request(DBI_TYPE_FROM_SERVER_TYPE, {.arg1 = row.server_type}),
                Answered(first(&Row::server_type, row.server_type).type_id));
  }
}

// Repeats four rows with literal flags, so that the flags are also checked without the rule by
// which the test above derives them.
TEST_F(Datatypes, TellWhichTakeALengthAndAScale) {
  const auto types = records<TavTypeListEntry>(request(DBI_LIST_DATATYPES).result.as<ZnList>());
  const auto facts = [&](size_t row) {
    const TavTypeListEntry& type = *types.at(row);
    // The name is copied into a string so that the characters are compared and not the pointers.
    return std::tuple{std::wstring{type.Name}, static_cast<int>(type.TypeId), static_cast<int>(type.HostType),
                      int{type.HasLength}, int{type.HasScale}};
  };
  EXPECT_THAT(facts(1), testing::FieldsAre(L"binary", -2, 14, 1, 0));
  EXPECT_THAT(facts(10), testing::FieldsAre(L"int", 9, 5, 0, 0));
  EXPECT_THAT(facts(16), testing::FieldsAre(L"numeric", 13, 4, 1, 1));
  EXPECT_THAT(facts(18), testing::FieldsAre(L"numeric() identity", 14, 4, 1, 0));
}

}  // namespace
}  // namespace tav
