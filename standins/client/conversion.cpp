#include "standins/client/conversion.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "standins/client/calendar.h"
#include "standins/client/exact.h"

namespace standin {
namespace {

using Outcome = Written::Outcome;

constexpr int money_scale = 4;
constexpr int money_text_scale = 2;

enum class Family { none, narrow, wide, binary, integer, floating, money, numeric, moment };

Family family_of(CS_INT datatype) {
  switch (datatype) {
    case CS_CHAR_TYPE:
    case CS_LONGCHAR_TYPE:
    case CS_TEXT_TYPE: return Family::narrow;
    case CS_UNICHAR_TYPE:
    case CS_UNITEXT_TYPE: return Family::wide;
    case CS_BINARY_TYPE:
    case CS_LONGBINARY_TYPE:
    case CS_VARBINARY_TYPE:
    case CS_IMAGE_TYPE: return Family::binary;
    case CS_BIT_TYPE:
    case CS_TINYINT_TYPE:
    case CS_SMALLINT_TYPE:
    case CS_INT_TYPE:
    case CS_BIGINT_TYPE:
    case CS_USMALLINT_TYPE:
    case CS_UINT_TYPE:
    case CS_UBIGINT_TYPE: return Family::integer;
    case CS_REAL_TYPE:
    case CS_FLOAT_TYPE: return Family::floating;
    case CS_MONEY_TYPE:
    case CS_MONEY4_TYPE: return Family::money;
    case CS_NUMERIC_TYPE:
    case CS_DECIMAL_TYPE: return Family::numeric;
    case CS_DATETIME_TYPE:
    case CS_DATETIME4_TYPE:
    case CS_DATE_TYPE:
    case CS_TIME_TYPE: return Family::moment;
    default: return Family::none;
  }
}

bool is_string(Family family) {
  return family == Family::narrow || family == Family::wide || family == Family::binary;
}

// A caller's memory need not be aligned.
template <class Type>
Type load(const void* data) {
  Type value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

template <class Type>
Written store(const Type& value, void* destination) {
  std::memcpy(destination, &value, sizeof value);
  return {Outcome::whole, sizeof value};
}

template <class Container>
std::string_view view_bytes(const Container& units) {
  return {reinterpret_cast<const char*>(units.data()), units.size() * sizeof units[0]};
}

template <class Container>
std::optional<Value> read_string(const void* data, CS_INT length) {
  using Unit = typename Container::value_type;
  const auto* bytes = static_cast<const char*>(data);
  if (length == CS_NULLTERM) {
    for (length = 0; load<Unit>(bytes + length) != 0;) length += sizeof(Unit);
  }
  if (length < 0 || length % sizeof(Unit) != 0) return std::nullopt;
  Container units(length / sizeof(Unit), Unit{});
  std::copy_n(bytes, length, reinterpret_cast<char*>(units.data()));
  return units;
}

std::optional<Value> read_numeric(const CS_NUMERIC& numeric) {
  if (!Exact::is_valid_format(numeric.precision, numeric.scale)) return std::nullopt;
  Exact::TextBuffer text;
  return Numeric{std::string(Exact(numeric).print(text))};
}

std::optional<Value> read_moment(CS_INT datatype, const void* data) {
  DateTime moment{};
  if (datatype == CS_DATE_TYPE) {
    moment.days = load<CS_DATE>(data);
  } else if (datatype == CS_TIME_TYPE) {
    moment.ticks = load<CS_TIME>(data);
  } else if (datatype == CS_DATETIME4_TYPE) {
    const auto [days, minutes] = load<CS_DATETIME4>(data);
    moment = {days, minutes * ticks_per_minute};
  } else {
    const auto [days, ticks] = load<CS_DATETIME>(data);
    moment = {days, ticks};
  }
  if (!is_valid(moment)) return std::nullopt;
  return moment;
}

// As the integers and decimals read it: with blanks around it and a plus sign.
std::string_view number_text(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

template <class Number>
std::string_view print(Number number, Exact::TextBuffer& buffer) {
  return {buffer.data(), std::to_chars(buffer.begin(), buffer.end(), number).ptr};
}

// Reads one value as whatever kind is asked for. A text that it gives may lie in the reader.
class Reader {
 public:
  Reader(const Value& value, const Origin& origin, std::string& storage)
      : value_(value), origin_(origin), storage_(storage) {}

  std::optional<Exact> exact() {
    if (value_.is_null()) return Exact(0, 0);
    if (const auto* number = value_.get_if<int64_t>()) return Exact(*number, 0);
    if (const auto* amount = value_.get_if<Money>()) return Exact(amount->ten_thousandths, money_scale);
    return Exact::parse(plain_text());
  }

  std::optional<double> floating() {
    double number = 0;
    if (const auto* given = value_.get_if<double>()) {
      number = *given;
    } else if (const std::string_view text = number_text(plain_text()); !text.empty()) {
      const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
      if (error != std::errc{} || end != text.end()) return std::nullopt;
    }
    if (origin_.column.datatype != CS_REAL_TYPE) return number;
    const volatile float single = static_cast<float>(number);  // the x87 would keep the excess precision
    return single;
  }

  std::optional<DateTime> moment(DayEnd day_end = DayEnd::carried) {
    if (const auto* moment = value_.get_if<DateTime>()) return *moment;
    return parse_date_time(plain_text(), day_end);
  }

  // As the bytes of a narrow, wide or binary string.
  std::optional<std::string_view> string(Family wanted) {
    const CS_INT datatype = origin_.column.datatype;
    const Family own = family_of(datatype);
    if (value_.is_null()) return "";
    if (!is_string(own)) {
      const auto text = wanted == Family::binary ? std::nullopt : formatted(own);
      return text ? std::optional(recode(*text, Family::narrow, wanted)) : text;
    }
    std::string_view bytes = own_bytes(own);
    if (is_text_or_image(datatype)) bytes = bytes.substr(0, origin_.text_limit);
    return recode(bytes, own, wanted);
  }

 private:
  // The value as it was given, whatever its column.
  std::string_view plain_text() {
    if (const auto* text = value_.get_if<std::string>()) return *text;
    if (const auto* number = value_.get_if<Numeric>()) return number->text;
    if (const auto* number = value_.get_if<int64_t>()) return print(*number, digits_);
    if (const auto* number = value_.get_if<uint64_t>()) return print(*number, digits_);
    if (const auto* number = value_.get_if<double>()) return print(*number, digits_);
    if (const auto* amount = value_.get_if<Money>())
      return Exact(amount->ten_thousandths, money_scale).print(digits_);
    if (const auto* text = value_.get_if<std::wstring>()) return storage_ = encode(*text, origin_.code_page);
    if (const auto* bytes = value_.get_if<Bytes>()) return view_bytes(*bytes);
    if (const auto* moment = value_.get_if<DateTime>()) return moment_text(*moment);
    return "";
  }

  std::string_view own_bytes(Family own) {
    if (own != Family::wide) return plain_text();
    if (const auto* text = value_.get_if<std::wstring>()) return view_bytes(*text);
    return value_.get_if<Bytes>() ? plain_text() : recode(plain_text(), Family::narrow, Family::wide);
  }

  std::optional<std::string_view> formatted(Family own) {
    if (own == Family::moment) {
      const auto given = moment();
      return given ? std::optional(moment_text(*given)) : std::nullopt;
    }
    if (own == Family::floating) {
      const auto number = floating();
      if (!number) return std::nullopt;
      const bool single = origin_.column.datatype == CS_REAL_TYPE;
      return single ? print(static_cast<float>(*number), digits_) : print(*number, digits_);
    }
    auto number = exact();
    if (number) number = number->with_scale(own == Family::money ? money_text_scale : origin_.column.scale);
    return number ? std::optional(number->print(digits_)) : std::nullopt;
  }

  std::string_view moment_text(DateTime moment) {
    switch (origin_.column.datatype) {
      case CS_DATE_TYPE: return storage_ = date_text(moment);
      case CS_TIME_TYPE: return storage_ = time_text(moment);
      default: return storage_ = date_text(moment) + ' ' + time_text(moment);
    }
  }

  std::string_view recode(std::string_view bytes, Family from, Family to) {
    if (from == to || to == Family::binary) return bytes;
    if (from == Family::binary) {
      storage_ = hexadecimal({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
      return recode(storage_, Family::narrow, to);
    }
    if (to == Family::wide) return storage_ = view_bytes(decode(bytes, origin_.code_page));
    return storage_ = encode({reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)},
                             origin_.code_page);
  }

  const Value& value_;
  const Origin& origin_;
  std::string& storage_;
  Exact::TextBuffer digits_;
};

// The number in units of its last decimal place.
template <class Integer>
std::optional<Integer> scaled(const Exact& number, int scale, Exact::Excess excess) {
  const auto rescaled = number.with_scale(scale, excess);
  const auto magnitude = rescaled ? rescaled->magnitude() : std::nullopt;
  if (!magnitude) return std::nullopt;
  using Limits = std::numeric_limits<Integer>;
  const uint64_t limit = rescaled->negative() ? 0 - static_cast<uint64_t>(Limits::min()) : Limits::max();
  if (*magnitude > limit) return std::nullopt;
  return static_cast<Integer>(rescaled->negative() ? 0 - *magnitude : *magnitude);
}

template <class Type>
Written store_if_in_range(const std::optional<Type>& value, void* destination) {
  return value ? store(*value, destination) : Written{Outcome::overflow};
}

template <class Integer>
Written write_integer(const Value& value, Reader& reader, void* destination) {
  if (const auto* given = value.get_if<int64_t>(); given && std::in_range<Integer>(*given)) {
    return store(static_cast<Integer>(*given), destination);
  }
  const auto number = reader.exact();
  if (!number) return {Outcome::not_converted};
  return store_if_in_range(scaled<Integer>(*number, 0, Exact::Excess::drop), destination);
}

Written write_floating(std::optional<double> number, CS_INT datatype, void* destination) {
  if (!number) return {Outcome::not_converted};
  if (datatype == CS_BIT_TYPE) return store<uint8_t>(*number != 0, destination);
  if (datatype == CS_FLOAT_TYPE) return store(*number, destination);
  return std::abs(*number) > FLT_MAX ? Written{Outcome::overflow}
                                     : store(static_cast<float>(*number), destination);
}

Written write_money(const Value& value, Reader& reader, CS_INT datatype, void* destination) {
  std::optional<int64_t> amount;
  if (const auto* given = value.get_if<Money>()) {
    amount = given->ten_thousandths;
  } else if (const auto number = reader.exact()) {
    amount = scaled<int64_t>(*number, money_scale, Exact::Excess::round);
  } else {
    return {Outcome::not_converted};
  }
  if (!amount || (datatype == CS_MONEY4_TYPE && !std::in_range<int32_t>(*amount))) return {Outcome::overflow};
  if (datatype == CS_MONEY4_TYPE) return store(static_cast<int32_t>(*amount), destination);
  return store(CS_MONEY{static_cast<int32_t>(*amount >> 32), static_cast<uint32_t>(*amount)}, destination);
}

Written write_numeric(const std::optional<Exact>& number, const CS_DATAFMT& format, void* destination) {
  if (!number) return {Outcome::not_converted};
  const auto rescaled = number->with_scale(format.scale);
  return store_if_in_range(rescaled ? rescaled->to_numeric(format.precision) : std::nullopt, destination);
}

Written write_moment(std::optional<DateTime> moment, CS_INT datatype, void* destination) {
  if (!moment) return {Outcome::not_converted};
  if (datatype == CS_DATE_TYPE) return store(moment->days, destination);
  if (datatype == CS_TIME_TYPE) return store(moment->ticks, destination);
  if (datatype == CS_DATETIME_TYPE) return store(CS_DATETIME{moment->days, moment->ticks}, destination);
  if (!std::in_range<uint16_t>(moment->days)) return {Outcome::overflow};
  const auto minutes = static_cast<uint16_t>(moment->ticks / ticks_per_minute);
  return store(CS_DATETIME4{static_cast<uint16_t>(moment->days), minutes}, destination);
}

Written copy_string(std::string_view bytes, size_t room, char* destination) {
  const size_t copied = bytes.copy(destination, room);
  return {copied < bytes.size() ? Outcome::cut : Outcome::whole, copied, bytes.size()};
}

// A maxlength below the structure's size does not protect the memory behind it.
Written write_varbinary(std::string_view bytes, CS_INT maxlength, char* destination) {
  const size_t room = std::clamp<CS_INT>(maxlength, sizeof(CS_VARBINARY::array), INT16_MAX);
  const Written written = copy_string(bytes, room, destination + offsetof(CS_VARBINARY, array));
  store(static_cast<CS_SMALLINT>(written.copied), destination);
  return written;
}

size_t unit_of(CS_INT datatype) { return family_of(datatype) == Family::wide ? sizeof(wchar_t) : 1; }

Written write_string(std::optional<std::string_view> bytes, const CS_DATAFMT& format, char* destination) {
  if (!bytes) return {Outcome::not_converted};
  if (format.datatype == CS_VARBINARY_TYPE) return write_varbinary(*bytes, format.maxlength, destination);

  const size_t unit = unit_of(format.datatype);
  const size_t size = format.maxlength / unit * unit;
  const size_t terminator = format.format == CS_FMT_NULLTERM ? unit : 0;
  Written written = copy_string(*bytes, size - terminator, destination);
  std::fill_n(destination + written.copied, terminator, '\0');
  written.copied += terminator;
  if (format.format == CS_FMT_PADNULL || format.format == CS_FMT_PADBLANK) {
    for (size_t i = written.copied; i < size; ++i) {
      destination[i] = format.format == CS_FMT_PADBLANK && i % unit == 0 ? ' ' : '\0';
    }
  }
  return written;
}

}  // namespace

bool is_datatype(CS_INT datatype) { return family_of(datatype) != Family::none; }
bool is_numeric(CS_INT datatype) { return family_of(datatype) == Family::numeric; }
bool is_date_or_time(CS_INT datatype) { return family_of(datatype) == Family::moment; }

bool is_text_or_image(CS_INT datatype) {
  return datatype == CS_TEXT_TYPE || datatype == CS_UNITEXT_TYPE || datatype == CS_IMAGE_TYPE;
}

bool has_variable_length(CS_INT datatype) {
  return is_string(family_of(datatype)) && datatype != CS_VARBINARY_TYPE;
}

bool is_convertible(CS_INT from_datatype, CS_INT to_datatype) {
  return is_string(family_of(from_datatype)) || is_string(family_of(to_datatype)) ||
         is_date_or_time(from_datatype) == is_date_or_time(to_datatype);
}

bool is_valid_destination(const CS_DATAFMT& format) {
  if (is_numeric(format.datatype)) return Exact::is_valid_format(format.precision, format.scale);
  if (!has_variable_length(format.datatype)) return is_datatype(format.datatype);

  const bool text = family_of(format.datatype) != Family::binary;
  switch (format.format) {
    case CS_FMT_UNUSED:
    case CS_FMT_PADNULL: return format.maxlength >= 0;
    case CS_FMT_PADBLANK: return text && format.maxlength >= 0;
    case CS_FMT_NULLTERM: return text && std::cmp_greater_equal(format.maxlength, unit_of(format.datatype));
    default: return false;
  }
}

std::optional<Value> read_value(CS_INT datatype, const void* data, CS_INT length) {
  switch (datatype) {
    case CS_BIT_TYPE:
    case CS_TINYINT_TYPE: return load<uint8_t>(data);
    case CS_SMALLINT_TYPE: return load<int16_t>(data);
    case CS_INT_TYPE: return load<int32_t>(data);
    case CS_BIGINT_TYPE: return load<int64_t>(data);
    case CS_USMALLINT_TYPE: return load<uint16_t>(data);
    case CS_UINT_TYPE: return load<uint32_t>(data);
    case CS_UBIGINT_TYPE: return load<uint64_t>(data);
    case CS_REAL_TYPE: return load<float>(data);
    case CS_FLOAT_TYPE: return load<double>(data);
    case CS_MONEY4_TYPE: return Money{load<int32_t>(data)};
    case CS_MONEY_TYPE:
      return Money{int64_t{load<CS_MONEY>(data).mnyhigh} << 32 | load<CS_MONEY>(data).mnylow};
    case CS_VARBINARY_TYPE:
      return read_string<Bytes>(static_cast<const char*>(data) + offsetof(CS_VARBINARY, array),
                                load<CS_SMALLINT>(data));
  }
  switch (family_of(datatype)) {
    case Family::narrow: return read_string<std::string>(data, length);
    case Family::wide: return read_string<std::wstring>(data, length);
    case Family::binary: return length < 0 ? std::nullopt : read_string<Bytes>(data, length);
    case Family::numeric: return read_numeric(load<CS_NUMERIC>(data));
    case Family::moment: return read_moment(datatype, data);
    default: return std::nullopt;
  }
}

Written write_value(const Value& value, const Origin& origin, const CS_DATAFMT& format, void* destination) {
  std::string storage;
  Reader reader(value, origin, storage);
  switch (format.datatype) {
    case CS_TINYINT_TYPE: return write_integer<uint8_t>(value, reader, destination);
    case CS_SMALLINT_TYPE: return write_integer<int16_t>(value, reader, destination);
    case CS_INT_TYPE: return write_integer<int32_t>(value, reader, destination);
    case CS_BIGINT_TYPE: return write_integer<int64_t>(value, reader, destination);
    case CS_USMALLINT_TYPE: return write_integer<uint16_t>(value, reader, destination);
    case CS_UINT_TYPE: return write_integer<uint32_t>(value, reader, destination);
    case CS_UBIGINT_TYPE: return write_integer<uint64_t>(value, reader, destination);
    case CS_BIT_TYPE:
    case CS_REAL_TYPE:
    case CS_FLOAT_TYPE: return write_floating(reader.floating(), format.datatype, destination);
  }
  switch (const Family family = family_of(format.datatype)) {
    case Family::money: return write_money(value, reader, format.datatype, destination);
    case Family::numeric: return write_numeric(reader.exact(), format, destination);
    case Family::moment:
      return write_moment(reader.moment(format.datatype == CS_TIME_TYPE ? DayEnd::kept : DayEnd::carried),
                          format.datatype, destination);
    default: return write_string(reader.string(family), format, static_cast<char*>(destination));
  }
}

std::string_view bytes_of(const Value& value, const Origin& origin, std::string& storage) {
  const Column& column = origin.column;
  if (value.is_null()) return {};
  if (is_string(family_of(column.datatype))) {
    Reader reader(value, origin, storage);
    const std::string_view bytes = *reader.string(Family::binary);
    const bool outlives_reader =
        value.get_if<std::string>() || value.get_if<std::wstring>() || value.get_if<Bytes>();
    if (outlives_reader) return bytes;
    return storage = std::string(bytes);
  }
  CS_DATAFMT format{};
  format.datatype = column.datatype;
  format.precision = column.precision;
  format.scale = column.scale;
  storage.resize(sizeof(CS_NUMERIC));
  storage.resize(write_value(value, origin, format, storage.data()).copied);
  return storage;
}

}  // namespace standin
