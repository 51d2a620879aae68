// The values that pass between the client library and a server behind it, and their character sets.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace standin {

// A connection's character set, by the number that Windows gives it.
enum class CodePage : unsigned { ansi = 0, japanese = 932, western = 1252, utf8 = 65001 };

// The code page of a character set as a login names it ("utf8", "iso_1", "cp932"); ANSI for any other.
CodePage code_page_of(std::string_view charset);

std::string encode(std::wstring_view text, CodePage code_page);
std::wstring decode(std::string_view text, CodePage code_page);

// A name or a message: bytes that travel as they are, or wide text that travels in the character set of
// whichever connection it is sent on.
class Text {
 public:
  Text() = default;
  Text(const char* text) : text_(std::string(text)) {}
  Text(std::string text) : text_(std::move(text)) {}
  Text(const wchar_t* text) : text_(std::wstring(text)) {}
  Text(std::wstring text) : text_(std::move(text)) {}

  std::string encoded(CodePage code_page) const;

 private:
  std::variant<std::string, std::wstring> text_;
};

using Bytes = std::vector<uint8_t>;

// Two lower-case digits a byte.
std::string hexadecimal(std::span<const uint8_t> bytes);

// An exact number in plain digits, such as "-12.50". The digits after the point are its scale.
struct Numeric {
  std::string text;
  bool operator==(const Numeric&) const = default;
};

struct Money {
  int64_t ten_thousandths;
  bool operator==(const Money&) const = default;
};

// A date alone has no ticks; a time alone has no days.
struct DateTime {
  int32_t days;   // since 1900-01-01
  int32_t ticks;  // of 1/300 second since midnight
  bool operator==(const DateTime&) const = default;
};

// Months and days count from 1. The time is rounded to the nearest tick.
DateTime date_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                   int millisecond = 0);

// One column of one row, or a parameter. A value need not have its column's type: the library converts it,
// so 7, "12.50" and "2024-02-05 13:04:09.007" will do for a numeric, a money and a datetime column, and wide
// text in a char column arrives in the connection's character set.
class Value {
 public:
  // An integer is unsigned only beyond the signed range, so that equal numbers compare equal.
  using Variant = std::variant<std::nullptr_t, int64_t, uint64_t, double, Numeric, Money, DateTime,
                               std::string, std::wstring, Bytes>;

  Value() = default;
  Value(std::nullptr_t) {}
  template <std::integral Integer>
  Value(Integer number) : value_(static_cast<int64_t>(number)) {
    if (std::is_unsigned_v<Integer> && static_cast<int64_t>(number) < 0)
      value_ = static_cast<uint64_t>(number);
  }
  template <class Code>
  requires std::is_enum_v<Code> Value(Code code) : value_(static_cast<int64_t>(code)) {}
  Value(double number) : value_(number) {}
  Value(Numeric number) : value_(std::move(number)) {}
  Value(Money amount) : value_(amount) {}
  Value(DateTime moment) : value_(moment) {}
  Value(const char* text) : value_(std::string(text)) {}
  Value(std::string text) : value_(std::move(text)) {}
  Value(const wchar_t* text) : value_(std::wstring(text)) {}
  Value(std::wstring text) : value_(std::move(text)) {}
  Value(Bytes bytes) : value_(std::move(bytes)) {}

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(value_); }

  // Null when the value is of another kind.
  template <class Kind>
  const Kind* get_if() const {
    return std::get_if<Kind>(&value_);
  }

  const Variant& variant() const { return value_; }

  bool operator==(const Value&) const = default;

 private:
  Variant value_;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

using Row = std::vector<Value>;
using Rows = std::vector<Row>;

}  // namespace standin
