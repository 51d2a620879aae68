// The client library stand-in, called as a driver calls it. The driver's tests lean on what is checked here.
#include <gmock/gmock.h>

#include <cstring>

#include "host/module.h"
#include "standins/client/control.h"
#include "standins/client/scripted_server.h"

namespace standin {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

#define CS(name) tav::find_export<decltype(name)>(GetModuleHandleW(L"libsybcs.dll"), #name)
#define CT(name) tav::find_export<decltype(name)>(GetModuleHandleW(L"libsybct.dll"), #name)

CS_DATAFMT format(CS_INT datatype, CS_INT maxlength = 0, CS_INT layout = CS_FMT_UNUSED) {
  CS_DATAFMT format{};
  format.datatype = datatype;
  format.maxlength = maxlength;
  format.format = layout;
  return format;
}

CS_DATAFMT text_format(CS_INT maxlength = 60) { return format(CS_CHAR_TYPE, maxlength, CS_FMT_NULLTERM); }

CS_DATAFMT numeric_format(CS_INT precision, CS_INT scale) {
  CS_DATAFMT numeric = format(CS_NUMERIC_TYPE);
  numeric.precision = precision;
  numeric.scale = scale;
  return numeric;
}

// The expected memory, in hexadecimal, of a text with its terminator and of a numeric.
std::string terminated(const std::string& text) {
  return hexadecimal(Bytes(text.begin(), text.end())) + "00";
}
std::string numeric_memory(std::string start) {
  return start.append(2 * sizeof(CS_NUMERIC) - start.size(), '0');
}

std::vector<CS_INT> heard;  // message numbers

CS_RETCODE CS_PUBLIC hear_client(CS_CONTEXT*, CS_CONNECTION*, CS_CLIENTMSG* message) {
  heard.push_back(message->msgnumber & 0xff);
  return CS_SUCCEED;
}

CS_RETCODE CS_PUBLIC hear_server(CS_CONTEXT*, CS_CONNECTION*, CS_SERVERMSG* message) {
  heard.push_back(message->msgnumber);
  return CS_SUCCEED;
}

class ClientLibrary : public testing::Test {
 protected:
  void SetUp() override {
    client.reset();
    client.install(&server);
    heard.clear();
    CS(cs_ctx_alloc)(CS_VERSION_150, &context);
    CT(ct_init)(context, CS_VERSION_150);
    CT(ct_callback)(context, nullptr, CS_SET, CS_CLIENTMSG_CB, reinterpret_cast<void*>(hear_client));
    CT(ct_callback)(context, nullptr, CS_SET, CS_SERVERMSG_CB, reinterpret_cast<void*>(hear_server));
    CT(ct_con_alloc)(context, &connection);

    CS_LOCALE* locale = nullptr;
    char charset[] = "UTF8";
    CS(cs_loc_alloc)(context, &locale);
    CS(cs_locale)(context, CS_SET, locale, CS_SYB_CHARSET, charset, CS_NULLTERM, nullptr);
    CT(ct_con_props)(connection, CS_SET, CS_LOC_PROP, locale, CS_UNUSED, nullptr);
    CS(cs_loc_drop)(context, locale);

    ASSERT_EQ(CT(ct_connect)(connection, "server", CS_NULLTERM), CS_SUCCEED);
    CT(ct_cmd_alloc)(connection, &command);
  }

  void TearDown() override {
    EXPECT_THAT(client.violations(), IsEmpty());
    client.reset();
  }

  CS_RETCODE send(const char* text, CS_COMMAND* on = nullptr) {
    CT(ct_command)(on ? on : command, CS_LANG_CMD, text, CS_NULLTERM, CS_UNUSED);
    return CT(ct_send)(on ? on : command);
  }

  // The result's type, or else the return code.
  CS_INT next_result() {
    CS_INT type = 0;
    const CS_RETCODE code = CT(ct_results)(command, &type);
    return code == CS_SUCCEED ? type : code;
  }

  std::vector<CS_INT> skip_results() {
    std::vector<CS_INT> types{next_result()};
    for (; types.back() > 0; types.push_back(next_result()))
      CT(ct_cancel)(nullptr, command, CS_CANCEL_CURRENT);
    return types;
  }

  CS_RETCODE fetch() { return CT(ct_fetch)(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr); }
  void cancel() { CT(ct_cancel)(nullptr, command, CS_CANCEL_ALL); }

  void select(Columns columns, Rows rows) {
    server.on("select").returns(columns, rows);
    send("select");
    ASSERT_EQ(next_result(), CS_ROW_RESULT);
  }

  void open_cursor(CS_INT option, CS_INT& bound) {
    server.on("select").returns({{1}, {2}, {3}});
    CT(ct_cursor)(command, CS_CURSOR_DECLARE, "c", CS_NULLTERM, "select", CS_NULLTERM, option);
    CT(ct_cursor)(command, CS_CURSOR_OPEN, nullptr, CS_UNUSED, nullptr, CS_UNUSED, CS_UNUSED);
    CT(ct_send)(command);
    ASSERT_THAT((std::vector{next_result(), next_result(), next_result()}),
                ElementsAre(CS_CMD_SUCCEED, CS_CMD_DONE, CS_CURSOR_RESULT));
    const CS_DATAFMT integer = format(CS_INT_TYPE);
    CT(ct_bind)(command, 1, &integer, &bound, nullptr, nullptr);
  }

  ClientControl& client = load_client_library();
  ScriptedServer server;
  CS_CONTEXT* context = nullptr;
  CS_CONNECTION* connection = nullptr;
  CS_COMMAND* command = nullptr;
};

TEST_F(ClientLibrary, FetchWritesExactlyTheBoundType) {
  const std::string nines(38, '9');
  const struct {
    Column column;
    Value value;
    CS_DATAFMT bound;
    std::string memory;
    CS_SMALLINT indicator = 0;
    CS_INT message = 0;
  } cases[] = {
      {column::tinyint(""), 255, format(CS_SMALLINT_TYPE, 1), "ff00"},
      {column::bigint(""), INT64_MIN, text_format(), terminated("-9223372036854775808")},
      {column::unsigned_bigint(""), UINT64_MAX, format(CS_UBIGINT_TYPE), "ffffffffffffffff"},
      {column::unsigned_bigint(""), UINT64_MAX, format(CS_BIGINT_TYPE), "", 0, client_message::overflow},
      {column::integer(""), -1, format(CS_UINT_TYPE), "", 0, client_message::overflow},
      {column::integer(""), nullptr, format(CS_INT_TYPE), "00000000", CS_NULLDATA},
      {column::varchar(""), " 190", format(CS_INT_TYPE), "be000000"},
      {column::varchar(""), "19x", format(CS_INT_TYPE), "", 0, client_message::not_converted},
      {column::real(""), 0.1, format(CS_FLOAT_TYPE), "000000a09999b93f"},
      {column::double_precision(""), 1e20, numeric_format(21, 0), numeric_memory("150000056bc75e2d63100000")},
      {column::numeric("", 38, 0), Numeric{"-" + nines}, numeric_format(38, 0),
       numeric_memory("2600014b3b4ca85a86c47a098a223fffffffff")},
      {column::numeric("", 5, 3), "9.995", numeric_format(3, 2), "", 0, client_message::overflow},
      {column::numeric("", 10, 3), "-.5", text_format(), terminated("-0.500")},
      {column::numeric("", 10, 1), "7.9", format(CS_INT_TYPE), "07000000"},
      {column::money(""), "-922337203685477.5808", format(CS_MONEY_TYPE), "0000008000000000"},
      {column::money(""), Money{15000}, numeric_format(10, 4), numeric_memory("0a04000000003a98")},
      {column::money(""), 214749, format(CS_MONEY4_TYPE), "", 0, client_message::overflow},
      {column::datetime(""), "1899-12-31 0:0:1.003", format(CS_DATETIME_TYPE), "ffffffff2d010000"},
      {column::datetime(""), date_time(2024, 2, 5, 13, 4), text_format(), terminated("Feb  5 2024  1:04PM")},
      {column::smalldatetime(""), "2079-06-06 23:59", format(CS_DATETIME4_TYPE), "ffff9f05"},
      {column::varchar(""), L"\u00e9", text_format(3), "c3a900"},
      {column::varchar(""), "abcd", text_format(4), terminated("abc"), 4, client_message::cut},
      {column::varchar(""), nullptr, text_format(), "00", CS_NULLDATA},
      {column::varchar(""), "a", format(CS_CHAR_TYPE, 3, CS_FMT_PADBLANK), "612020"},
      {column::univarchar("", 9), L"ab", format(CS_UNICHAR_TYPE, 5, CS_FMT_NULLTERM), "61000000", 4,
       client_message::cut},
      {column::varbinary(""), Bytes{1, 0xab}, format(CS_VARBINARY_TYPE), "020001ab"},
      {column::varbinary(""), Bytes{1, 0xab}, text_format(), terminated("01ab")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " as datatype " << c.bound.datatype);
    heard.clear();
    select({c.column}, {{c.value}});
    Bytes memory(64, 0xee);
    CS_SMALLINT indicator = 99;
    CT(ct_bind)(command, 1, &c.bound, memory.data(), nullptr, &indicator);

    EXPECT_EQ(fetch(), c.message ? CS_ROW_FAIL : CS_SUCCEED);
    EXPECT_EQ(hexadecimal(memory), c.memory + std::string(2 * memory.size() - c.memory.size(), 'e'));
    EXPECT_EQ(indicator, c.indicator);
    EXPECT_EQ(heard, std::vector<CS_INT>(c.message ? 1 : 0, c.message));
    cancel();
  }
}

// Each of the library's own text forms reads back, and a time never passes the end of its day or of the
// calendar.
TEST_F(ClientLibrary, ConvertsTextToDatesAndTimes) {
  const struct {
    const char* text;
    CS_INT datatype;
    std::optional<DateTime> expected;
  } cases[] = {
      {"Feb  5 2024  1:04PM", CS_DATETIME_TYPE, date_time(2024, 2, 5, 13, 4)},
      {" feb 5 2024 12:04am ", CS_DATETIME_TYPE, date_time(2024, 2, 5, 0, 4)},
      {"02/05/2024", CS_DATETIME_TYPE, date_time(2024, 2, 5)},
      {"2024-2-5 13:04:09.5", CS_DATETIME_TYPE, date_time(2024, 2, 5, 13, 4, 9, 500)},
      {"13:04:09:7", CS_DATETIME_TYPE, date_time(1900, 1, 1, 13, 4, 9, 7)},
      {"2024-02-05 23:59:59.999", CS_DATETIME_TYPE, date_time(2024, 2, 6)},
      {"23:59:59.999", CS_TIME_TYPE, DateTime{0, 25'919'999}},
      {"9999-12-31 23:59:59.999", CS_DATETIME_TYPE, std::nullopt},
      {"13:04PM", CS_DATETIME_TYPE, std::nullopt},
      {"Feb 30 2024", CS_DATETIME_TYPE, std::nullopt},
      {"02/05/2024 x", CS_DATETIME_TYPE, std::nullopt},
  };
  for (const auto& [text, datatype, expected] : cases) {
    SCOPED_TRACE(text);
    const CS_DATAFMT from = text_format(static_cast<CS_INT>(std::strlen(text) + 1));
    const CS_DATAFMT to = format(datatype);
    CS_DATETIME value{};
    const CS_RETCODE code = CS(cs_convert)(context, &from, text, &to, &value, nullptr);
    EXPECT_EQ(code == CS_SUCCEED, expected.has_value());
    if (!expected) continue;
    const DateTime moment =
        datatype == CS_TIME_TYPE ? DateTime{0, value.dtdays} : DateTime{value.dtdays, value.dttime};
    EXPECT_EQ(moment.days, expected->days);
    EXPECT_EQ(moment.ticks, expected->ticks);
  }
}

// As a text is read as an integer or a decimal.
TEST_F(ClientLibrary, ConvertsTextToFloatingNumbers) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {" 2 ", 2.0},        {"+3", 3.0},           {"-1.5e3", -1500.0},
      {"+", std::nullopt}, {"+-3", std::nullopt}, {"2 x", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const CS_DATAFMT from = text_format(static_cast<CS_INT>(std::strlen(text) + 1));
    const CS_DATAFMT to = format(CS_FLOAT_TYPE);
    double value = 0;
    const CS_RETCODE code = CS(cs_convert)(context, &from, text, &to, &value, nullptr);
    EXPECT_EQ(code == CS_SUCCEED, expected.has_value());
    if (expected) {
      EXPECT_EQ(value, *expected);
    }
  }
}

TEST_F(ClientLibrary, CracksDates) {
  const CS_DATETIME value{-53690 + 59, 25'919'999};
  CS_DATEREC parts{};
  ASSERT_EQ(CS(cs_dt_crack)(context, CS_DATETIME_TYPE, &value, &parts), CS_SUCCEED);
  EXPECT_THAT((std::vector{parts.dateyear, parts.datemonth, parts.datedmonth, parts.datehour,
                           parts.dateminute, parts.datesecond, parts.datemsecond}),
              ElementsAre(1753, 2, 1, 23, 59, 59, 996));

  const CS_TIME whole_day = 25'920'000;
  EXPECT_EQ(CS(cs_dt_crack)(context, CS_TIME_TYPE, &whole_day, &parts), CS_FAIL);
}

TEST_F(ClientLibrary, SetparamReadsAtEverySendWhileParamCopies) {
  const char digits[] = "-1234567890123456789012345678901234.5678";
  const CS_DATAFMT source = text_format(sizeof digits);
  CS_DATAFMT copied = numeric_format(38, 4), attached = format(CS_CHAR_TYPE, 10);
  CS_NUMERIC number{};
  ASSERT_EQ(CS(cs_convert)(context, &source, digits, &copied, &number, nullptr), CS_SUCCEED);
  for (CS_DATAFMT* parameter : {&copied, &attached}) {
    parameter->name[0] = '@';
    parameter->namelen = CS_NULLTERM;
    parameter->status = CS_INPUTVALUE;
  }
  CS_INT length = 0;
  CT(ct_command)(command, CS_LANG_CMD, "insert", CS_NULLTERM, CS_UNUSED);
  CT(ct_param)(command, &copied, &number, CS_UNUSED, 0);
  CT(ct_setparam)(command, &attached, "abc", &length, nullptr);
  number = {};

  for (const auto& [given, sent] : {std::pair<CS_INT, Value>{2, "ab"}, {3, "abc"}, {0, nullptr}}) {
    length = given;
    CT(ct_send)(command);
    skip_results();
    EXPECT_THAT(server.last_command().parameter_values(), ElementsAre(Numeric{digits}, sent));
  }
}

TEST_F(ClientLibrary, ScriptsAnswerInTheirOrder) {
  server.on("p").affects(1);
  server.on_prefix("p").returns({{1}}).prints("note").status(3).outputs({7});
  server.on("p").fails(208, "no such table").once();
  server.on("p").fails_over().once();

  send("p");
  EXPECT_THAT(skip_results(), ElementsAre(CS_CMD_FAIL, CS_CMD_DONE, CS_END_RESULTS));
  send("p");
  EXPECT_THAT(skip_results(), ElementsAre(CS_RET_HAFAILOVER));
  send("p");
  EXPECT_THAT(skip_results(), ElementsAre(CS_ROW_RESULT, CS_CMD_DONE, CS_STATUS_RESULT, CS_PARAM_RESULT,
                                          CS_CMD_SUCCEED, CS_CMD_DONE, CS_END_RESULTS));
  EXPECT_THAT(heard, ElementsAre(208, 0));
}

TEST_F(ClientLibrary, BrokenRulesFailAndAreNoted) {
  CS_COMMAND *other = nullptr, *dropped = nullptr;
  CT(ct_cmd_alloc)(connection, &other);
  CT(ct_cmd_alloc)(connection, &dropped);
  CT(ct_cmd_drop)(dropped);
  select({column::integer("id")}, {{1}});

  CS_INT number = CS_TRUE;
  const CS_DATAFMT integer = format(CS_INT_TYPE), date = format(CS_DATE_TYPE);
  const std::pair<const char*, std::function<CS_RETCODE()>> cases[] = {
      {"dead", [&] { return CT(ct_cmd_drop)(dropped); }},
      {"unread", [&] { return send("other", other); }},
      {"unread", [&] { return CT(ct_cmd_drop)(command); }},
      {"unread",
       [&] { return CT(ct_options)(connection, CS_SET, CS_OPT_NOEXEC, &number, CS_UNUSED, nullptr); }},
      {"neither fetched nor cancelled", [&] { return next_result(); }},
      {"no such column", [&] { return CT(ct_bind)(command, 2, &integer, &number, nullptr, nullptr); }},
      {"does not convert", [&] { return CT(ct_bind)(command, 1, &date, &number, nullptr, nullptr); }},
      {"is open", [&] { return CT(ct_con_drop)(connection); }},
  };
  for (const auto& [complaint, call] : cases) {
    EXPECT_EQ(call(), CS_FAIL) << complaint;
    EXPECT_THAT(client.violations(), ElementsAre(HasSubstr(complaint)));
    client.forget_violations();
  }

  EXPECT_EQ(CT(ct_close)(connection, CS_UNUSED), CS_FAIL);
  EXPECT_EQ(CT(ct_close)(connection, CS_FORCE_CLOSE), CS_SUCCEED);
  EXPECT_EQ(CT(ct_con_drop)(connection), CS_SUCCEED);
  EXPECT_EQ(client.live().commands, 0u);
}

TEST_F(ClientLibrary, FaultFailsOneCallAndNothingElse) {
  client.fail({.nth = 2});
  EXPECT_EQ(send("first"), CS_FAIL);
  cancel();
  EXPECT_EQ(send("second"), CS_SUCCEED);

  EXPECT_THAT(client.failed_calls(), ElementsAre("ct_send"));
  EXPECT_THAT(heard, ElementsAre(client_message::injected));
  EXPECT_THAT(server.statements(), ElementsAre("second"));
}

TEST_F(ClientLibrary, FetchingGoesOnAfterAPositionedDelete) {
  CS_INT id = 0;
  open_cursor(CS_FOR_UPDATE, id);
  fetch();
  fetch();
  CT(ct_cursor)(command, CS_CURSOR_DELETE, "t", CS_NULLTERM, nullptr, CS_UNUSED, CS_UNUSED);
  CT(ct_send)(command);
  EXPECT_THAT(skip_results(), ElementsAre(CS_CMD_SUCCEED, CS_CMD_DONE, CS_END_RESULTS));
  EXPECT_EQ(server.last_command().cursor.row, 1u);
  fetch();
  EXPECT_EQ(id, 3);

  CT(ct_cursor)(command, CS_CURSOR_CLOSE, nullptr, CS_UNUSED, nullptr, CS_UNUSED, CS_DEALLOC);
  CT(ct_send)(command);
  skip_results();
  EXPECT_EQ(CT(ct_cmd_drop)(command), CS_SUCCEED);
  EXPECT_THAT(server.statements(), ElementsAre("select", "delete t where current of c", "close c"));
}

TEST_F(ClientLibrary, CursorScrollsPastBothEndsAndBack) {
  CS_INT id = 0;
  open_cursor(CS_SCROLL_INSENSITIVE, id);
  const std::pair<CS_INT, CS_INT> steps[] = {{CS_LAST, 3},
                                             {CS_NEXT, CS_CURSOR_AFTER_LAST},
                                             {CS_NEXT, CS_CURSOR_AFTER_LAST},
                                             {CS_PREV, 3},
                                             {CS_FIRST, 1},
                                             {CS_PREV, CS_CURSOR_BEFORE_FIRST},
                                             {CS_NEXT, 1}};
  for (const auto& [direction, expected] : steps) {
    const CS_RETCODE code = CT(ct_scroll_fetch)(command, direction, CS_UNUSED, CS_TRUE, nullptr);
    EXPECT_EQ(code == CS_SUCCEED ? id : code, expected);
  }
}

TEST_F(ClientLibrary, TextIsReadInPiecesWithinTheTextSizeAndWrittenBack) {
  CS_INT size = 5, length = 0;
  CT(ct_options)(connection, CS_SET, CS_OPT_TEXTSIZE, &size, CS_UNUSED, nullptr);
  select({column::text("notes"), column::image("photo")}, {{L"abcdefg", nullptr}});
  fetch();

  char text[8] = {};
  CS_IODESC notes{}, photo{};
  EXPECT_EQ(CT(ct_get_data)(command, 1, text, 3, &length), CS_SUCCEED);
  EXPECT_EQ(CT(ct_get_data)(command, 1, text + length, 3, &length), CS_END_ITEM);
  EXPECT_STREQ(text, "abcde");
  CT(ct_data_info)(command, CS_GET, 1, &notes);
  EXPECT_EQ(CT(ct_get_data)(command, 2, text, 0, &length), CS_END_DATA);
  CT(ct_data_info)(command, CS_GET, 2, &photo);
  EXPECT_EQ(photo.textptrlen, 0);
  cancel();

  CT(ct_command)(command, CS_SEND_DATA_CMD, nullptr, CS_UNUSED, CS_COLUMN_DATA);
  CT(ct_data_info)(command, CS_SET, CS_UNUSED, &notes);
  CT(ct_send_data)(command, "\1\2", 2);
  CT(ct_send_data)(command, "\3\4\5", 3);
  CT(ct_send)(command);
  EXPECT_THAT(skip_results(), Contains(CS_PARAM_RESULT));
  EXPECT_THAT(server.last_command().write.data, ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(ClientLibrary, HeldAnswerArrivesOnReleaseOrIsCancelled) {
  CS_INT netio = CS_DEFER_IO, type = 0;
  CT(ct_con_props)(connection, CS_SET, CS_NETIO, &netio, CS_UNUSED, nullptr);
  CS_RETCODE status = CS_FAIL;
  const auto poll = [&] { return CT(ct_poll)(nullptr, connection, 1, nullptr, nullptr, nullptr, &status); };
  server.on("slow").returns({{1}}).held();

  send("slow");
  ASSERT_EQ(CT(ct_results)(command, &type), CS_PENDING);
  EXPECT_EQ(CT(ct_cancel)(nullptr, command, CS_CANCEL_ALL), CS_BUSY);
  client.forget_violations();
  CT(ct_cancel)(nullptr, command, CS_CANCEL_ATTN);
  EXPECT_EQ(poll(), CS_SUCCEED);
  EXPECT_EQ(status, CS_CANCELED);

  send("slow");
  ASSERT_EQ(CT(ct_results)(command, &type), CS_PENDING);
  EXPECT_EQ(poll(), CS_TIMED_OUT);
  server.release();
  EXPECT_EQ(poll(), CS_SUCCEED);
  EXPECT_EQ(status, CS_SUCCEED);
  EXPECT_EQ(type, CS_ROW_RESULT);
}

}  // namespace
}  // namespace standin
