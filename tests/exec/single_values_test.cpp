#include "tests/exec/host_value.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

class SingleValues : public Connected {
 protected:
  Outcome identity(Value value, ZnHostType type, void* buffer, int32_t size) {
    server.on("select @@identity ").returns({column::numeric("", 38, 0)}, {{std::move(value)}});
    block.Arg6 = static_cast<int32_t>(type);
    return request(DBI_IDENTITY_VALUE, {.arg2 = buffer, .arg5 = size});
  }
};

TEST_F(SingleValues, ATextQueryJoinsItsRows) {
  const std::wstring query = L"select " + std::wstring(2000, L'x');
  const std::string long_value(20000, 'v');
  server.on(query)
      .returns({{"ab "}, {nullptr}, {L"\u20ac"}, {long_value}})
      .returns({column::unitext("u")}, {{L" \u65e5 "}})
      .returns({{" z "}})
      .status(0);
  const Outcome outcome = request(DBI_SELECT_TEXT, {.arg2 = query.c_str()});
  ASSERT_THAT(outcome, Succeeded());
  EXPECT_EQ(outcome.result.text(), L"ab \u20ac" + std::wstring(16293, L'v') + L"\u65e5z");
}

TEST_F(SingleValues, ATextQueryTellsWhyItsTextIsMissing) {
  server.on("none").returns({column::varchar("v")}, {});
  server.on("warns").says({{17, 10, "no such text"}});
  EXPECT_THAT(request(DBI_SELECT_TEXT, {.arg2 = L"none"}), Answered(0));
  EXPECT_THAT(request(DBI_SELECT_TEXT, {.arg2 = L"warns"}), Failed(17, L"no such text"));
  EXPECT_THAT(request(DBI_SELECT_TEXT, {.arg2 = 0}), Failed(999));
}

// What the client library cut comes as it was read, and leaves no notice behind.
TEST_F(SingleValues, ATextQueryTakesAValueThatWasCut) {
  server.on("long").returns({column::text("t")}, {{std::string(32700, 't')}});
  const Outcome outcome = request(DBI_SELECT_TEXT, {.arg2 = L"long"});
  EXPECT_THAT(outcome, Succeeded());
  EXPECT_EQ(outcome.result.text(), std::wstring(16293, L't'));
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(SingleValues, TheIdentityArrivesAsAnIntegerOrADecimal) {
  int32_t number = 0;
  EXPECT_THAT(identity(12, ZnHostType::Int, &number, 0), Answered(1));
  EXPECT_THAT(identity("3000000000", ZnHostType::Int, &number, 0), Failed(client_message::overflow));
  EXPECT_EQ(number, 12);

  ZnDecimal decimal{};
  EXPECT_THAT(identity("123456789012345678", ZnHostType::Decimal, &decimal, 16), Answered(1));
  EXPECT_THAT(identity(std::string(30, '9'), ZnHostType::Decimal, &decimal, 16),
              Failed(999, HasSubstr(L"Decimal conversion error")));
  EXPECT_THAT(identity(1, ZnHostType::Decimal, &decimal, 15), Failed(999));
  EXPECT_EQ(shown(ZnHostType::Decimal, &decimal), L"123456789012345678");

  TestTransaction unconnected{driver.entry()};
  EXPECT_THAT(unconnected.request(DBI_IDENTITY_VALUE, {.arg2 = &number}), Answered(1));
}

TEST_F(SingleValues, ABinaryLiteralIsCopiedAndNeverEmpty) {
  wchar_t buffer[8] = {};
  EXPECT_THAT(request(DBI_BINARY_LITERAL, {.sql = L"0xcafe", .arg1 = 0, .arg2 = buffer}), Answered(buffer));
  EXPECT_STREQ(buffer, L"0xcafe");
  EXPECT_THAT(request(DBI_BINARY_LITERAL, {.sql = L""}), Answered(buffer));
  EXPECT_STREQ(buffer, L"0x00");
  EXPECT_THAT(request(DBI_BINARY_LITERAL, {.arg1 = 1}), Failed(999, L""));
  EXPECT_THAT(request(DBI_BINARY_LITERAL, {.arg1 = 0, .arg2 = 0}), Failed(999, L""));
}

}  // namespace
}  // namespace tav
