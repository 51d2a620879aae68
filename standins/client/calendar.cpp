#include "standins/client/calendar.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace standin {
namespace {

namespace chrono = std::chrono;

constexpr chrono::sys_days first_day = chrono::year{1900} / 1 / 1;

constexpr int32_t day_number(chrono::year_month_day date) {
  return static_cast<int32_t>((chrono::sys_days{date} - first_day).count());
}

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
  fields.datedyear = moment.days - day_number(date.year() / 1 / 1) + 1;
  fields.datedweek = chrono::weekday{day}.c_encoding();
  fields.datehour = seconds / 3600;
  fields.dateminute = seconds / 60 % 60;
  fields.datesecond = seconds % 60;
  fields.datemsecond = moment.ticks % ticks_per_second * 10 / 3;  // so they end in 0, 3 or 6
  return fields;
}

std::optional<DateTime> parse_date_time(const std::string& text) {
  int year = 1900, month = 1, day = 1;
  unsigned hour = 0, minute = 0;
  double seconds = 0;

  const char* rest = text.c_str();
  const auto scan = [&](const char* format, auto*... fields) {
    int length = 0;
    std::sscanf(rest, format, fields..., &length);
    rest += length;
  };
  if (text.find('-') != std::string::npos) scan("%4d-%2d-%2d %n", &year, &month, &day);
  scan("%2u:%2u%n", &hour, &minute);
  scan(":%lf%n", &seconds);

  const bool time_exists = hour < 24 && minute < 60 && seconds >= 0 && seconds < 60;
  if (*rest != '\0' || !time_exists || !(chrono::year{year} / month / day).ok()) return std::nullopt;
  return date_time(year, month, day, hour, minute, 0, std::lround(seconds * 1000));
}

std::string date_text(DateTime moment) {
  constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const CS_DATEREC fields = fields_of(moment);
  char text[32];
  std::snprintf(text, sizeof text, "%s %2d %04d", months[fields.datemonth], fields.datedmonth,
                fields.dateyear);
  return text;
}

std::string time_text(DateTime moment) {
  const CS_DATEREC fields = fields_of(moment);
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d%s", (fields.datehour + 11) % 12 + 1, fields.dateminute,
                fields.datehour < 12 ? "AM" : "PM");
  return text;
}

}  // namespace standin
