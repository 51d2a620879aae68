#include "tests/support/fixture.h"

namespace tav {
namespace {

using Datatypes = Connected;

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
  for (const auto& [id, name] : cases)
    EXPECT_STREQ(request(DBI_TYPE_NAME, {.arg1 = id, .arg2 = MAKELONG(10, 2)}).result.text(), name);
}

TEST_F(Datatypes, AreNamedInTheHostsBufferWithoutAConnection) {
  request(DBI_DISCONNECT);
  EXPECT_THAT(request(DBI_TYPE_NAME, {.arg1 = 30}), Failed(rc::failure));

  wchar_t name[40];
  EXPECT_THAT(request(DBI_TYPE_NAME, {.arg3 = name}), Answered(name));
  EXPECT_STREQ(name, L"bigint");
  EXPECT_THAT(request(DBI_TYPE_NAME, {.arg1 = 99}), Answered(0));
  EXPECT_STREQ(name, L"");
}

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
    server.set_version(version);
    connect();
    const auto types = records<TavTypeListEntry>(request(DBI_LIST_DATATYPES).result.as<ZnList>());
    ASSERT_THAT(types, SizeIs(request(DBI_TYPE_COUNT).result.number()));
    EXPECT_STREQ(types.back()->Name, last);
    EXPECT_THAT(request(DBI_TYPE_FROM_SERVER_TYPE, {.arg1 = 135}), Answered(types.size() > 29 ? 27 : 0));
  }
}

TEST_F(Datatypes, TellWhichTakeALengthAndAScale) {
  const auto types = records<TavTypeListEntry>(request(DBI_LIST_DATATYPES).result.as<ZnList>());
  const auto facts = [&](size_t row) {
    const TavTypeListEntry& type = *types.at(row);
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
