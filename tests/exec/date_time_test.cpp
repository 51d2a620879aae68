/*
 * Checks how the host's date and time become the client library's day numbers and ticks, and the
 * literal that is put into a statement. The conversions are plain functions and need no
 * connection, while the literal depends on the date order that the session's server reports.
 */
#include "exec/date_time.h"

#include "tests/support/fixture.h"

namespace tav {
namespace {

using testing::FieldsAre;

// moment() subtracts 1900 again, so this year arrives in the value as no_date itself.
constexpr int no_year = ZnDateTime::no_date + 1900;
// A day has 24 * 3600 * 300 = 25,920,000 ticks of 1/300 second, counted from 0.
constexpr CS_TIME last_tick = 25'919'999;

ZnDateTime moment(int year, int month, uint8_t day, uint8_t hour = 0, uint8_t minute = 0, uint8_t second = 0,
                  int32_t millisecond = 0) {
  // The host counts years from 1900 and months from 0, and holds the fraction in microseconds.
  return {millisecond * 1000,
          static_cast<int16_t>(year - 1900),
          static_cast<uint8_t>(month - 1),
          day,
          hour,
          minute,
          second,
          {}};
}

// Day 0 is 1 January 1900, and earlier days are negative. 1 March 1900 is 31 + 28 = 59, since 1900
// was no leap year. A value without a date counts as day 0.
TEST(HostDateTime, BecomesADayNumber) {
  const std::pair<ZnDateTime, CS_DATE> cases[] = {
      {moment(1900, 1, 1), 0},         {moment(1900, 3, 1), 59},   {moment(2000, 3, 1), 36584},
      {moment(1899, 12, 31), -1},      {moment(1899, 1, 1), -365}, {moment(1753, 1, 1), -53690},
      {moment(9999, 12, 31), 2958463}, {moment(no_year, 5, 5), 0}};
  for (const auto& [value, day] : cases) EXPECT_EQ(Sys2_HostToCsDate(value), day);
}

// One millisecond is 0.3 tick and becomes 0, two are 0.6 and become 1, five are 1.5 and become 2.
// If the hour or the second is no_time, the whole time is 0, even when the other parts are set.
TEST(HostDateTime, BecomesTheNearestTick) {
  const std::pair<ZnDateTime, CS_TIME> cases[] = {{moment(2024, 1, 1, 0, 0, 0, 1), 0},
                                                  {moment(2024, 1, 1, 0, 0, 0, 2), 1},
                                                  {moment(2024, 1, 1, 0, 0, 0, 5), 2},
                                                  {moment(2024, 1, 1, 1, 1, 1), 3661 * 300},
                                                  {moment(2024, 1, 1, 23, 59, 59, 998), last_tick},
                                                  {moment(2024, 1, 1, 9, 9, ZnDateTime::no_time), 0},
                                                  {moment(2024, 1, 1, ZnDateTime::no_time), 0}};
  for (const auto& [value, tick] : cases) {
    EXPECT_EQ(Sys2_HostToCsTime(value), tick);
    EXPECT_THAT(Sys2_HostToCsDateTime(value), FieldsAre(45290, tick));
  }
}

// 999 ms is 299.7 ticks and would round to 300, the first tick of the next day. The combined value
// carries this into the date, from day -1 to day 0. A time alone has no day to carry into and
// stays at the last tick, as does a value without a date.
TEST(HostDateTime, NeverRoundsBeyondTheDay) {
  const ZnDateTime last_moment = moment(1899, 12, 31, 23, 59, 59, 999);
  EXPECT_THAT(Sys2_HostToCsDateTime(last_moment), FieldsAre(0, 0));
  EXPECT_EQ(Sys2_HostToCsDate(last_moment), -1);
  EXPECT_EQ(Sys2_HostToCsTime(last_moment), last_tick);
  EXPECT_THAT(Sys2_HostToCsDateTime(moment(no_year, 1, 1, 23, 59, 59, 999)), FieldsAre(0, last_tick));
}

using DateLiteral = Loaded;

// Only the year (four digits) and the milliseconds (three) are padded. A missing time or date is
// left out of the literal, but midnight is written as 0:0:0.000.
TEST_F(DateLiteral, FollowsTheSessionsDateOrder) {
  const struct {
    const char* order;
    ZnDateTime value;
    const wchar_t* literal;
  } cases[] = {
      {"dmy", moment(2024, 2, 5, 13, 4, 9, 7), L"'5-2-2024 13:4:9.007'"},
      {"mdy", moment(2024, 12, 5, ZnDateTime::no_time), L"'12-5-2024'"},
      {"ymd", moment(987, 2, 5), L"'0987-2-5 0:0:0.000'"},
      {"ymd", moment(no_year, 1, 1, 23, 59, 59, 999), L"'23:59:59.999'"},
  };
  for (const auto& [order, value, literal] : cases) {
    // The reply is scripted before connecting, so that the new session finds its own order.
    server.on_prefix("select dateformat").returns({{order}});
    connect();
    EXPECT_STREQ(request(DBI_DATETIME_LITERAL, {.arg2 = &value}).result.text(), literal);
  }
  EXPECT_THAT(request(DBI_DATETIME_LITERAL, {.arg2 = 0}), Failed(rc::failure));
}

}  // namespace
}  // namespace tav
