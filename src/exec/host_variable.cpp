#include "exec/host_variable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "client/texts.h"
#include "exec/date_time.h"
#include "host/outcome.h"
#include "host/pool.h"

namespace tav {
namespace {

constexpr ColumnForm number_text{CS_CHAR_TYPE, number_text_size, CS_FMT_NULLTERM};
constexpr ColumnForm floating{CS_FLOAT_TYPE, sizeof(double)};
constexpr ColumnForm date_and_time{CS_DATETIME_TYPE, sizeof(CS_DATETIME)};
constexpr ColumnForm small_integer{CS_SMALLINT_TYPE, sizeof(int16_t)};
constexpr ColumnForm integer{CS_INT_TYPE, sizeof(int32_t)};
constexpr ColumnForm tiny_integer{CS_TINYINT_TYPE, sizeof(uint8_t)};
constexpr ColumnForm unsigned_small_integer{CS_USMALLINT_TYPE, sizeof(uint16_t)};
constexpr ColumnForm unsigned_integer{CS_UINT_TYPE, sizeof(uint32_t)};
constexpr ColumnForm big_integer{CS_BIGINT_TYPE, sizeof(int64_t)};
constexpr ColumnForm unsigned_big_integer{CS_UBIGINT_TYPE, sizeof(uint64_t)};
constexpr ColumnForm date_alone{CS_DATE_TYPE, sizeof(CS_DATE)};
constexpr ColumnForm time_alone{CS_TIME_TYPE, sizeof(CS_TIME)};

constexpr size_t timestamp_bytes = 8;
// Of a longer binary value, the first bytes are taken.
constexpr ColumnForm timestamp_bytes_form{CS_BINARY_TYPE, 62};

using FormOf = ColumnForm (*)(const ConnectInfo& info, const HostVariable& variable);

// With a decimal comma, a decimal that is read as a floating number arrives as text.
ColumnForm floating_form(const ConnectInfo& info, const HostVariable& variable) {
  return info.DecimalPoint == ',' && variable.server_type == TypeId::Decimal ? number_text : floating;
}

ColumnForm decimal_form(const ConnectInfo&, const HostVariable& variable) {
  switch (variable.server_type) {
    case TypeId::Money: return {CS_MONEY_TYPE, sizeof(CS_MONEY)};
    case TypeId::SmallMoney: return {CS_MONEY4_TYPE, sizeof(int32_t)};
    case TypeId::Float: return floating;
    default: return number_text;
  }
}

// The host's tools set the scale of an amount themselves.
ColumnForm scaled_decimal_form(const ConnectInfo& info, const HostVariable& variable) {
  if (variable.server_type != TypeId::Money && variable.server_type != TypeId::SmallMoney)
    return decimal_form(info, variable);
  return {CS_NUMERIC_TYPE, sizeof(CS_NUMERIC), CS_FMT_UNUSED, variable.precision, variable.scale};
}

ColumnForm text_form(const ConnectInfo& info, const HostVariable& variable) {
  const size_t characters = std::max<size_t>(variable.size / sizeof(wchar_t), 1);
  switch (variable.server_type) {
    case TypeId::Binary:
    case TypeId::VarBinary: return {CS_BINARY_TYPE, characters};
    case TypeId::UniChar:
    case TypeId::UniVarChar: return {CS_UNICHAR_TYPE, characters * sizeof(wchar_t), CS_FMT_NULLTERM};
    case TypeId::UniText: return {CS_UNITEXT_TYPE, characters * sizeof(wchar_t), CS_FMT_NULLTERM};
    default: break;
  }
  // A character may take more bytes on its way than it does in the variable.
  const uint64_t bytes = uint64_t{characters} * static_cast<uint64_t>(info.CharsetFactor);
  const auto size = static_cast<size_t>(std::min<uint64_t>(bytes, INT32_MAX));
  return {CS_CHAR_TYPE, std::max(size, variable.size), CS_FMT_NULLTERM};
}

template <ColumnForm form>
ColumnForm fixed(const ConnectInfo&, const HostVariable&) {
  return form;
}

// Where client library or server lack the newer types, the older form.
template <ColumnForm form>
ColumnForm date_or(const ConnectInfo& info, const HostVariable&) {
  return info.has_date_types() ? form : date_and_time;
}

template <ColumnForm form, ColumnForm older>
ColumnForm unsigned_or(const ConnectInfo& info, const HostVariable&) {
  return info.has_unsigned_types() ? form : older;
}

constexpr FormOf unsigned_small_integer_form = unsigned_or<unsigned_small_integer, small_integer>;
constexpr FormOf unsigned_integer_form = unsigned_or<unsigned_integer, integer>;

ColumnForm date_time_form(const ConnectInfo&, const HostVariable& variable) {
  if (variable.server_type == TypeId::SmallDateTime) return {CS_DATETIME4_TYPE, sizeof(CS_DATETIME4)};
  return date_and_time;
}

ColumnForm blob_form(const ConnectInfo&, const HostVariable& variable) {
  return {CS_IMAGE_TYPE, std::max(variable.size, sizeof(ZnBlob) + 1) - sizeof(ZnBlob)};
}

struct FormRow {
  ZnHostType type;
  FormOf run_time, design_time;
};

// In which form the client library is asked for a column, by the host type of its variable. Any other type
// is text.
constexpr FormRow forms[] = {
    // clang-format off
    //                              at run time                   at design time
    {ZnHostType::Double,           floating_form,                 floating_form},
    {ZnHostType::Real,             floating_form,                 floating_form},
    {ZnHostType::Decimal,          decimal_form,                  scaled_decimal_form},
    {ZnHostType::Money,            decimal_form,                  scaled_decimal_form},
    {ZnHostType::Int,              fixed<integer>,                fixed<integer>},
    {ZnHostType::Long,             fixed<integer>,                fixed<integer>},
    {ZnHostType::SmallInt,         fixed<small_integer>,          fixed<small_integer>},
    {ZnHostType::TinyInt,          fixed<small_integer>,          fixed<tiny_integer>},
    {ZnHostType::Bit,              fixed<small_integer>,          text_form},
    {ZnHostType::UnsignedSmallInt, unsigned_small_integer_form,   unsigned_small_integer_form},
    {ZnHostType::UnsignedInt,      unsigned_integer_form,         unsigned_integer_form},
    {ZnHostType::BigInt,           fixed<big_integer>,            fixed<big_integer>},
    {ZnHostType::UnsignedBigInt,   fixed<unsigned_big_integer>,   fixed<unsigned_big_integer>},
    {ZnHostType::Date,             date_or<date_alone>,           date_or<date_alone>},
    {ZnHostType::Time,             date_or<time_alone>,           date_or<time_alone>},
    {ZnHostType::DateTime,         date_time_form,                date_time_form},
    {ZnHostType::Timestamp,        fixed<timestamp_bytes_form>,   fixed<timestamp_bytes_form>},
    {ZnHostType::LongBinary,       blob_form,                     blob_form},
    // clang-format on
};

ColumnForm form_for(const ConnectInfo& info, const HostVariable& variable) {
  const auto* row = std::ranges::find(forms, variable.type, &FormRow::type);
  if (row == std::end(forms)) return text_form(info, variable);
  return (variable.path == FetchPath::run_time ? row->run_time : row->design_time)(info, variable);
}

template <class Value>
Value value_of(const BoundColumn& column) {
  return value_at<Value>(column.bytes());
}

std::span<const std::byte> bytes_in(const BoundColumn& column) {
  return {column.bytes(), std::min(static_cast<size_t>(column.length), column.form.size)};
}

// A whole value comes with its length, which counts the terminator. Only a cut one is searched for its end.
// `bytes` are where the client library wrote it: the column's memory, or the variable that it is bound into.
template <class Char>
std::basic_string_view<Char> text_in(const BoundColumn& column, const void* bytes) {
  const std::basic_string_view room{static_cast<const Char*>(bytes), column.form.size / sizeof(Char) - 1};
  const auto length = static_cast<size_t>(column.length) / sizeof(Char);
  if (column.indicator == 0 && length > 0) return room.substr(0, length - 1);
  return {room.begin(), std::ranges::find(room, Char{})};
}

template <class Char>
std::basic_string_view<Char> text_in(const BoundColumn& column) {
  return text_in<Char>(column, column.bytes());
}

std::span<wchar_t> wide_buffer(const HostVariable& variable) {
  return {static_cast<wchar_t*>(variable.data), variable.size / sizeof(wchar_t)};
}

bool mark_cut(const HostVariable& variable, int32_t mark) {
  *variable.indicator = std::max(mark, 1);
  return false;
}

bool mark_cut(const HostVariable& variable) { return mark_cut(variable, variable.length); }

// A value of fixed size arrives whole or not at all.
bool put_bytes(const HostVariable& variable, const void* bytes, size_t size) {
  if (size > variable.size) return mark_cut(variable);
  std::memcpy(variable.data, bytes, size);
  return true;
}

// Its size is known here, so that its copy is a move and not a call into the run-time library.
template <class Value>
bool put(const HostVariable& variable, const Value& value) {
  if (sizeof value > variable.size) return mark_cut(variable);
  std::memcpy(variable.data, &value, sizeof value);
  return true;
}

template <class Value>
bool put_fixed(TransactionBlock&, HostVariable& variable, const BoundColumn& column) {
  return put(variable, value_of<Value>(column));
}

bool put_as_bound(TransactionBlock&, HostVariable& variable, const BoundColumn& column) {
  return put_bytes(variable, column.bytes(), column.form.size);
}

// A number that the client library cut is none.
template <PutValue put_number>
bool put_whole(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  return column.indicator == 0 ? put_number(block, variable, column) : mark_cut(variable);
}

template <class Floating>
bool put_floating(TransactionBlock&, HostVariable& variable, const BoundColumn& column) {
  if (column.form == floating) return put(variable, static_cast<Floating>(value_of<double>(column)));
  const std::string_view text = text_in<char>(column);
  double number = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc{})
    return mark_cut(variable);
  return put(variable, static_cast<Floating>(number));
}

// Built where the host keeps it, so that no value that the host's calls have just written in pieces is read
// back.
void Sys2_MoneyToDecimal(int64_t ten_thousandths, ZnDecimal& decimal) {
  constexpr uint16_t built_by_driver = 0x0200;
  constexpr int32_t money_scale = 4;
  const auto bits = static_cast<uint64_t>(ten_thousandths);
  decimal = {ten_thousandths < 0 ? 0 - bits : bits, {}, built_by_driver};
  ZnShrDecimalSetScale(&decimal, money_scale);
  if (ten_thousandths < 0) ZnShrDecimalSetSign(&decimal, TRUE);
}

bool parse_number(TransactionBlock& block, double number, ZnDecimal& decimal) {
  constexpr int decimals = 6;
  char text[number_text_size];
  const auto [end, error] = std::to_chars(text, std::end(text), number, std::chars_format::fixed, decimals);
  return parse_decimal(block, {text, error == std::errc{} ? end : text}, decimal);
}

// Empty when the client library cannot print it, which the parse then refuses.
std::string numeric_text(const TransactionBlock& block, const CS_NUMERIC& value) {
  char text[88] = {};
  CS_DATAFMT from = data_format(CS_NUMERIC_TYPE, sizeof value);
  from.precision = value.precision;
  from.scale = value.scale;
  const CS_DATAFMT to = data_format(CS_CHAR_TYPE, sizeof text, CS_FMT_NULLTERM);
  if (client().cs_convert(block.Connect->Context, &from, &value, &to, text, nullptr) != CS_SUCCEED) return {};
  return text;
}

bool parse_column(TransactionBlock& block, const BoundColumn& column, ZnDecimal& decimal) {
  switch (column.form.datatype) {
    case CS_FLOAT_TYPE: return parse_number(block, value_of<double>(column), decimal);
    case CS_NUMERIC_TYPE:
      return parse_decimal(block, numeric_text(block, value_of<CS_NUMERIC>(column)), decimal);
    default: return parse_decimal(block, text_in<char>(column), decimal);
  }
}

bool is_money(const ColumnForm& form) {
  return form.datatype == CS_MONEY_TYPE || form.datatype == CS_MONEY4_TYPE;
}

int64_t money_of(const BoundColumn& column) {
  if (column.form.datatype == CS_MONEY4_TYPE) return value_of<int32_t>(column);
  const auto [high, low] = value_of<CS_MONEY>(column);
  return int64_t{high} << 32 | low;
}

// Built where the host keeps it. A variable too small for it gets none.
bool put_money(TransactionBlock&, HostVariable& variable, const BoundColumn& column) {
  if (variable.size < sizeof(ZnDecimal)) return mark_cut(variable);
  Sys2_MoneyToDecimal(money_of(column), *static_cast<ZnDecimal*>(variable.data));
  return true;
}

// Parsed where the host keeps it. A variable too small for it gets none, but a text that is no decimal still
// fails the request.
bool put_decimal(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  const bool fits = variable.size >= sizeof(ZnDecimal);
  ZnDecimal unkept;
  return parse_column(block, column, fits ? *static_cast<ZnDecimal*>(variable.data) : unkept) &&
         (fits || mark_cut(variable));
}

bool put_date_time(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  if (variable.size < sizeof(ZnDateTime)) return mark_cut(variable);
  return Sys2_CrackDateTime(block, column.bytes(), column.form.datatype,
                            *static_cast<ZnDateTime*>(variable.data));
}

bool put_hex(const HostVariable& variable, std::span<const std::byte> bytes) {
  const std::span buffer = wide_buffer(variable);
  copy_hex_literal(buffer, bytes);
  return hex_literal_length(bytes.size()) < buffer.size() || mark_cut(variable);
}

bool put_binary(TransactionBlock&, HostVariable& variable, const BoundColumn& column) {
  return put_hex(variable, bytes_in(column));
}

// The server may leave out the zeros at its end.
bool put_timestamp(TransactionBlock&, HostVariable& variable, const BoundColumn& column) {
  const std::span bytes = bytes_in(column);
  std::array<std::byte, timestamp_bytes> timestamp{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), timestamp.size()), timestamp.begin());
  return put_hex(variable, timestamp);
}

bool put_blob(TransactionBlock&, HostVariable& variable, const BoundColumn& column) {
  if (variable.size < sizeof(ZnBlob)) return mark_cut(variable);
  const std::span bytes = bytes_in(column);
  const size_t kept = std::min(bytes.size(), variable.size - sizeof(ZnBlob));
  auto* blob = static_cast<ZnBlob*>(variable.data);
  blob->Length = static_cast<int32_t>(kept);
  std::memcpy(blob->Data(), bytes.data(), kept);
  return (column.indicator == 0 && kept == bytes.size()) || mark_cut(variable, blob->Length);
}

bool put_narrow(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  if (variable.size == 0) return mark_cut(variable);
  std::string_view text = text_in<char>(column);
  const bool is_whole = column.indicator == 0 && text.size() < variable.size;
  if (!is_whole) text = converter_of(block).whole_characters(text.substr(0, variable.size - 1));
  auto* buffer = static_cast<char*>(variable.data);
  buffer[text.copy(buffer, text.size())] = '\0';
  return is_whole || mark_cut(variable);
}

// Only the host knows what it counts as blanks. A space is one and a visible character of ASCII is none, so
// the host is asked only about a text that ends in another character once its spaces are gone.
void trim(const ConnectInfo& info, wchar_t* text, size_t length) {
  if (!info.TrimSpaces) return;
  size_t kept = length;
  while (kept > 0 && text[kept - 1] == L' ') --kept;
  if (kept < length) text[kept] = L'\0';
  if (kept > 0 && (text[kept - 1] < L' ' || text[kept - 1] > L'~')) ZnShrTrimBlanks(text, Trim::trailing);
}

// The column was bound with the variable's own size, so its text fits.
bool put_wide(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  const std::span buffer = wide_buffer(variable);
  if (column.indicator != 0 || buffer.empty()) {
    copy_text(buffer, whole_characters(text_in<wchar_t>(column)));
    return mark_cut(variable);
  }
  trim(*block.Connect, buffer.data(), copy_text(buffer, text_in<wchar_t>(column)));
  return true;
}

// The host takes a cut text to be still narrow.
bool put_widened(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  if (column.indicator != 0) return put_narrow(block, variable, column);

  using enum TavStringConverter::TrailingBlanks;
  const TavStringConverter converter = converter_of(block, block.Connect->TrimSpaces ? dropped : kept);
  const std::string_view text = text_in<char>(column);
  std::optional<size_t> length = converter.ToWideIfFits(wide_buffer(variable), text);
  if (!length && variable.path == FetchPath::run_time) {
    const std::wstring wide = converter.ToWide(text);
    pool_free(block.Pool, std::exchange(variable.data, pool_text(block.Pool, wide)));
    length = wide.size();
  } else if (!length) {
    put_narrow(block, variable, column);
    return mark_cut(variable);
  }
  trim(*block.Connect, static_cast<wchar_t*>(variable.data), *length);
  return true;
}

PutValue text_put(ZnHostType type, const ColumnForm& form) {
  if (form.datatype == CS_BINARY_TYPE) return put_binary;
  if (form.datatype != CS_CHAR_TYPE) return put_wide;
  return is_string_type(type) ? put_widened : put_narrow;
}

// How a value of a column in that form gets into a variable of that type.
PutValue put_for(ZnHostType type, const ColumnForm& form) {
  using enum ZnHostType;
  // The commonest columns need no conversion, and a copy of a known size is a mere move.
  if (form.datatype == CS_INT_TYPE) return put_fixed<int32_t>;
  if (form.datatype == CS_SMALLINT_TYPE) return put_fixed<int16_t>;
  if (is_string_type(type)) return text_put(type, form);

  switch (type) {
    case Double: return put_whole<put_floating<double>>;
    case Real: return put_whole<put_floating<float>>;
    case Decimal:
    case Money: return is_money(form) ? put_whole<put_money> : put_whole<put_decimal>;
    case Date:
    case Time:
    case DateTime: return put_date_time;
    case Timestamp: return put_timestamp;
    default:
      if (form.datatype == CS_BINARY_TYPE || form.format == CS_FMT_NULLTERM) return text_put(type, form);
      return put_as_bound;
  }
}

bool is_wide_text(const ColumnForm& form) {
  return form.datatype == CS_UNICHAR_TYPE || form.datatype == CS_UNITEXT_TYPE;
}

// Where the client library writes a value in the variable's own form, a number or a wide text, a run-time
// bind puts it straight into the variable.
bool is_host_form(ZnHostType type, const ColumnForm& form) {
  if (is_wide_text(form)) return true;
  switch (form.datatype) {
    case CS_TINYINT_TYPE:
    case CS_SMALLINT_TYPE:
    case CS_USMALLINT_TYPE:
    case CS_INT_TYPE:
    case CS_UINT_TYPE:
    case CS_BIGINT_TYPE:
    case CS_UBIGINT_TYPE: return true;
    case CS_FLOAT_TYPE: return type == ZnHostType::Double;
    default: return false;
  }
}

// Null where the value goes into memory of the driver's.
void* place_in_variable(const HostVariable& variable, const ColumnForm& form) {
  const bool fits = variable.size >= form.size;
  const bool is_in_place = variable.path == FetchPath::run_time && fits && is_host_form(variable.type, form);
  return is_in_place ? variable.data : nullptr;
}

// The conversion was chosen at the bind, unless the host has since changed the variable's type.
bool convert(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  if (variable.type == ZnHostType::LongBinary) return put_blob(block, variable, column);

  // In a row that failed, the memory of a column that got no value still holds an earlier row's.
  if (column.length == 0 && column.form.datatype != CS_BINARY_TYPE) return mark_cut(variable);

  const PutValue put = variable.type == column.host_type ? column.put : put_for(variable.type, column.form);
  return put(block, variable, column);
}

constexpr const wchar_t* places_needed = L"a buffer and an indicator for each column";

bool has_buffers(TransactionBlock& block, const HostVariable& variable) {
  return require(block, variable.indicator && (variable.data || variable.size == 0), places_needed);
}

// The host may take a variable away between two fetches, and the value then goes nowhere.
bool deliver(TransactionBlock& block, HostVariable& variable, BoundColumn& column) {
  const bool is_null = column.indicator == CS_NULLDATA;
  const bool has_place = has_buffers(block, variable);
  if (has_place) *variable.indicator = is_null ? CS_NULLDATA : 0;
  const bool is_whole = has_place && (is_null || convert(block, variable, column));
  column.length = column.indicator = 0;
  return is_whole;
}

// A wide text that the client library wrote into the variable: a whole one is trimmed as the profile says,
// and a cut one ends at a whole character.
void end_wide_text(const ConnectInfo& info, const TavSelectColumn& variable, const BoundColumn& column,
                   bool is_whole) {
  auto* const text = static_cast<wchar_t*>(variable.Data);
  const std::wstring_view written = text_in<wchar_t>(column, text);
  if (is_whole) return trim(info, text, written.size());
  text[whole_characters(written).size()] = L'\0';
}

// The client library has written the value into the variable, which the fetch has seen to be where it was
// bound. In a row that failed, a column that got no value still holds an earlier row's.
bool deliver_in_place(TransactionBlock& block, const TavSelectColumn& variable, BoundColumn& column) {
  const bool is_null = column.indicator == CS_NULLDATA;
  const bool is_whole = is_null || (column.indicator == 0 && column.length != 0);
  const bool has_place = require(block, variable.Indicator, places_needed);
  if (has_place) *variable.Indicator = is_null ? CS_NULLDATA : is_whole ? 0 : std::max(variable.Length, 1);
  if (has_place && is_wide_text(column.form) && !is_null && column.length != 0)
    end_wide_text(*block.Connect, variable, column, is_whole);
  column.length = column.indicator = 0;
  return has_place && is_whole;
}

CS_DATAFMT format_of(const ColumnForm& form) {
  CS_DATAFMT format = data_format(form.datatype, form.size, form.format);
  format.precision = form.precision;
  format.scale = form.scale;
  return format;
}

bool is_date_or_time(const ColumnForm& form) {
  switch (form.datatype) {
    case CS_DATETIME_TYPE:
    case CS_DATETIME4_TYPE:
    case CS_DATE_TYPE:
    case CS_TIME_TYPE: return true;
    default: return false;
  }
}

// The client library converts the status into the column as a fetch converts a value: whole, cut, or, where
// the form cannot hold the number, not at all. No date or time holds a number.
void take_status(const TransactionBlock& block, BoundColumn& column, CS_INT status) {
  if (is_date_or_time(column.form)) return;
  const CS_DATAFMT from = data_format(CS_INT_TYPE, sizeof status), to = format_of(column.form);
  const CS_RETCODE code =
      client().cs_convert(block.Connect->Context, &from, &status, &to, column.bytes(), &column.length);
  if (code != CS_SUCCEED && column.length > 0) column.indicator = 1;
}

void choose_put(BoundColumn& column, ZnHostType type) {
  column.host_type = type;
  column.put = put_for(type, column.form);
}

// Into the host's variable at `place`, or without one into the column's own memory.
bool bind_column(Command& command, size_t index, BoundColumn& column, void* place) {
  const CS_DATAFMT format = format_of(column.form);
  column.variable = place;
  column.is_bound = command.call(client().ct_bind, static_cast<CS_INT>(index + 1), &format,
                                 place ? place : column.bytes(), &column.length, &column.indicator);
  return column.is_bound;
}

}  // namespace

bool bind_variable(TransactionBlock& block, Command& command, size_t index, const HostVariable& variable) {
  if (!has_buffers(block, variable)) return false;
  BoundRow& row = block.Connect->Row;
  const ColumnForm form = form_for(*block.Connect, variable);
  void* const place = place_in_variable(variable, form);
  if (index >= row.columns.size()) row.columns.resize(index + 1);
  std::unique_ptr<BoundColumn>& bound = row.columns[index];
  const bool has_form = bound && bound->form == form;
  if (has_form && bound->is_bound && bound->variable == place) {
    choose_put(*bound, variable.type);
    return true;
  }

  // The old memory stays until the client library has let go of it. A new result has, and memory of the
  // same form serves it as well.
  row.select_list.clear();
  std::unique_ptr<BoundColumn> fresh = has_form ? nullptr : std::make_unique<BoundColumn>(form);
  BoundColumn& column = fresh ? *fresh : *bound;
  choose_put(column, variable.type);
  if (!bind_column(command, index, column, place)) return false;
  if (fresh) bound = std::move(fresh);
  return true;
}

bool let_go_of_variables(Command& command, BoundRow& row, size_t count) {
  for (size_t index = count; index < row.columns.size(); ++index) {
    BoundColumn* const column = row.columns[index].get();
    if (column && column->is_bound && column->variable && !bind_column(command, index, *column, nullptr))
      return false;
  }
  return true;
}

bool has_bound_column(TransactionBlock& block, size_t index) {
  const auto& columns = block.Connect->Row.columns;
  if (index < columns.size() && columns[index] && columns[index]->is_bound && !columns[index]->variable)
    return true;
  fail_for_lack_of(block, L"a bind of each column");
  return false;
}

bool deliver_column(TransactionBlock& block, size_t index, HostVariable& variable) {
  return deliver(block, variable, *block.Connect->Row.columns[index]);
}

void note_places(BoundRow& row, size_t count) {
  row.places.clear();
  for (size_t index = 0; index < count; ++index) {
    const BoundColumn& column = *row.columns[index];
    if (column.variable) row.places.push_back({index, column.variable, column.host_type, column.form.size});
  }
}

// A retrieval spends its time here, so a column costs one call: that of the conversion that its bind chose,
// unless its value is in the variable already. A buffer that a longer text replaced is noted as bound, since
// the binding is the driver's own.
[[gnu::flatten]] bool deliver_columns(TransactionBlock& block, std::span<TavSelectColumn> columns) {
  BoundRow& row = block.Connect->Row;
  // Looked up once, since the compiler cannot know that a store into the host's memory leaves them in place.
  const std::span<const std::unique_ptr<BoundColumn>> bound = row.columns;
  bool is_whole = true;
  for (size_t index = 0; index < columns.size(); ++index) {
    BoundColumn& column = *bound[index];
    if (column.variable) {
      is_whole &= deliver_in_place(block, columns[index], column);
      continue;
    }
    HostVariable variable = variable_of(columns[index]);
    is_whole &= deliver(block, variable, column);
    if (variable.data == columns[index].Data) continue;
    columns[index].Data = variable.data;
    if (index < row.select_list.size()) row.select_list[index].Data = variable.data;
  }
  return is_whole;
}

bool deliver_status(TransactionBlock& block, HostVariable& variable) {
  if (!has_buffers(block, variable)) return false;
  ConnectInfo& info = *block.Connect;
  if (!std::exchange(info.StatusPending, false)) {
    if (!info.StatusDelivered) *variable.indicator = CS_NULLDATA;
    return true;
  }
  info.StatusDelivered = true;
  // As a fetched integer column would be, in the form in which it is bound for a variable of that type.
  variable.server_type = TypeId::Int;
  BoundColumn column{form_for(info, variable)};
  choose_put(column, variable.type);
  take_status(block, column, info.ReturnStatus);
  return deliver(block, variable, column);
}

bool parse_decimal(TransactionBlock& block, std::string_view text, ZnDecimal& decimal) {
  // A number is plain ASCII in every character set.
  wchar_t wide[number_text_size];
  if (text.size() < std::size(wide)) {
    *std::ranges::copy(text, wide).out = L'\0';
    if (ZnShrTextToDecimal(&decimal, wide)) return true;
  }
  fail_with_key(block, L"TAV_DEC_CVTERR");
  return false;
}

}  // namespace tav
