#include "exec/rpc_argument.h"

#include <algorithm>
#include <cstring>

#include "client/texts.h"
#include "exec/date_time.h"
#include "exec/describe.h"
#include "exec/parameter_types.h"
#include "host/outcome.h"
#include "host/pool.h"

namespace tav {
namespace {

// A long binary value begins with its byte count, and its bytes begin this far in.
constexpr CS_INT long_binary_head = 8;

constexpr CS_INT room_for_blank = 2 * sizeof(wchar_t);
constexpr CS_INT moment_max_length = 30;

size_t room_of(const ZnRpcParam& record) {
  return record.Value && record.Length > 0 ? static_cast<size_t>(record.Length) : 0;
}

std::span<wchar_t> text_buffer_of(const ZnRpcParam& record) {
  return {static_cast<wchar_t*>(record.Value), room_of(record) / sizeof(wchar_t)};
}

// In a procedure call, the host gives tiny integers, decimals and money as text.
ClientType call_type(const ConnectInfo& info, ZnHostType host_type) {
  ClientType type = client_type(info, host_type);
  if (type.datatype == CS_TINYINT_TYPE || type.datatype == CS_DECIMAL_TYPE)
    return client_type(info, ZnHostType::VarChar);
  if (host_type == ZnHostType::UnsignedBigInt) type.datatype = CS_UBIGINT_TYPE;
  return type;
}

// Any other character counts as 0.
int hex_digit_value(wchar_t digit) {
  if (digit >= L'0' && digit <= L'9') return digit - L'0';
  if (digit >= L'a' && digit <= L'f') return digit - L'a' + 10;
  return digit >= L'A' && digit <= L'F' ? digit - L'A' + 10 : 0;
}

unsigned char Sys2_HexPairToByte(std::wstring_view pair) {
  return static_cast<unsigned char>(hex_digit_value(pair[0]) * 16 + hex_digit_value(pair[1]));
}

template <class Number>
void store(const ZnRpcParam& record, CS_INT number) {
  const auto value = static_cast<Number>(number);
  std::memcpy(record.Value, &value, sizeof value);
}

}  // namespace

bool RpcArgument::pass(Command& command, bool long_binary) {
  if (!convert(long_binary)) return false;
  record_.CsType = format_.datatype;
  format_.status = is_output() ? CS_RETURN : CS_INPUTVALUE;
  return command.call(client().ct_param, &format_, data(), length_, is_null() ? CS_NULLDATA : CS_SMALLINT{0});
}

bool RpcArgument::convert(bool long_binary) {
  if (record_.HostType == ZnHostType::VarChar && record_.DecimalText) return convert_decimal_text();
  switch (record_.HostType) {
    case ZnHostType::Date: return convert_moment(CS_DATE_TYPE, Sys2_HostToCsDate);
    case ZnHostType::Time: return convert_moment(CS_TIME_TYPE, Sys2_HostToCsTime);
    case ZnHostType::DateTime: return convert_moment(CS_DATETIME_TYPE, Sys2_HostToCsDateTime);
    case ZnHostType::LongBinary: return convert_long_binary(long_binary ? CS_LONGBINARY_TYPE : CS_TEXT_TYPE);
    case ZnHostType::Timestamp: return convert_timestamp();
    default: break;
  }
  const ClientType type = call_type(*block_.Connect, record_.HostType);
  if (type.datatype == CS_UNICHAR_TYPE) return convert_wide_string();
  if (type.datatype == CS_CHAR_TYPE) return convert_narrow_string();
  return convert_fixed(type.datatype, type.size);
}

bool RpcArgument::convert_fixed(CS_INT datatype, CS_INT size) {
  format_ = data_format(datatype, 0);
  return has_output_room(static_cast<size_t>(size)) && has_input();
}

bool RpcArgument::convert_moment(CS_INT datatype, auto to_client) {
  if (!has_output_room(sizeof(ZnDateTime)) || !has_input()) return false;
  format_ = data_format(datatype, moment_max_length, CS_FMT_NULLTERM);
  using Moment = decltype(to_client({}));
  buffer_ = bytes_of(is_null() ? Moment{} : to_client(*static_cast<const ZnDateTime*>(record_.Value)));
  length_ = is_null() ? 0 : std::ssize(buffer_);
  return true;
}

bool RpcArgument::convert_long_binary(CS_INT datatype) {
  if (!has_output_room(long_binary_head) || !has_input()) return false;
  format_ = data_format(datatype, room_of(record_),
                        datatype == CS_LONGBINARY_TYPE ? CS_FMT_PADNULL : CS_FMT_UNUSED);
  length_ = is_null() ? 0 : *static_cast<const CS_INT*>(record_.Value);
  return true;
}

bool RpcArgument::convert_timestamp() {
  constexpr size_t prefix_length = std::wstring_view{L"0x"}.size();
  const std::wstring_view text = input_text();
  const std::wstring_view digits = text.substr(std::min(prefix_length, text.size()));
  CS_VARBINARY value{};
  if (digits.size() / 2 > sizeof value.array) {
    fail_with_key(block_, L"ID_TAV_BAD_BINARY_LENGTH");
    return false;
  }
  value.len = static_cast<CS_SMALLINT>(digits.size() / 2);
  for (size_t i = 0; i < digits.size() / 2; ++i) value.array[i] = Sys2_HexPairToByte(digits.substr(2 * i));

  format_ = data_format(CS_VARBINARY_TYPE, room_of(record_));
  buffer_ = bytes_of(value);
  length_ = value.len;
  return has_output_room(sizeof(wchar_t));
}

bool RpcArgument::convert_decimal_text() {
  if (!has_output_room(sizeof(wchar_t))) return false;
  format_ = decimal_format(default_precision, record_.DeclaredScale);
  buffer_ = bytes_of(CS_DECIMAL{});
  const std::wstring_view text = input_text();
  if (const size_t point = text.find(L'.'); format_.scale == 0 && point != text.npos)
    format_.scale = std::ssize(text.substr(point + 1));
  record_.Scale = format_.scale;
  if (is_null()) return true;

  const std::optional<CS_DECIMAL> value = to_client_decimal(block_, text, format_.precision, format_.scale);
  if (value) buffer_ = bytes_of(*value);
  return value.has_value();
}

bool RpcArgument::convert_wide_string() {
  if (input_text().empty()) {
    if (record_.Value) make_room_for_blank();
    copy_text(text_buffer_of(record_), is_null() ? L"" : empty_string_substitute);
  }
  format_ = data_format(CS_UNICHAR_TYPE, room_of(record_), CS_FMT_NULLTERM);
  length_ = static_cast<CS_INT>(std::max<size_t>(input_text().size(), 1) * sizeof(wchar_t));
  return has_output_room(sizeof(wchar_t)) && has_input();
}

bool RpcArgument::convert_narrow_string() {
  const std::wstring_view text = input_text();
  if (!is_null()) buffer_ = converter_of(block_).ToNarrow(text.empty() ? empty_string_substitute : text);
  length_ = std::max(std::ssize(buffer_), 1);

  // The raised length is one that an output may fill.
  if (is_output() && record_.Value && text.empty()) make_room_for_blank();
  record_.Length = std::max(record_.Length, room_for_blank);
  const auto room = static_cast<size_t>(record_.Length);
  const size_t size = block_.Connect->UTF8 ? (room / sizeof(wchar_t) - 1) * max_bytes_per_unit + 1 : room;
  buffer_.resize(std::max(size, buffer_.size() + 1));
  format_ = data_format(CS_CHAR_TYPE, buffer_.size(), CS_FMT_NULLTERM);
  return has_output_room(sizeof(wchar_t));
}

void RpcArgument::make_room_for_blank() {
  if (record_.Length >= room_for_blank) return;
  void* larger = pool_new<wchar_t>(block_.Pool, 0, room_for_blank).release();
  pool_free(block_.Pool, record_.Value);
  record_.Value = larger;
  record_.Length = room_for_blank;
}

bool RpcArgument::has_input() const {
  return require(block_, is_null() || record_.Value, L"the value of each parameter");
}

bool RpcArgument::has_output_room(size_t size) const {
  return require(block_, !is_output() || room_of(record_) >= size, L"room for each output value");
}

// The output need not have the scale of the input. Where the server does not say, the input's is taken.
CS_DATAFMT RpcArgument::output_decimal_format(Command& command, CS_INT column) {
  const std::optional<CS_DATAFMT> described =
      format_if_described(block_, command, static_cast<size_t>(column - 1));
  if (!described) return decimal_format(default_precision, record_.Scale);
  return decimal_format(std::max(default_precision, described->precision), described->scale);
}

bool RpcArgument::bind(Command& command, CS_INT column) {
  CS_DATAFMT format = data_format(format_.datatype, buffer_.empty() ? room_of(record_) : buffer_.size());
  CS_INT* received = nullptr;
  switch (format.datatype) {
    case CS_UNICHAR_TYPE: std::ranges::fill(text_buffer_of(record_), L'\0'); [[fallthrough]];
    case CS_CHAR_TYPE: format.format = CS_FMT_NULLTERM; break;
    case CS_VARBINARY_TYPE: format.maxlength = sizeof(CS_VARBINARY::array); break;
    case CS_TEXT_TYPE:
      // Bound as text, the bytes would arrive as hexadecimal digits.
      format.datatype = CS_BINARY_TYPE;
      [[fallthrough]];
    case CS_LONGBINARY_TYPE:
      format.maxlength -= long_binary_head;
      received = static_cast<CS_INT*>(record_.Value);
      break;
    case CS_DECIMAL_TYPE: format = output_decimal_format(command, column); break;
    default: break;
  }
  std::ranges::fill(buffer_, '\0');
  return command.call(client().ct_bind, column, &format, data(), received, &indicator_);
}

bool RpcArgument::deliver() {
  record_.Indicator = indicator_;
  switch (format_.datatype) {
    case CS_DECIMAL_TYPE: return is_null() || deliver_decimal_text();
    case CS_DATE_TYPE:
    case CS_TIME_TYPE:
    case CS_DATETIME_TYPE: return is_null() || deliver_moment();
    case CS_VARBINARY_TYPE: deliver_timestamp(); break;
    case CS_UNICHAR_TYPE: deliver_wide_string(); break;
    case CS_CHAR_TYPE: deliver_narrow_string(); break;
    default: break;
  }
  return true;
}

bool RpcArgument::deliver_decimal_text() {
  const auto value = value_at<CS_DECIMAL>(buffer_.data());
  char text[80] = {};
  const CS_DATAFMT from = decimal_format(value.precision, value.scale);
  const CS_DATAFMT to = data_format(CS_CHAR_TYPE, sizeof text, CS_FMT_NULLTERM);
  if (!check(block_, client().cs_convert(block_.Connect->Context, &from, &value, &to, text, nullptr)))
    return false;
  deliver_text(converter_of(block_).ToWide(text));
  return true;
}

bool RpcArgument::deliver_moment() {
  return Sys2_CrackDateTime(block_, buffer_.data(), format_.datatype,
                            *static_cast<ZnDateTime*>(record_.Value));
}

void RpcArgument::deliver_timestamp() {
  const auto value = value_at<CS_VARBINARY>(buffer_.data());
  const std::span bytes = std::as_bytes(std::span{value.array}).first(static_cast<size_t>(value.len));
  deliver_text(is_null() ? L"" : Sys2_BinaryToHexLiteral(bytes));
}

void RpcArgument::deliver_wide_string() {
  const std::span buffer = text_buffer_of(record_);
  if (indicator_ > 0) copy_text(buffer, whole_characters(field_text(buffer)));
  if (block_.Connect->TrimSpaces) ZnShrTrimBlanks(buffer.data(), Trim::trailing);
}

void RpcArgument::deliver_narrow_string() {
  const TavStringConverter converter = converter_of(block_, TavStringConverter::TrailingBlanks::dropped);
  const std::string_view text = buffer_.c_str();
  deliver_text(converter.ToWide(indicator_ > 0 ? converter.whole_characters(text) : text));
  if (block_.Connect->TrimSpaces) ZnShrTrimBlanks(text_buffer_of(record_).data(), Trim::trailing);
}

// A text that the host's buffer cuts is marked like one that the client library cut.
void RpcArgument::deliver_text(std::wstring_view text) {
  const bool is_cut = copy_text(text_buffer_of(record_), text) < text.size();
  if (is_cut && record_.Indicator == 0) record_.Indicator = std::ssize(text);
}

std::wstring_view RpcArgument::input_text() const {
  return is_null() ? L"" : text_of(static_cast<const wchar_t*>(record_.Value));
}

void* RpcArgument::data() {
  if (!buffer_.empty()) return buffer_.data();
  const bool has_head = record_.HostType == ZnHostType::LongBinary && record_.Value;
  return has_head ? static_cast<std::byte*>(record_.Value) + long_binary_head : record_.Value;
}

bool can_take_status(TransactionBlock& block, const ZnRpcParam& record) {
  const auto size = static_cast<size_t>(call_type(*block.Connect, record.HostType).size);
  return require(block, room_of(record) >= std::max(size, sizeof(wchar_t)), L"room for the return status");
}

void deliver_status(const ConnectInfo& info, const ZnRpcParam& record, CS_INT status) {
  const ClientType type = call_type(info, record.HostType);
  if (type.datatype == CS_FLOAT_TYPE) return store<double>(record, status);
  if (type.datatype == CS_REAL_TYPE) return store<float>(record, status);
  switch (type.size) {
    case sizeof(int16_t): return store<int16_t>(record, status);
    case sizeof(int32_t): return store<int32_t>(record, status);
    case sizeof(int64_t): return store<int64_t>(record, status);
    default: copy_text(text_buffer_of(record), std::to_wstring(status));
  }
}

}  // namespace tav
