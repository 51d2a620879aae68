#include "standins/console/values.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>

#include "host/znshr.h"

namespace standin {
namespace {

using namespace tav;
using enum ZnHostType;

constexpr int32_t null_indicator = -1;
constexpr int32_t long_value_size = 4 << 20;  // bytes; a fetch of more fails

template <class Value>
Value value_of(const TavSelectColumn& column) {
  Value value;
  std::memcpy(&value, column.Data, sizeof value);
  return value;
}

// A floating number gets the fewest digits that tell it from its neighbours.
template <class Number>
std::wstring number_text(const TavSelectColumn& column) {
  char text[32];
  return {text, std::to_chars(text, std::end(text), value_of<Number>(column)).ptr};
}

std::wstring money_text(const ZnDecimal& amount) {
  wchar_t text[40];
  ZnShrDecimalToText(text, &amount);
  return text;
}

std::wstring date_text(const ZnDateTime& value) {
  wchar_t text[32];
  wsprintfW(text, L"%04d-%02d-%02d", value.Year + 1900, value.Month + 1, value.Day);
  return text;
}

std::wstring time_text(const ZnDateTime& value) {
  wchar_t text[32];
  const int length =
      wsprintfW(text, L"%02d:%02d:%02d.%06d", value.Hour, value.Minute, value.Second, value.Microsecond);
  return {text, text + length - (value.Microsecond % 1000 == 0 ? 3 : 0)};
}

std::wstring hex_text(const ZnBlob& blob) {
  constexpr wchar_t digits[] = L"0123456789abcdef";
  std::wstring text = L"0x";
  for (const std::byte byte : std::span{blob.Data(), static_cast<size_t>(blob.Length)})
    text += {digits[std::to_integer<int>(byte >> 4)], digits[std::to_integer<int>(byte) & 0xf]};
  return text;
}

}  // namespace

void choose_variable(TavSelectColumn& column) {
  switch (column.HostType) {
    case Decimal:  // the server's have more digits than the host's
      column.HostType = Char;
      column.Length *= sizeof(wchar_t);
      break;
    case LongText: column.Length = long_value_size; break;
    case LongBinary: column.Length = std::min(column.Length, long_value_size); break;
    default: break;
  }
}

std::wstring value_text(const TavSelectColumn& column) {
  if (*column.Indicator == null_indicator) return L"NULL";
  switch (column.HostType) {
    case Bit:
    case TinyInt:
    case SmallInt: return number_text<int16_t>(column);
    case Int: return number_text<int32_t>(column);
    case BigInt: return number_text<int64_t>(column);
    case UnsignedSmallInt: return number_text<uint16_t>(column);
    case UnsignedInt: return number_text<uint32_t>(column);
    case UnsignedBigInt: return number_text<uint64_t>(column);
    case Real: return number_text<float>(column);
    case Double: return number_text<double>(column);
    case Money: return money_text(value_of<ZnDecimal>(column));
    case Date: return date_text(value_of<ZnDateTime>(column));
    case Time: return time_text(value_of<ZnDateTime>(column));
    case DateTime:
      return date_text(value_of<ZnDateTime>(column)) + L' ' + time_text(value_of<ZnDateTime>(column));
    case LongBinary: return hex_text(*static_cast<const ZnBlob*>(column.Data));
    default: return static_cast<const wchar_t*>(column.Data);
  }
}

}  // namespace standin
