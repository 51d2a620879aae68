/*
 * Calls a procedure through DBI_EXECUTE_RPC and checks both directions: how host values reach the
 * server, and how outputs and the return status come back into host buffers. The fixture's helpers
 * build records for call(), which passes them as one list; sent_as() then returns the parameter
 * the server saw, while received() scripts one output and returns the record it was delivered to.
 * The later tests inject client and server failures and use a commit afterwards to show that the
 * connection is free and no stale message is left.
 */
#include <cfloat>

#include "tests/exec/host_value.h"
#include "tests/exec/parameter_list.h"

namespace tav {
namespace {

using enum ZnHostType;

// Bytes in front of the data of a LongBinary value; they hold the data's length.
constexpr size_t long_binary_head = 8;

class ProcedureCall : public Connected {
 protected:
  // The buffer has just that length, or else the value's.
  ZnRpcParam* input(const Variable& variable, size_t length = 0) {
    auto* record = transaction.make<ZnRpcParam>();
    record->HostType = variable.type;
    record->Indicator = variable.is_null ? -1 : 0;
    // Zero stands for the value's own size, so a NULL without a length gets no buffer. An explicit
    // length must not be below the value's size, since the copy does not check it.
    length = length ? length : variable.bytes.size();
    record->Length = static_cast<int32_t>(length);
    if (length) record->Value = transaction.zeroed(length);
    std::ranges::copy(variable.bytes, static_cast<char*>(record->Value));
    return record;
  }

  ZnRpcParam* output(ZnHostType type, size_t length) {
    // An output goes in as NULL, but with a real buffer of the given length to receive the result.
    ZnRpcParam* record = input(Variable::null(type), length);
    record->IsOutput = 1;
    return record;
  }

  static ZnRpcParam* as_decimal(ZnRpcParam* record, int32_t scale = 0) {
    record->DecimalText = 1;
    record->DeclaredScale = scale;
    return record;
  }

  // Puts the length in front of the data, so two data bytes make a value of ten.
  static Variable long_binary(const std::string& bytes) {
    Variable variable = Variable::of(LongBinary, uint64_t{bytes.size()});
    variable.bytes += bytes;
    return variable;
  }

  Outcome call(std::initializer_list<void*> arguments, ZnRpcParam* status = nullptr) {
    // The name carries leading blanks while the scripts are registered for p, so each call also
    // relies on the driver dropping them.
    return request(DBI_EXECUTE_RPC, {.arg2 = transaction.list(arguments), .arg3 = L"  p", .arg4 = status});
  }

  Parameter sent_as(ZnRpcParam* record) {
    EXPECT_THAT(call({record}), Succeeded());
    // Expects the record to be the call's only argument; at() throws if the server got no
    // parameter.
    return server.last_command().parameters.at(0);
  }

  ZnRpcParam* received(ZnRpcParam* record, const standin::Column& column, const Value& value) {
    // The script answers a single call, so one record can be followed by another with a different
    // column or value.
    server.on("p").status(0).outputs({column}, {value}).once();
    EXPECT_THAT(call({record}), Succeeded());
    return record;
  }

  // Reads up to the terminator, so it also depends on the driver having written one, even after a
  // cut.
  static std::wstring text_in(const ZnRpcParam* record) { return static_cast<const wchar_t*>(record->Value); }
};

TEST_F(ProcedureCall, SendsEveryTypeExactlyAndAsNull) {
  const struct {
    Variable variable;
    CS_INT datatype;
    Value value;
  } cases[] = {
      {Variable::of(Bit, int16_t{1}), CS_SMALLINT_TYPE, 1},
      {Variable::of(SmallInt, int16_t{INT16_MIN}), CS_SMALLINT_TYPE, INT16_MIN},
      {Variable::of(Int, INT32_MIN), CS_INT_TYPE, INT32_MIN},
      {Variable::of(BigInt, INT64_MAX), CS_BIGINT_TYPE, INT64_MAX},
      {Variable::of(UnsignedSmallInt, uint16_t{UINT16_MAX}), CS_USMALLINT_TYPE, UINT16_MAX},
      {Variable::of(UnsignedInt, UINT32_MAX), CS_UINT_TYPE, UINT32_MAX},
      {Variable::of(UnsignedBigInt, UINT64_MAX), CS_UBIGINT_TYPE, UINT64_MAX},
      {Variable::of(Real, -FLT_MAX), CS_REAL_TYPE, double{-FLT_MAX}},
      {Variable::of(Double, DBL_MAX), CS_FLOAT_TYPE, DBL_MAX},
      {Variable::moment(Date, 1, 1, 1), CS_DATE_TYPE, date_time(1, 1, 1)},
      {Variable::moment(Time, 1900, 1, 1, 23, 59, 59, 996000), CS_TIME_TYPE,
       date_time(1900, 1, 1, 23, 59, 59, 996)},
      {Variable::moment(ZnHostType::DateTime, 1753, 1, 1, 13, 4, 9, 7000), CS_DATETIME_TYPE,
       date_time(1753, 1, 1, 13, 4, 9, 7)},
      {long_binary({"\0\xff", 2}), CS_LONGBINARY_TYPE, Bytes{0, 255}},
      {Variable::text(L"0x00000000cDeF1A2b", Timestamp), CS_VARBINARY_TYPE,
       Bytes{0, 0, 0, 0, 0xcd, 0xef, 0x1a, 0x2b}},
      {Variable::text(L"it's  "), CS_CHAR_TYPE, "it's  "},
      {Variable::text(L"", Char), CS_CHAR_TYPE, " "},
      {Variable::text(L"255", TinyInt), CS_CHAR_TYPE, "255"},
      {Variable::text(L"-1.5", ZnHostType::Money), CS_CHAR_TYPE, "-1.5"},
  };
  // Each type goes out twice, with its value and as NULL. The datatype must be the same both
  // times, so a NULL does not fall back to some general type.
  for (const auto& [variable, datatype, value] : cases) {
    SCOPED_TRACE(static_cast<int>(variable.type));
    const auto typed = Field(&Parameter::datatype, datatype);
    EXPECT_THAT(sent_as(input(variable)), AllOf(typed, Field(&Parameter::value, value)));
    EXPECT_THAT(sent_as(input(Variable::null(variable.type))),
                AllOf(typed, Field(&Parameter::value, Value{})));
  }

  // Without this capability the same binary value has to travel as text.
  client.set_capability(CS_DATA_LBIN, false);
  EXPECT_EQ(sent_as(input(long_binary("ab"))).datatype, CS_TEXT_TYPE);
}

TEST_F(ProcedureCall, SendsDecimalTextWithItsScale) {
  // The declared scale can add digits but does not remove them: -12.345 keeps its three at scale
  // 0, and 12.3 becomes 12.30 at scale 2.
  EXPECT_EQ(sent_as(as_decimal(input(Variable::text(L"-12.345")))).value, Numeric{"-12.345"});
  EXPECT_EQ(sent_as(as_decimal(input(Variable::text(L"12.3")), 2)).value, Numeric{"12.30"});
  EXPECT_EQ(sent_as(as_decimal(input(Variable::null(VarChar)))).value, Value{});

  // Clears the earlier statements, so the empty list below proves that the bad number was caught
  // before anything was sent.
  server.forget();
  EXPECT_THAT(call({as_decimal(input(Variable::text(L"twelve")))}), Failed(999));
  EXPECT_THAT(server.statements(), IsEmpty());
}

TEST_F(ProcedureCall, GivesAnEmptyStringRoomForItsBlank) {
  connect(L"Release='15',UnicharBind=1");
  // This buffer holds just a terminator, two bytes. The blank sent in its place needs four with
  // its terminator, so the driver has to provide a larger buffer and update Length.
  ZnRpcParam* empty = input(Variable::text(L""));
  EXPECT_EQ(sent_as(empty), (Parameter{"", CS_UNICHAR_TYPE, L" ", false, 4}));
  EXPECT_EQ(empty->Length, 4);

  ZnRpcParam* null = input(Variable::null(VarChar), 2);
  // Remembers the old buffer, because the call replaces the record's Value. Code that keeps the
  // pointer across a call would read the wrong block.
  const void* small = null->Value;
  EXPECT_EQ(sent_as(null).value, Value{});
  EXPECT_NE(null->Value, small);
  EXPECT_EQ(null->Length, 4);

  connect();
  // Outputs get the same treatment: x and its terminator need four bytes, and the host supplied
  // two.
  EXPECT_EQ(text_in(received(output(VarChar, 2), column::varchar("v"), "x")), L"x");
}

TEST_F(ProcedureCall, DeliversOutputsOfEveryType) {
  const struct {
    ZnHostType type;
    size_t length;
    standin::Column column;
    Value value;
    const wchar_t* shown;
  } cases[] = {
      {Bit, 2, column::bit("v"), 1, L"1"},
      {SmallInt, 2, column::smallint("v"), INT16_MIN, L"-32768"},
      {UnsignedSmallInt, 2, column::unsigned_smallint("v"), UINT16_MAX, L"65535"},
      {Int, 4, column::integer("v"), INT32_MAX, L"2147483647"},
      {Long, 4, column::integer("v"), INT32_MIN, L"-2147483648"},
      {UnsignedInt, 4, column::unsigned_int("v"), UINT32_MAX, L"4294967295"},
      {BigInt, 8, column::bigint("v"), INT64_MIN, L"-9223372036854775808"},
      {UnsignedBigInt, 8, column::unsigned_bigint("v"), UINT64_MAX, L"18446744073709551615"},
      {Real, 4, column::real("v"), double{-FLT_MAX}, L"-3.4028235e+38"},
      {Double, 8, column::double_precision("v"), 0.5, L"0.5"},
      {Date, 12, column::date("v"), date_time(9999, 12, 31), L"9999-12-31 00:00:00.000"},
      {Time, 12, column::time("v"), date_time(1900, 1, 1, 1, 2, 3), L"1900-01-01 01:02:03.000"},
      {ZnHostType::DateTime, 12, column::datetime("v"), date_time(1753, 2, 5, 13, 4, 9, 10),
       L"1753-02-05 13:04:09.010"},
      {VarChar, 12, column::varchar("v"), "apple  ", L"apple"},
      {Timestamp, 38, column::timestamp("v"), Bytes{0, 0, 0, 0, 0, 0, 0x1a, 0x2b}, L"0x0000000000001a2b"},
  };
  // The text lengths leave no slack. A timestamp shows as 18 characters and a terminator, 38
  // bytes; apple fits in 12 bytes only because its trailing blanks are dropped.
  for (const auto& [type, length, column, value, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    const ZnRpcParam* record = received(output(type, length), column, value);
    EXPECT_EQ(shown(type, record->Value, record->Indicator), expected);
    EXPECT_TRUE(server.last_command().parameters.at(0).output);
    // The same output arriving as NULL must be told by the indicator, whatever the type.
    EXPECT_EQ(received(output(type, length), column, nullptr)->Indicator, -1);
  }
  EXPECT_EQ(text_in(received(as_decimal(output(VarChar, 16)), column::decimal("v", 10, 3), "-12.345")),
            L"-12.345");
}

TEST_F(ProcedureCall, ADecimalOutputThatCannotBeDescribedTakesTheScaleOfItsInput) {
  ZnRpcParam* record = as_decimal(input(Variable::text(L"1.5"), 16));
  record->IsOutput = 1;
  // The output's real scale of 3 is now unknown. The input 1.5 has scale 1, so -12.345 arrives as
  // -12.3, and the call still succeeds.
  client.fail({.call = "ct_describe"});
  EXPECT_EQ(text_in(received(record, column::decimal("v", 10, 3), "-12.345")), L"-12.3");
  EXPECT_THAT(request(DBI_COMMIT), Succeeded()) << "no notice of the describe is left";
}

// The host's pool notices an overrun.
TEST_F(ProcedureCall, CutsOutputsToTheirBuffersAndSaysSo) {
  const auto expect_cut = [](const ZnRpcParam* record, const wchar_t* text) {
    EXPECT_EQ(text_in(record), text);
    EXPECT_GT(record->Indicator, 0);
  };
  // Eight bytes hold three characters and a terminator, so abcde ends as abc. A decimal is cut the
  // same way, even right behind its point.
  expect_cut(received(output(VarChar, 8), column::varchar("v"), "abcde"), L"abc");
  expect_cut(received(output(VarChar, 8), column::varchar("v"), "abcdefghijkl"), L"abc");
  expect_cut(received(as_decimal(output(VarChar, 8)), column::decimal("v", 10, 3), "12.345"), L"12.");
  expect_cut(received(output(Timestamp, 10), column::varbinary("v"), Bytes(200, 0xab)), L"0xab");

  connect(L"Release='15',UnicharBind=1");
  // The last character takes two UTF-16 units and only one is left after ab. It is dropped whole,
  // because half a pair would be invalid text.
  expect_cut(received(output(VarChar, 8), column::univarchar("v", 9), L"ab\U0001f600"), L"ab");
  EXPECT_THAT(request(DBI_COMMIT), Succeeded()) << "no notice of a cut is left";

  // A number cannot be shortened like text, so a buffer too small for its type fails the call.
  EXPECT_THAT(call({output(BigInt, 4)}), Failed(999));
}

// Also from a server that takes long binary arguments only as text.
TEST_F(ProcedureCall, TellsTheLengthOfABinaryOutput) {
  for (const bool granted : {true, false}) {
    client.set_capability(CS_DATA_LBIN, granted);
    for (const size_t size : {3u, 10u}) {
      SCOPED_TRACE(testing::Message() << granted << ' ' << size);
      // The buffer has room for five data bytes. Three arrive whole with length 3; of ten, five
      // arrive, the length says 5 and the indicator becomes positive.
      const ZnRpcParam* record =
          received(output(LongBinary, long_binary_head + 5), column::varbinary("v"), Bytes(size, 'z'));
      const auto length = *static_cast<const uint32_t*>(record->Value);
      EXPECT_EQ(std::string(static_cast<const char*>(record->Value) + long_binary_head, length),
                std::string(std::min(size, 5u), 'z'));
      EXPECT_EQ(record->Indicator > 0, size > 5);
    }
  }
}

TEST_F(ProcedureCall, DropsRowsAndDeliversTheStatusInTheHostsType) {
  server.on("p").returns({{1}, {2}}).status(-12345).outputs({7});
  const std::tuple<ZnHostType, size_t, const wchar_t*> cases[] = {
      {Long, 4, L"-12345"},   {SmallInt, 2, L"-12345"}, {Double, 8, L"-12345"}, {Real, 4, L"-12345"},
      {BigInt, 8, L"-12345"}, {VarChar, 14, L"-12345"}, {VarChar, 8, L"-12"}};
  for (const auto& [type, length, expected] : cases) {
    ZnRpcParam* status = output(type, length);
    ZnRpcParam* result = output(Int, 4);
    // The input comes first, so the server's only output, 7, has to skip it and land in the second
    // record.
    EXPECT_THAT(call({input(Variable::integer(1)), result}, status), Succeeded());
    // Arg6 gets the status as a plain number, even where the host's text buffer has only room for
    // -12.
    EXPECT_EQ(block.Arg6, -12345);
    EXPECT_EQ(shown(type, status->Value), expected);
    EXPECT_EQ(shown(Int, result->Value, result->Indicator), L"7");
    // The two rows are not handed to the host, but they still count.
    EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(2));
  }
}

TEST_F(ProcedureCall, AnOutputThatCannotBeConvertedSpoilsNoOther) {
  server.on("p").status(0).outputs({column::datetime("d"), column::integer("n")},
                                   {date_time(2024, 2, 5), 42});
  ZnRpcParam* moment = output(DateTime, sizeof(ZnDateTime));
  ZnRpcParam* number = output(Int, 4);
  // Only the datetime needs this call, so the first output fails while the integer behind it must
  // still be delivered.
  client.fail({.call = "cs_dt_crack"});
  EXPECT_THAT(call({moment, number}), Failed(rc::failure));
  EXPECT_EQ(shown(Int, number->Value, number->Indicator), L"42");
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(ProcedureCall, EndsAtTheFirstFailingCallAndLeavesTheConnectionFree) {
  // The entry points a call passes through; the detail picks out the ct_res_info request that asks
  // for the number of outputs.
  const std::pair<const char*, std::optional<CS_INT>> faults[] = {
      {"ct_cmd_alloc", {}}, {"ct_command", {}},          {"ct_capability", {}}, {"ct_param", {}},
      {"ct_send", {}},      {"ct_res_info", CS_NUMDATA}, {"ct_bind", {}},       {"ct_fetch", {}}};
  server.on("p").outputs({1});
  for (const auto& [entry_point, detail] : faults) {
    SCOPED_TRACE(entry_point);
    ZnRpcParam* result = output(Int, 4);
    client.fail({.call = entry_point, .detail = detail});
    EXPECT_THAT(call({result}), Failed(client_message::injected));
    // Wherever the call stops, the command it allocated must be dropped.
    EXPECT_EQ(client.live().commands, 0u);
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }
}

TEST_F(ProcedureCall, ReportsFailuresAndLeavesTheConnectionFree) {
  // Two outputs come back for a single output record, which is an error rather than a partial
  // delivery.
  server.on("p").status(0).outputs({1, 2}).once();
  EXPECT_THAT(call({output(Int, 4)}), Failed(999, resource_text(L"TAV_PARAM_MISMATCH")));
  server.on("p").fails(2812, "not found").once();
  EXPECT_THAT(call({}), Failed(2812, L"not found"));
  // 100000 is beyond the 32767 a SmallInt can hold, and must be reported instead of being stored
  // wrapped.
  server.on("p").outputs({100000}).once();
  EXPECT_THAT(call({output(SmallInt, 2)}), Failed(client_message::overflow));
  server.on("p").says({{20001, 16, "raised"}}).status(-6).once();
  EXPECT_THAT(call({}), Failed(20001, L"raised"));
  // The status is delivered even though the raised message fails the call.
  EXPECT_EQ(block.Arg6, -6);
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

}  // namespace
}  // namespace tav
