/*
 * Turns a fetched host variable into the text that a test compares with. The indicator is looked
 * at first, so the data of a null or cut value is never read; otherwise the host type picks the
 * reader, and a type not listed is read as a zero-terminated wide string.
 */
#include "tests/exec/host_value.h"

#include <charconv>
#include <cstring>

#include "host/znshr.h"
#include "standins/client/values.h"

namespace tav {
namespace {

std::wstring widened(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

template <class Number>
std::wstring number_at(const void* data) {
  // Copied out, since the buffer need not be aligned for Number. to_chars then gives the shortest
  // text that reads back as the same number, whatever the locale.
  Number number;
  std::memcpy(&number, data, sizeof number);
  char text[32];
  return widened({text, std::to_chars(text, std::end(text), number).ptr});
}

std::wstring decimal_text(const ZnDecimal* value) {
  wchar_t text[40];
  ZnShrDecimalToText(text, value);
  return text;
}

std::wstring date_time_text(const ZnDateTime& value) {
  char text[64];
  // Year counts from 1900 and Month from 0, so 124 and 1 show as 2024-02.
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", value.Year + 1900, value.Month + 1,
           value.Day, value.Hour, value.Minute, value.Second, value.Microsecond / 1000);
  return widened(text);
}

std::wstring blob_text(const ZnBlob& blob) {
  return widened(standin::hexadecimal(
      {reinterpret_cast<const uint8_t*>(blob.Data()), static_cast<size_t>(blob.Length)}));
}

}  // namespace

std::wstring shown(ZnHostType type, const void* data, int32_t indicator) {
  if (indicator == -1) return L"NULL";
  if (indicator != 0) return L"cut " + std::to_wstring(indicator);

  using enum ZnHostType;
  switch (type) {
    // A Bit or TinyInt variable is two bytes wide here, like a SmallInt.
    case Bit:
    case TinyInt:
    case SmallInt: return number_at<int16_t>(data);
    case Int:
    case Long: return number_at<int32_t>(data);
    case BigInt: return number_at<int64_t>(data);
    case UnsignedSmallInt: return number_at<uint16_t>(data);
    case UnsignedInt: return number_at<uint32_t>(data);
    case UnsignedBigInt: return number_at<uint64_t>(data);
    case Real: return number_at<float>(data);
    case Double: return number_at<double>(data);
    case Decimal:
    case Money: return decimal_text(static_cast<const ZnDecimal*>(data));
    case Date:
    case Time:
    case DateTime: return date_time_text(*static_cast<const ZnDateTime*>(data));
    case LongBinary: return blob_text(*static_cast<const ZnBlob*>(data));
    default: return static_cast<const wchar_t*>(data);
  }
}

}  // namespace tav
