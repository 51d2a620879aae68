// Exact decimal numbers, through which one kind of number becomes another. Nothing here allocates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "client/open_client.h"

namespace standin {

class Exact {
 public:
  static constexpr int max_precision = 77;
  using TextBuffer = std::array<char, 256>;
  enum class Excess { round, drop };  // halves round away from zero

  static bool is_valid_format(int precision, int scale);

  Exact(bool negative, uint64_t magnitude, int scale);
  Exact(int64_t number, int scale);
  explicit Exact(const CS_NUMERIC& numeric);  // of a valid format

  // Reads "-12.50" or "1e-3" between blanks. An empty text is 0.
  static std::optional<Exact> parse(std::string_view text);

  // The scale is from 0 to max_precision. A number with too many digits for it has no result.
  std::optional<Exact> with_scale(int scale, Excess excess = Excess::round) const;

  bool negative() const { return negative_ && count_ > 0; }

  // The digits without the point; none beyond 64 bits.
  std::optional<uint64_t> magnitude() const;

  // These two need a scale from 0 to max_precision.
  std::optional<CS_NUMERIC> to_numeric(int precision) const;
  std::string_view print(TextBuffer& buffer) const;

 private:
  static constexpr int max_digits = 2 * max_precision;

  Exact() = default;

  bool append(int digit);
  void multiply_and_add(int factor, int addend);

  std::array<uint8_t, max_digits + 1> digits_{};  // most significant first, no leading zeros; one for a carry
  int count_ = 0;
  int scale_ = 0;
  bool negative_ = false;
};

}  // namespace standin
