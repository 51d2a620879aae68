// Dates and times as calendar fields and as text.
#pragma once

#include <optional>
#include <string>

#include "client/open_client.h"
#include "standins/client/values.h"

namespace standin {

constexpr int32_t ticks_per_second = 300;
constexpr int32_t ticks_per_minute = 60 * ticks_per_second;
constexpr int32_t ticks_per_day = 24 * 60 * ticks_per_minute;

// Within the years 1 to 9999, with less than a day of ticks.
bool is_valid(DateTime moment);

CS_DATEREC fields_of(DateTime moment);

// What becomes of a time that rounds up to the end of its day: a date and time goes on to the next day, a
// time of day stays at the last tick of its own.
enum class DayEnd { carried, kept };

// Reads a date as "2024-02-05", "02/05/2024" or "Feb  5 2024", and a time as "13:04", "13:04:09.007",
// "13:04:09:7" (thousandths after a colon) or " 1:04PM", with or without leading zeros and blanks around
// them. The date, the time, or the time's seconds or fraction may be missing.
std::optional<DateTime> parse_date_time(std::string_view text, DayEnd day_end = DayEnd::carried);

// The library's default styles: "Feb  5 2024" and " 1:04PM".
std::string date_text(DateTime moment);
std::string time_text(DateTime moment);

}  // namespace standin
