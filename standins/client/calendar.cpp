/*
 * Converts moments, held as days from 1900-01-01 and ticks of 1/300 second, to and from calendar
 * fields and text. Parsing runs one reader over the text, first for the date and then for the
 * time, and each step removes what it has read from the front. Anything left over makes the text
 * invalid. Writing goes through the broken-down fields, whose zero-based month indexes the same
 * table of names that the reader searches.
 */
#include "standins/client/calendar.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace standin {
namespace {

namespace chrono = std::chrono;

// Day 0. Earlier days have negative numbers: 1899-12-31 is -1.
constexpr chrono::sys_days first_day = chrono::year{1900} / 1 / 1;

constexpr int32_t day_number(chrono::year_month_day date) {
  return static_cast<int32_t>((chrono::sys_days{date} - first_day).count());
}

constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Takes a date and a time from the front of a text, and says nothing when what it finds is none.
class MomentText {
 public:
  explicit MomentText(std::string_view text) : rest_(text) {}

  // 1900-01-01 where the text has no date.
  std::optional<chrono::year_month_day> date() {
    skip_blanks();
    int year = 1900, month = 1, day = 1;
    // What follows the leading digits tells the forms apart: '-' as in 2024-02-05, '/' as in
    // 02/05/2024. After anything else, such as the ':' of 13:04, nothing is taken and the default
    // date stands.
    const size_t digits = rest_.find_first_not_of("0123456789");
    const char after_digits = digits < rest_.size() ? rest_[digits] : '\0';
    if (!rest_.empty() && std::isalpha(static_cast<unsigned char>(rest_[0]))) {
      const std::optional<int> name = month_name();
      if (!name || !number(day, 2, true) || !number(year, 4, true)) return std::nullopt;
      month = *name;
    } else if (after_digits == '-') {
      if (!number(year, 4) || !take('-') || !number(month, 2) || !take('-') || !number(day, 2))
        return std::nullopt;
    } else if (after_digits == '/') {
      if (!number(month, 2) || !take('/') || !number(day, 2) || !take('/') || !number(year, 4))
        return std::nullopt;
    }
    // The numbers may still name no real day, such as February 30 or month 0; ok() refuses those.
    const chrono::year_month_day date = chrono::year{year} / month / day;
    return date.ok() ? std::optional(date) : std::nullopt;
  }

  // In ticks since midnight, which may reach a whole day where a fraction rounds up. 0 where the text has no
  // time.
  std::optional<int32_t> time() {
    skip_blanks();
    if (rest_.empty()) return 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!number(hour, 2) || !take(':') || !number(minute, 2)) return std::nullopt;
    if (take(':') && (!number(second, 2) || !fraction(millisecond))) return std::nullopt;
    skip_blanks();
    // Tests whether a half was found, not which one, since AM is a present false. 12AM gives hour
    // 0, 12PM gives 12 and 1PM gives 13, while 13PM is refused.
    if (const std::optional<bool> after_noon = half_of_day()) {
      if (hour < 1 || hour > 12) return std::nullopt;
      hour = hour % 12 + (*after_noon ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // Rounds to the nearest tick: 7 ms gives 26 / 10 = 2, and 999 ms gives 3002 / 10 = 300, a full
    // second. That is how 23:59:59.999 reaches ticks_per_day.
    return ((hour * 60 + minute) * 60 + second) * ticks_per_second + (millisecond * 3 + 5) / 10;
  }

  bool at_end() {
    skip_blanks();
    return rest_.empty();
  }

 private:
  void skip_blanks() {
    while (!rest_.empty() && rest_[0] == ' ') rest_.remove_prefix(1);
  }

  bool take(char wanted) {
    if (rest_.empty() || rest_[0] != wanted) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // Leaves digits beyond the limit in the text, so an overlong field fails at whatever must follow
  // it. The limit also keeps the value from overflowing. Without a digit it returns false, with
  // value 0.
  bool number(int& value, size_t most_digits, bool after_blanks = false) {
    if (after_blanks) skip_blanks();
    size_t length = 0;
    for (value = 0; length < most_digits && length < rest_.size() &&
                    std::isdigit(static_cast<unsigned char>(rest_[length]));
         ++length)
      value = value * 10 + (rest_[length] - '0');
    rest_.remove_prefix(length);
    return length > 0;
  }

  // Of a second: a decimal fraction after a point, or thousandths after a colon.
  bool fraction(int& millisecond) {
    // So ":7" is 7 ms, but ".7" is 700.
    if (take(':')) return number(millisecond, 3);
    if (!take('.')) return true;
    double part = 0;
    for (double unit = 0.1; !rest_.empty() && std::isdigit(static_cast<unsigned char>(rest_[0]));
         unit /= 10) {
      part += (rest_[0] - '0') * unit;
      rest_.remove_prefix(1);
    }
    // The sum of binary fractions may fall just short of a whole number, so it is rounded, not cut
    // off. ".9996" gives 1000, which time() counts as a full second.
    millisecond = static_cast<int>(std::lround(part * 1000));
    return true;
  }

  std::optional<int> month_name() {
    for (int month = 1; month <= 12; ++month) {
      const std::string_view name = month_names[month - 1];
      if (rest_.size() >= name.size() && equal_ignoring_case(rest_.substr(0, name.size()), name)) {
        rest_.remove_prefix(name.size());
        return month;
      }
    }
    return std::nullopt;
  }

  // True for PM, false for AM, nothing where neither follows.
  std::optional<bool> half_of_day() {
    for (const bool after_noon : {false, true}) {
      if (rest_.size() >= 2 && equal_ignoring_case(rest_.substr(0, 2), after_noon ? "PM" : "AM")) {
        rest_.remove_prefix(2);
        return after_noon;
      }
    }
    return std::nullopt;
  }

  static bool equal_ignoring_case(std::string_view one, std::string_view other) {
    return std::ranges::equal(one, other, [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
  }

  std::string_view rest_;
};

}  // namespace

DateTime date_time(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const int32_t ticks = ((hour * 60 + minute) * 60 + second) * ticks_per_second + (millisecond * 3 + 5) / 10;
  return {day_number(chrono::year{year} / month / day) + ticks / ticks_per_day, ticks % ticks_per_day};
}

bool is_valid(DateTime moment) {
  constexpr int32_t earliest = day_number(chrono::year{1} / 1 / 1);
  constexpr int32_t latest = day_number(chrono::year{9999} / 12 / 31);
  return moment.days >= earliest && moment.days <= latest && moment.ticks >= 0 &&
         moment.ticks < ticks_per_day;
}

CS_DATEREC fields_of(DateTime moment) {
  const chrono::sys_days day = first_day + chrono::days{moment.days};
  const chrono::year_month_day date{day};
  const int32_t seconds = moment.ticks / ticks_per_second;

  CS_DATEREC fields{};
  fields.dateyear = static_cast<int>(date.year());
  fields.datemonth = static_cast<unsigned>(date.month()) - 1;
  fields.datedmonth = static_cast<unsigned>(date.day());
  // Counted from 1: February 5 is day 36.
  fields.datedyear = moment.days - day_number(date.year() / 1 / 1) + 1;
  fields.datedweek = chrono::weekday{day}.c_encoding();
  fields.datehour = seconds / 3600;
  fields.dateminute = seconds / 60 % 60;
  fields.datesecond = seconds % 60;
  fields.datemsecond = moment.ticks % ticks_per_second * 10 / 3;  // so they end in 0, 3 or 6
  return fields;
}

std::optional<DateTime> parse_date_time(std::string_view text, DayEnd day_end) {
  MomentText reader{text};
  const std::optional<chrono::year_month_day> date = reader.date();
  const std::optional<int32_t> ticks = reader.time();
  if (!date || !ticks || !reader.at_end()) return std::nullopt;

  DateTime moment{day_number(*date), *ticks};
  if (moment.ticks >= ticks_per_day && day_end == DayEnd::kept) moment.ticks = ticks_per_day - 1;
  if (moment.ticks >= ticks_per_day) moment = {moment.days + 1, moment.ticks - ticks_per_day};
  // Checked after the carry, which can lead past the last day: 9999-12-31 23:59:59.999 is refused
  // when carried but valid when kept. Year 0, which ok() lets pass, is refused here too.
  return is_valid(moment) ? std::optional(moment) : std::nullopt;
}

std::string date_text(DateTime moment) {
  const CS_DATEREC fields = fields_of(moment);
  char text[32];
  std::snprintf(text, sizeof text, "%s %2d %04d", month_names[fields.datemonth], fields.datedmonth,
                fields.dateyear);
  return text;
}

std::string time_text(DateTime moment) {
  const CS_DATEREC fields = fields_of(moment);
  char text[32];
  // Maps hours 0 and 12 to 12, and 13 to 1. Seconds are dropped, not rounded: 13:04:59 is "
  // 1:04PM".
  std::snprintf(text, sizeof text, "%2d:%02d%s", (fields.datehour + 11) % 12 + 1, fields.dateminute,
                fields.datehour < 12 ? "AM" : "PM");
  return text;
}

}  // namespace standin
