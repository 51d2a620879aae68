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

// Reads "2024-02-05 13:04:09.007", with or without leading zeros. The date, the time, or the time's seconds
// or fraction may be missing.
std::optional<DateTime> parse_date_time(const std::string& text);

// The library's default styles: "Feb  5 2024" and " 1:04PM".
std::string date_text(DateTime moment);
std::string time_text(DateTime moment);

}  // namespace standin
