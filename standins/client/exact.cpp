#include "standins/client/exact.h"

#include <algorithm>
#include <charconv>

namespace standin {
namespace {

// CS_NUMERIC::array is a sign byte and a big-endian magnitude of the fewest bytes that hold the precision.
int magnitude_bytes(int precision) {
  constexpr int millionths_of_a_byte_per_digit = 415'241;
  return precision * millionths_of_a_byte_per_digit / 1'000'000 + 1;
}

bool take_sign(std::string_view& text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

}  // namespace

bool Exact::is_valid_format(int precision, int scale) {
  return precision >= 1 && precision <= max_precision && scale >= 0 && scale <= precision;
}

Exact::Exact(bool negative, uint64_t magnitude, int scale) : scale_(scale), negative_(negative) {
  char text[20];
  for (const char digit : std::string_view(text, std::to_chars(text, std::end(text), magnitude).ptr)) {
    append(digit - '0');
  }
}

Exact::Exact(int64_t number, int scale)
    : Exact(number < 0, number < 0 ? 0 - static_cast<uint64_t>(number) : number, scale) {}

Exact::Exact(const CS_NUMERIC& numeric) : scale_(numeric.scale), negative_(numeric.array[0] != 0) {
  for (int i = 1; i <= magnitude_bytes(numeric.precision); ++i) multiply_and_add(256, numeric.array[i]);
}

std::optional<Exact> Exact::parse(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  Exact number;
  if (text.empty()) return number;

  number.negative_ = take_sign(text);
  const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
  if (mantissa.empty() || mantissa == ".") return std::nullopt;
  const size_t point = mantissa.find('.');
  for (size_t i = 0; i < mantissa.size(); ++i) {
    if (i == point) continue;
    if (mantissa[i] < '0' || mantissa[i] > '9' || !number.append(mantissa[i] - '0')) return std::nullopt;
    if (i > point) ++number.scale_;
  }
  if (mantissa.size() == text.size()) return number;

  text.remove_prefix(mantissa.size() + 1);
  const bool downwards = take_sign(text);
  uint16_t exponent = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), exponent);
  if (error != std::errc{} || end != text.end()) return std::nullopt;
  number.scale_ += downwards ? exponent : -exponent;
  return number;
}

std::optional<Exact> Exact::with_scale(int scale, Excess excess) const {
  Exact number = *this;
  number.scale_ = scale;
  for (int i = scale_; i < scale; ++i) {
    if (!number.append(0)) return std::nullopt;
  }
  if (scale < scale_) {
    const int kept = count_ - (scale_ - scale);
    number.count_ = std::max(kept, 0);
    if (excess == Excess::round && kept >= 0 && digits_[kept] >= 5) number.multiply_and_add(1, 1);
  }
  return number;
}

std::optional<uint64_t> Exact::magnitude() const {
  uint64_t magnitude = 0;
  for (int i = 0; i < count_; ++i) {
    if (magnitude > UINT64_MAX / 10 || magnitude * 10 > UINT64_MAX - digits_[i]) return std::nullopt;
    magnitude = magnitude * 10 + digits_[i];
  }
  return magnitude;
}

std::optional<CS_NUMERIC> Exact::to_numeric(int precision) const {
  if (count_ > precision) return std::nullopt;
  CS_NUMERIC numeric{static_cast<uint8_t>(precision), static_cast<uint8_t>(scale_), {negative()}};
  for (int i = 0; i < count_; ++i) {
    int carry = digits_[i];
    for (int byte = magnitude_bytes(precision); byte >= 1; --byte) {
      carry += numeric.array[byte] * 10;
      numeric.array[byte] = static_cast<uint8_t>(carry);
      carry >>= 8;
    }
  }
  return numeric;
}

std::string_view Exact::print(TextBuffer& buffer) const {
  char* end = buffer.data();
  if (negative()) *end++ = '-';
  for (int place = std::max(count_, scale_ + 1); place > 0; --place) {
    if (place == scale_) *end++ = '.';
    *end++ = static_cast<char>('0' + (place <= count_ ? digits_[count_ - place] : 0));
  }
  return {buffer.data(), end};
}

bool Exact::append(int digit) {
  if (count_ >= max_digits) return false;
  if (count_ > 0 || digit != 0) digits_[count_++] = static_cast<uint8_t>(digit);
  return true;
}

void Exact::multiply_and_add(int factor, int addend) {
  int carry = addend;
  for (int i = count_ - 1; i >= 0; --i) {
    carry += digits_[i] * factor;
    digits_[i] = static_cast<uint8_t>(carry % 10);
    carry /= 10;
  }
  for (; carry > 0; carry /= 10) {
    std::copy_backward(digits_.begin(), digits_.begin() + count_, digits_.begin() + count_ + 1);
    digits_[0] = static_cast<uint8_t>(carry % 10);
    ++count_;
  }
}

}  // namespace standin
