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

constexpr size_t timestamp_size = 8;
constexpr size_t timestamp_room = 62;  // of a longer binary value, the first bytes are taken

ColumnForm decimal_form(const HostVariable& variable) {
  // At design time an amount arrives with the scale that the host has set.
  const bool is_money = variable.server_type == TypeId::Money || variable.server_type == TypeId::SmallMoney;
  if (is_money && variable.path == FetchPath::design_time)
    return {CS_NUMERIC_TYPE, sizeof(CS_NUMERIC), CS_FMT_UNUSED, variable.precision, variable.scale};
  switch (variable.server_type) {
    case TypeId::Money: return {CS_MONEY_TYPE, sizeof(CS_MONEY)};
    case TypeId::SmallMoney: return {CS_MONEY4_TYPE, sizeof(int32_t)};
    case TypeId::Float: return floating;
    default: return number_text;
  }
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

ColumnForm form_for(const ConnectInfo& info, const HostVariable& variable) {
  using enum ZnHostType;
  const bool at_run_time = variable.path == FetchPath::run_time;
  switch (variable.type) {
    case Double:
    case Real:
      return info.DecimalPoint == ',' && variable.server_type == TypeId::Decimal ? number_text : floating;
    case Decimal:
    case Money: return decimal_form(variable);
    case Bit: return at_run_time ? small_integer : text_form(info, variable);
    case TinyInt: return at_run_time ? small_integer : ColumnForm{CS_TINYINT_TYPE, sizeof(uint8_t)};
    case SmallInt: return small_integer;
    case Int:
    case Long: return integer;
    case BigInt: return {CS_BIGINT_TYPE, sizeof(int64_t)};
    case UnsignedSmallInt:
      return info.has_unsigned_types() ? ColumnForm{CS_USMALLINT_TYPE, sizeof(uint16_t)} : small_integer;
    case UnsignedInt: return info.has_unsigned_types() ? ColumnForm{CS_UINT_TYPE, sizeof(uint32_t)} : integer;
    case UnsignedBigInt: return {CS_UBIGINT_TYPE, sizeof(uint64_t)};
    case Date: return info.has_date_types() ? ColumnForm{CS_DATE_TYPE, sizeof(CS_DATE)} : date_and_time;
    case Time: return info.has_date_types() ? ColumnForm{CS_TIME_TYPE, sizeof(CS_TIME)} : date_and_time;
    case DateTime:
      return variable.server_type == TypeId::SmallDateTime
                 ? ColumnForm{CS_DATETIME4_TYPE, sizeof(CS_DATETIME4)}
                 : date_and_time;
    case Timestamp: return {CS_BINARY_TYPE, timestamp_room};
    case LongBinary: return {CS_IMAGE_TYPE, std::max(variable.size, sizeof(ZnBlob) + 1) - sizeof(ZnBlob)};
    default: return text_form(info, variable);
  }
}

template <class Value>
Value value_of(const BoundColumn& column) {
  return value_at<Value>(column.bytes.get());
}

std::span<const std::byte> bytes_in(const BoundColumn& column) {
  return {column.bytes.get(), std::min(static_cast<size_t>(column.length), column.form.size)};
}

template <class Char>
std::basic_string_view<Char> text_in(const BoundColumn& column) {
  const std::basic_string_view room{reinterpret_cast<const Char*>(column.bytes.get()),
                                    column.form.size / sizeof(Char) - 1};
  return {room.begin(), std::ranges::find(room, Char{})};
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

bool put(const HostVariable& variable, const auto& value) {
  return put_bytes(variable, &value, sizeof value);
}

template <class Floating>
bool put_floating(const HostVariable& variable, const BoundColumn& column) {
  if (column.form == floating) return put(variable, static_cast<Floating>(value_of<double>(column)));
  const std::string_view text = text_in<char>(column);
  double number = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc{})
    return mark_cut(variable);
  return put(variable, static_cast<Floating>(number));
}

ZnDecimal Sys2_MoneyToDecimal(int64_t ten_thousandths) {
  constexpr uint16_t built_by_driver = 0x0200;
  constexpr int32_t money_scale = 4;
  const auto bits = static_cast<uint64_t>(ten_thousandths);
  ZnDecimal decimal{ten_thousandths < 0 ? 0 - bits : bits, {}, built_by_driver};
  ZnShrDecimalSetScale(&decimal, money_scale);
  if (ten_thousandths < 0) ZnShrDecimalSetSign(&decimal, TRUE);
  return decimal;
}

std::optional<ZnDecimal> decimal_of(TransactionBlock& block, double number) {
  constexpr int decimals = 6;
  char text[number_text_size];
  const auto [end, error] = std::to_chars(text, std::end(text), number, std::chars_format::fixed, decimals);
  return parse_decimal(block, {text, error == std::errc{} ? end : text});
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

std::optional<ZnDecimal> decimal_of(TransactionBlock& block, const BoundColumn& column) {
  switch (column.form.datatype) {
    case CS_MONEY_TYPE: {
      const auto [high, low] = value_of<CS_MONEY>(column);
      return Sys2_MoneyToDecimal(int64_t{high} << 32 | low);
    }
    case CS_MONEY4_TYPE: return Sys2_MoneyToDecimal(value_of<int32_t>(column));
    case CS_FLOAT_TYPE: return decimal_of(block, value_of<double>(column));
    case CS_NUMERIC_TYPE: return parse_decimal(block, numeric_text(block, value_of<CS_NUMERIC>(column)));
    default: return parse_decimal(block, text_in<char>(column));
  }
}

bool put_decimal(TransactionBlock& block, const HostVariable& variable, const BoundColumn& column) {
  const std::optional<ZnDecimal> decimal = decimal_of(block, column);
  return decimal && put(variable, *decimal);
}

bool put_date_time(TransactionBlock& block, const HostVariable& variable, const BoundColumn& column) {
  if (variable.size < sizeof(ZnDateTime)) return mark_cut(variable);
  const std::optional<ZnDateTime> value = Sys2_CrackDateTime(block, column.bytes.get(), column.form.datatype);
  if (value) store_date_time(variable.data, *value);
  return value.has_value();
}

bool put_hex(const HostVariable& variable, std::span<const std::byte> bytes) {
  const std::span buffer = wide_buffer(variable);
  copy_hex_literal(buffer, bytes);
  return hex_literal_length(bytes.size()) < buffer.size() || mark_cut(variable);
}

// The server may leave out the zeros at its end.
bool put_timestamp(const HostVariable& variable, std::span<const std::byte> bytes) {
  std::array<std::byte, timestamp_size> timestamp{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), timestamp.size()), timestamp.begin());
  return put_hex(variable, timestamp);
}

bool put_blob(const HostVariable& variable, const BoundColumn& column) {
  if (variable.size < sizeof(ZnBlob)) return mark_cut(variable);
  const std::span bytes = bytes_in(column);
  const size_t kept = std::min(bytes.size(), variable.size - sizeof(ZnBlob));
  auto* blob = static_cast<ZnBlob*>(variable.data);
  blob->Length = static_cast<int32_t>(kept);
  std::memcpy(blob->Data(), bytes.data(), kept);
  return (column.indicator == 0 && kept == bytes.size()) || mark_cut(variable, blob->Length);
}

bool put_narrow(const TransactionBlock& block, const HostVariable& variable, const BoundColumn& column) {
  if (variable.size == 0) return mark_cut(variable);
  std::string_view text = text_in<char>(column);
  const bool is_whole = column.indicator == 0 && text.size() < variable.size;
  if (!is_whole) text = converter_of(block).whole_characters(text.substr(0, variable.size - 1));
  auto* buffer = static_cast<char*>(variable.data);
  buffer[text.copy(buffer, text.size())] = '\0';
  return is_whole || mark_cut(variable);
}

// Only the host knows what it counts as blanks, but a visible character of ASCII is none.
void trim(const ConnectInfo& info, wchar_t* text, size_t length) {
  if (!info.TrimSpaces || length == 0) return;
  if (text[length - 1] <= L' ' || text[length - 1] > L'~') ZnShrTrimBlanks(text, Trim::trailing);
}

// The column was bound with the variable's own size, so its text fits.
bool put_wide(const ConnectInfo& info, const HostVariable& variable, const BoundColumn& column) {
  const std::span buffer = wide_buffer(variable);
  if (column.indicator != 0 || buffer.empty()) {
    copy_text(buffer, whole_characters(text_in<wchar_t>(column)));
    return mark_cut(variable);
  }
  const auto* text = reinterpret_cast<const wchar_t*>(column.bytes.get());
  size_t length = 0;
  for (; length + 1 < buffer.size() && text[length]; ++length) buffer[length] = text[length];
  buffer[length] = L'\0';
  trim(info, buffer.data(), length);
  return true;
}

// The host takes a cut text to be still narrow.
bool put_widened(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  if (column.indicator != 0) return put_narrow(block, variable, column);

  using enum TavStringConverter::TrailingBlanks;
  const TavStringConverter converter = converter_of(block, block.Connect->TrimSpaces ? dropped : kept);
  const std::string_view text = text_in<char>(column);
  size_t length = 0;
  if (const std::span buffer = wide_buffer(variable); converter.fits_wide(text, buffer.size())) {
    length = converter.ToWideBuffer(buffer, text);
  } else if (variable.path == FetchPath::run_time) {
    const std::wstring wide = converter.ToWide(text);
    pool_free(block.Pool, std::exchange(variable.data, pool_text(block.Pool, wide)));
    length = wide.size();
  } else {
    put_narrow(block, variable, column);
    return mark_cut(variable);
  }
  trim(*block.Connect, static_cast<wchar_t*>(variable.data), length);
  return true;
}

bool put_string(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  if (column.form.datatype == CS_BINARY_TYPE) return put_hex(variable, bytes_in(column));
  if (column.form.datatype != CS_CHAR_TYPE) return put_wide(*block.Connect, variable, column);
  return is_string_type(variable.type) ? put_widened(block, variable, column)
                                       : put_narrow(block, variable, column);
}

bool convert(TransactionBlock& block, HostVariable& variable, const BoundColumn& column) {
  using enum ZnHostType;
  if (variable.type == LongBinary) return put_blob(variable, column);

  // In a row that failed, the memory of a column that got no value still holds an earlier row's.
  const bool is_binary = column.form.datatype == CS_BINARY_TYPE;
  if (column.length == 0 && !is_binary) return mark_cut(variable);

  // The commonest columns need no conversion, and a copy of a known size is a mere move.
  const CS_INT datatype = column.form.datatype;
  if (datatype == CS_INT_TYPE) return put_bytes(variable, column.bytes.get(), sizeof(int32_t));
  if (datatype == CS_SMALLINT_TYPE) return put_bytes(variable, column.bytes.get(), sizeof(int16_t));
  if (is_string_type(variable.type)) return put_string(block, variable, column);

  const bool is_cut = column.indicator != 0;
  switch (variable.type) {
    case Double: return is_cut ? mark_cut(variable) : put_floating<double>(variable, column);
    case Real: return is_cut ? mark_cut(variable) : put_floating<float>(variable, column);
    case Decimal:
    case Money: return is_cut ? mark_cut(variable) : put_decimal(block, variable, column);
    case Date:
    case Time:
    case DateTime: return put_date_time(block, variable, column);
    case Timestamp: return put_timestamp(variable, bytes_in(column));
    default:
      if (is_binary || column.form.format == CS_FMT_NULLTERM) return put_string(block, variable, column);
      return put_bytes(variable, column.bytes.get(), column.form.size);
  }
}

bool has_buffers(TransactionBlock& block, const HostVariable& variable) {
  return require(block, variable.indicator && (variable.data || variable.size == 0),
                 L"a buffer and an indicator for each column");
}

}  // namespace

bool bind_variable(TransactionBlock& block, Command& command, size_t index, const HostVariable& variable) {
  if (!has_buffers(block, variable)) return false;
  auto& columns = block.Connect->Row.columns;
  const ColumnForm form = form_for(*block.Connect, variable);
  if (index >= columns.size()) columns.resize(index + 1);
  if (columns[index] && columns[index]->is_bound && columns[index]->form == form) return true;

  block.Connect->Row.select_list.clear();

  // The old memory stays until the client library has let go of it.
  auto column = std::make_unique<BoundColumn>(form);
  CS_DATAFMT format = data_format(form.datatype, form.size, form.format);
  format.precision = form.precision;
  format.scale = form.scale;
  column->is_bound = command.call(client().ct_bind, static_cast<CS_INT>(index + 1), &format,
                                  column->bytes.get(), &column->length, &column->indicator);
  if (!column->is_bound) return false;
  columns[index] = std::move(column);
  return true;
}

bool deliver_column(TransactionBlock& block, size_t index, HostVariable& variable) {
  BoundColumn& column = *block.Connect->Row.columns[index];
  const bool is_null = column.indicator == CS_NULLDATA;
  *variable.indicator = is_null ? CS_NULLDATA : 0;
  const bool is_whole = is_null || convert(block, variable, column);
  column.length = column.indicator = 0;
  return is_whole;
}

// A retrieval spends its time here, so no column is to cost a call of its own.
[[gnu::flatten]] bool deliver_columns(TransactionBlock& block, std::span<TavSelectColumn> columns) {
  bool is_whole = true;
  for (size_t index = 0; index < columns.size(); ++index) {
    HostVariable variable = variable_of(columns[index]);
    is_whole &= deliver_column(block, index, variable);
    columns[index].Data = variable.data;
  }
  return is_whole;
}

bool deliver_status(TransactionBlock& block, const HostVariable& variable) {
  if (!has_buffers(block, variable)) return false;
  ConnectInfo& info = *block.Connect;
  if (!std::exchange(info.StatusPending, false)) {
    if (!info.StatusDelivered) *variable.indicator = CS_NULLDATA;
    return true;
  }
  info.StatusDelivered = true;
  *variable.indicator = 0;
  if (variable.type == ZnHostType::Double) return put(variable, static_cast<double>(info.ReturnStatus));
  const bool takes_integer = variable.path == FetchPath::run_time || variable.type == ZnHostType::Int ||
                             variable.type == ZnHostType::Long;
  return !takes_integer || put(variable, info.ReturnStatus);
}

std::optional<ZnDecimal> parse_decimal(TransactionBlock& block, std::string_view text) {
  // A number is plain ASCII in every character set.
  wchar_t wide[number_text_size];
  if (text.size() < std::size(wide)) {
    *std::ranges::copy(text, wide).out = L'\0';
    if (ZnDecimal decimal{}; ZnShrTextToDecimal(&decimal, wide)) return decimal;
  }
  fail_with_key(block, L"TAV_DEC_CVTERR");
  return std::nullopt;
}

}  // namespace tav
