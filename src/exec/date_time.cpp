#include "exec/date_time.h"

#include <algorithm>
#include <chrono>

#include "command/connect_info.h"
#include "command/report.h"
#include "host/outcome.h"

namespace tav {
namespace {

constexpr CS_TIME ticks_per_day = 24 * 60 * 60 * 300;

CS_TIME nearest_tick(const ZnDateTime& value) {
  if (value.Second == ZnDateTime::no_time || value.Hour == ZnDateTime::no_time) return 0;
  const int64_t milliseconds =
      ((value.Hour * 60 + value.Minute) * 60 + value.Second) * 1000 + value.Microsecond / 1000;
  return static_cast<CS_TIME>((milliseconds * 3 + 5) / 10);
}

std::wstring date_text(const ZnDateTime& value, std::wstring_view order) {
  std::wstring text;
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) text += L'-';
    const wchar_t part = i < order.size() ? order[i] : L'\0';
    if (part == L'M') text += std::to_wstring(value.Month + 1);
    if (part == L'D') text += std::to_wstring(value.Day);
    if (part == L'Y') text += zero_padded(value.Year + host_base_year, 4);
  }
  return text;
}

std::wstring time_text(const ZnDateTime& value) {
  return format_text(L"%u:%u:%u.%s",
                     {std::to_wstring(value.Hour), std::to_wstring(value.Minute),
                      std::to_wstring(value.Second), zero_padded(value.Microsecond / 1000, 3).substr(0, 3)});
}

}  // namespace

bool Sys2_CrackDateTime(TransactionBlock& block, const void* value, CS_INT datatype, ZnDateTime& host_value) {
  CS_DATEREC parts;
  if (!check(block, client().cs_dt_crack(block.Connect->Context, datatype, value, &parts))) return false;

  // Field by field: a fetch reads no value back that it has only just written in pieces.
  const bool has_date = datatype != CS_TIME_TYPE;
  const bool has_time = datatype != CS_DATE_TYPE;
  host_value.Microsecond = has_time ? parts.datemsecond * 1000 : 0;
  host_value.Year = has_date ? static_cast<int16_t>(parts.dateyear - host_base_year) : 0;
  host_value.Month = has_date ? static_cast<uint8_t>(parts.datemonth) : 0;
  host_value.Day = has_date ? static_cast<uint8_t>(parts.datedmonth) : 1;
  host_value.Hour = has_time ? static_cast<uint8_t>(parts.datehour) : 0;
  host_value.Minute = has_time ? static_cast<uint8_t>(parts.dateminute) : 0;
  host_value.Second = has_time ? static_cast<uint8_t>(parts.datesecond) : 0;
  return true;
}

CS_DATETIME Sys2_HostToCsDateTime(const ZnDateTime& value) {
  if (value.Year == ZnDateTime::no_date) return {0, Sys2_HostToCsTime(value)};
  const CS_TIME ticks = nearest_tick(value);
  return {Sys2_HostToCsDate(value) + ticks / ticks_per_day, ticks % ticks_per_day};
}

CS_DATE Sys2_HostToCsDate(const ZnDateTime& value) {
  using namespace std::chrono;
  if (value.Year == ZnDateTime::no_date) return 0;
  constexpr sys_days day_zero = year{host_base_year} / January / 1;
  const year_month_day date{year{value.Year + host_base_year}, month{value.Month + 1u}, day{value.Day}};
  return static_cast<CS_DATE>((sys_days{date} - day_zero).count());
}

CS_TIME Sys2_HostToCsTime(const ZnDateTime& value) {
  return std::min(nearest_tick(value), ticks_per_day - 1);
}

void Sys2_DateLiteral(TransactionBlock& block) {
  const auto* value = block.Arg2.as<const ZnDateTime>();
  if (!require(block, value, L"a date or a time")) return;

  ConnectInfo& info = *block.Connect;
  std::wstring text;
  if (value->Year != ZnDateTime::no_date) text = date_text(*value, info.DateOrder);
  if (value->Hour != ZnDateTime::no_time) text += (text.empty() ? L"" : L" ") + time_text(*value);
  copy_text(info.SqlBuffer, literal(text));
  block.Result = info.SqlBuffer;
}

}  // namespace tav
