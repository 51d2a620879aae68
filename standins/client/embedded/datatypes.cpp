/*
 * Interprets datatype declarations and decides which values a column of each type can take.
 * datatype_of looks a name up in a table of defaults and applies the declared sizes to a copy,
 * giving a Datatype whose holds method then tests values. stored_value brings a client's value
 * into the form in which it is stored, passing numbers through exact_number so that precision is
 * not lost silently. holds expects values in that form: null, a 64-bit integer, a double, UTF-8
 * text or bytes.
 */
#include "standins/client/embedded/datatypes.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "standins/client/calendar.h"
#include "standins/client/embedded/refusal.h"
#include "standins/client/embedded/tokens.h"
#include "standins/client/exact.h"

namespace standin::embedded {
namespace {

// Money is counted in ten-thousandths, so 1.25 is 12500 units.
constexpr int money_scale = 4;

// Each with the length or precision that it has when none is declared.
const std::pair<std::string_view, Datatype> datatypes[] = {
    {"bit", {Family::integer, column::bit(""), 50}},
    {"tinyint", {Family::integer, column::tinyint(""), 48}},
    {"smallint", {Family::integer, column::smallint(""), 52}},
    {"int", {Family::integer, column::integer(""), 56}},
    {"integer", {Family::integer, column::integer(""), 56}},
    {"bigint", {Family::integer, column::bigint(""), 191}},
    {"unsigned smallint", {Family::integer, column::unsigned_smallint(""), 65}},
    {"unsigned int", {Family::integer, column::unsigned_int(""), 66}},
    {"unsigned bigint", {Family::integer, column::unsigned_bigint(""), 67}},
    {"numeric", {Family::exact, column::numeric("", 18, 0), 63}},
    {"decimal", {Family::exact, column::decimal("", 18, 0), 55}},
    {"money", {Family::exact, column::money(""), 60}},
    {"smallmoney", {Family::exact, column::smallmoney(""), 122}},
    {"real", {Family::approximate, column::real(""), 59}},
    {"float", {Family::approximate, column::double_precision(""), 62}},
    {"double precision", {Family::approximate, column::double_precision(""), 62}},
    {"char", {Family::text, column::character("", 1), 47}},
    {"varchar", {Family::text, column::varchar("", 1), 39}},
    {"nchar", {Family::text, column::nchar("", 1), 47}},
    {"nvarchar", {Family::text, column::nvarchar("", 1), 39}},
    {"unichar", {Family::text, column::unichar("", 1), 135}},
    {"univarchar", {Family::text, column::univarchar("", 1), 155}},
    {"text", {Family::text, column::text(""), 35}},
    {"unitext", {Family::text, column::unitext(""), 174}},
    {"binary", {Family::binary, column::binary("", 1), 45}},
    {"varbinary", {Family::binary, column::varbinary("", 1), 37}},
    {"image", {Family::binary, column::image(""), 34}},
    {"date", {Family::moment, column::date(""), 49}},
    {"time", {Family::moment, column::time(""), 51}},
    {"datetime", {Family::moment, column::datetime(""), 61}},
    {"smalldatetime", {Family::moment, column::smalldatetime(""), 58}},
};

template <class Number>
std::optional<Number> parse(std::string_view text) {
  Number number;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be consumed: "12a", an empty text and a number out of range all give none.
  return error == std::errc{} && end == text.data() + text.size() ? std::optional{number} : std::nullopt;
}

CS_INT size_in(Tokens item) {
  // A size is a single token that fits 16 bits, so at most 32767. That also keeps the
  // multiplication of maxlength in datatype_of small.
  const auto size = item.size() == 1 ? parse<int16_t>(item[0].text) : std::nullopt;
  if (!size) throw Refusal{Error::syntax, "A length, precision or scale is not valid."};
  return *size;
}

bool holds_integer(CS_INT datatype, int64_t number) {
  switch (datatype) {
    case CS_BIT_TYPE: return number == 0 || number == 1;
    case CS_TINYINT_TYPE: return std::in_range<uint8_t>(number);
    case CS_SMALLINT_TYPE: return std::in_range<int16_t>(number);
    case CS_USMALLINT_TYPE: return std::in_range<uint16_t>(number);
    case CS_INT_TYPE: return std::in_range<int32_t>(number);
    case CS_UINT_TYPE: return std::in_range<uint32_t>(number);
    // A 64-bit signed number cannot exceed this type's upper end, so only its sign matters. The
    // default covers bigint, which takes the full range.
    case CS_UBIGINT_TYPE: return number >= 0;
    default: return true;
  }
}

// Arithmetic on doubles leaves a little noise behind the last digit of the scale.
bool holds_exactly(const Column& column, double number) {
  constexpr double noise = 1e-6;
  // Precision 0 marks money here; datatype_of never lets a numeric or decimal through with
  // precision 0.
  const bool is_money = column.precision == 0;
  const double units = std::abs(number) * std::pow(10, is_money ? money_scale : column.scale);
  // Money's limit follows from its size in bytes: 4 bytes allow fewer than 2^31 units, that is
  // amounts below 214748.3648. A numeric(5,2) allows fewer than 10^5 units.
  const double limit = is_money ? std::ldexp(1, column.maxlength * 8 - 1) : std::pow(10, column.precision);
  // For numeric(5,2), 123.45 is 12345 units and fits, while 123.456 is 12345.6 units, too far from
  // a whole one. Rounding comes before the comparison, so 999.999999999 counts as 100000 units and
  // is refused. The tolerance grows with the number because a double's error does too.
  return std::round(units) < limit && std::abs(units - std::round(units)) <= noise + 4 * DBL_EPSILON * units;
}

std::string moment_text(DateTime moment) {
  const CS_DATEREC at = fields_of(moment);
  char text[64];
  // CS_DATEREC counts months from 0, so March arrives as 2 and is printed as 03. Fixed widths from
  // year down to millisecond make the texts of four-digit years sort in order of time.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", at.dateyear, at.datemonth + 1,
                at.datedmonth, at.datehour, at.dateminute, at.datesecond, at.datemsecond);
  return text;
}

}  // namespace

bool Datatype::is_large() const {
  return column.datatype == CS_TEXT_TYPE || column.datatype == CS_UNITEXT_TYPE ||
         column.datatype == CS_IMAGE_TYPE;
}

bool Datatype::holds(const Value& value) const {
  const auto has_room = [this](size_t bytes) {
    return is_large() || std::cmp_less_equal(bytes, column.maxlength);
  };
  // Bytes are judged here for good: a text column refuses them whatever their length.
  if (const auto* bytes = value.get_if<Bytes>()) return family == Family::binary && has_room(bytes->size());
  if (const auto* text = value.get_if<std::string>()) {
    // Moments are stored as text, so a text fits a date or time column if it can be parsed as one.
    if (family == Family::moment) return parse_date_time(*text).has_value();
    const bool is_wide = column.datatype == CS_UNICHAR_TYPE;
    // Room is counted in the column's own encoding. The euro sign takes 3 bytes of UTF-8 in a
    // varchar but a single wchar_t in a unichar.
    return family == Family::text &&
           has_room(is_wide ? decode(*text, CodePage::utf8).size() * sizeof(wchar_t) : text->size());
  }
  // Texts and bytes have returned above, so an approximate column accepts just null and numbers
  // here.
  if (value.is_null() || family == Family::approximate) return true;

  const auto* integer = value.get_if<int64_t>();
  // A double is refused even when it is whole, such as 3.0, because no integer is found in it.
  if (family == Family::integer) return integer && holds_integer(column.datatype, *integer);
  // Whatever is not an integer by now is dereferenced as a double, so a Numeric, Money or wide
  // text must go through stored_value first.
  return family == Family::exact &&
         holds_exactly(column, integer ? static_cast<double>(*integer) : *value.get_if<double>());
}

Datatype datatype_of(std::string_view declaration) {
  const std::vector<Token> tokens = tokenize(declaration, DoubleQuotes::name);
  Reader reader{tokens};
  // The name is everything before the parenthesis, which lets "double precision" and "unsigned
  // int" be found as one entry.
  const std::string name = phrase(reader.until({"("}));
  const std::vector<Tokens> sizes = split_list(reader.parenthesised());
  reader.expect_end();

  const auto* found = std::ranges::find_if(datatypes, [&](const auto& row) { return row.first == name; });
  if (found == std::end(datatypes)) throw unsupported("the datatype " + quoted_string(name));
  Datatype type = found->second;
  if (sizes.empty()) return type;

  Column& column = type.column;
  // A nonzero precision marks the types that take a precision and a scale. numeric(10, 2) sets
  // both; numeric(10) sets the scale to 0. A precision of 0 or above 38, or a scale above the
  // precision, falls through to the refusal at the end.
  if (column.precision > 0 && sizes.size() <= 2) {
    column.precision = size_in(sizes[0]);
    column.scale = sizes.size() == 2 ? size_in(sizes[1]) : 0;
    constexpr CS_INT widest = 38;
    if (column.precision > 0 && column.precision <= widest && column.scale <= column.precision) return type;
  } else if (sizes.size() == 1 && size_in(sizes[0]) > 0) {
    // The size in float(8) must be positive but changes nothing.
    if (name == "float") return type;
    // The table's maxlength is that of one character or byte, so multiplying gives bytes: 2 bytes
    // a character and a length of 10 make 20. For a type without a length, as in int(5), the
    // altered copy is dropped and the declaration refused.
    column.maxlength *= size_in(sizes[0]);
    if ((type.family == Family::text || type.family == Family::binary) && !type.is_large()) return type;
  }
  throw Refusal{Error::syntax, quoted_string(declaration) + " is not a valid datatype."};
}

Value exact_number(std::string_view digits) {
  const size_t point = std::min(digits.find('.'), digits.size());
  const size_t last = digits.find_last_not_of("0.");
  // With nothing but zeros after the point, the number is tried as an integer: "1200.00" has its
  // last nonzero digit at 1, before the point at 4, and gives 1200. One too large for 64 bits goes
  // on to the double.
  if (last == digits.npos || last < point) {
    if (const auto integer = parse<int64_t>(digits.substr(0, point))) return *integer;
  }
  const size_t first = digits.find_first_not_of("-0.");
  const auto real = parse<double>(digits);
  // A double keeps DBL_DIG, that is 15, significant decimal digits. In "12.50" they run from
  // position 0 to 3, less one for the point, which makes 3, so 12.5 is returned. Leading and
  // trailing zeros do not count: 1 followed by 20 zeros has one digit and passes. A number of
  // zeros only has no first digit and skips the count.
  if (!real || (first != digits.npos && last - first + 1 - (first < point && point < last) > DBL_DIG))
    throw unsupported("the number " + std::string{digits} + ", which it cannot hold exactly");
  return *real;
}

Value stored_value(const Value& value, CodePage code_page) {
  if (const auto* text = value.get_if<std::string>()) return encode(decode(*text, code_page), CodePage::utf8);
  if (const auto* text = value.get_if<std::wstring>()) return encode(*text, CodePage::utf8);
  if (const auto* number = value.get_if<Numeric>()) return exact_number(number->text);
  // Going through digits keeps large unsigned values honest: 18446744073709551615 fits no signed
  // integer and has 20 significant digits, so it is refused rather than rounded.
  if (const auto* number = value.get_if<uint64_t>()) return exact_number(std::to_string(*number));
  if (const auto* moment = value.get_if<DateTime>()) return moment_text(*moment);
  if (const auto* amount = value.get_if<Money>()) {
    Exact::TextBuffer buffer;
    return exact_number(Exact{amount->ten_thousandths, money_scale}.print(buffer));
  }
  // Null, signed 64-bit integers, doubles and bytes arrive here and are stored as they are.
  return value;
}

}  // namespace standin::embedded
