// Decimals: a 64-bit magnitude, with the scale and the sign in the flags.
#include <algorithm>
#include <limits>

#include "standins/host/internal.h"

namespace {

constexpr uint16_t scale_bits = 0x00ff;
constexpr uint16_t negative_bit = 0x0100;
constexpr uint16_t valid_bit = 0x0200;
constexpr int32_t max_scale = 28;
constexpr size_t text_capacity = 40;

bool append_digits(uint64_t& magnitude, std::wstring_view digits) {
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return false;
    const auto digit = static_cast<uint64_t>(c - L'0');
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  return true;
}

}  // namespace

void WINAPI tav::ZnShrDecimalSetScale(ZnDecimal* value, int32_t scale) {
  value->Flags = static_cast<uint16_t>((value->Flags & ~scale_bits) | std::clamp(scale, 0, max_scale));
}

void WINAPI tav::ZnShrDecimalSetSign(ZnDecimal* value, BOOL negative) {
  value->Flags = static_cast<uint16_t>((value->Flags & ~negative_bit) | (negative ? negative_bit : 0));
}

void WINAPI tav::ZnShrDecimalToText(wchar_t* text, const ZnDecimal* value) {
  const int scale = value->Flags & scale_bits;
  if (!(value->Flags & valid_bit) || scale > max_scale) {
    standin::record_fault("ZnShrDecimalToText: the value is no decimal");
    *text = L'\0';
    return;
  }

  wchar_t reversed[text_capacity];
  wchar_t* end = reversed;
  uint64_t rest = value->Magnitude;
  for (int digits = 0; rest != 0 || digits <= scale; ++digits, rest /= 10) {
    if (digits == scale && scale != 0) *end++ = L'.';
    *end++ = static_cast<wchar_t>(L'0' + rest % 10);
  }
  if ((value->Flags & negative_bit) && value->Magnitude != 0) *end++ = L'-';
  *std::reverse_copy(reversed, end, text) = L'\0';
}

tav::ZnDecimal* WINAPI tav::ZnShrTextToDecimal(ZnDecimal* value, const wchar_t* text) {
  std::wstring_view number = text;
  while (number.starts_with(L' ')) number.remove_prefix(1);
  while (number.ends_with(L' ')) number.remove_suffix(1);
  const bool negative = number.starts_with(L'-');
  if (negative || number.starts_with(L'+')) number.remove_prefix(1);

  const std::wstring_view whole = number.substr(0, number.find(L'.'));
  const std::wstring_view fraction = number.substr(std::min(whole.size() + 1, number.size()));
  if (whole.empty() && fraction.empty()) return nullptr;

  // Zeros at the end of the fraction are kept only as far as they fit.
  size_t scale = fraction.find_last_not_of(L'0') + 1;
  uint64_t magnitude = 0;
  if (scale > max_scale || !append_digits(magnitude, whole) ||
      !append_digits(magnitude, fraction.substr(0, scale))) {
    return nullptr;
  }
  while (scale < std::min<size_t>(fraction.size(), max_scale) && append_digits(magnitude, L"0")) ++scale;

  *value = {magnitude, {}, valid_bit};
  ZnShrDecimalSetScale(value, static_cast<int32_t>(scale));
  ZnShrDecimalSetSign(value, negative);
  return value;
}
