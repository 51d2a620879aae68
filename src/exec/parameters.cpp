#include "exec/parameters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "exec/date_time.h"
#include "exec/parameter_types.h"
#include "host/list.h"
#include "host/outcome.h"
#include "host/pool.h"

namespace tav {
namespace {

using Description = Parameters::Description;
using Slot = Parameters::Slot;

// A date or a time travels as a text made of some of these seven fields.
constexpr size_t moment_fields = 7;

struct MomentForm {
  size_t first_field, field_count;
  size_t room;  // bytes that the host's buffer is sure to hold
};

constexpr MomentForm date_form{0, 3, sizeof "9999-12-31"};
constexpr MomentForm time_form{3, 4, sizeof "23:59:59.999"};
constexpr MomentForm date_time_form{0, moment_fields, sizeof "9999-12-31 23:59:59.999"};

struct MomentField {
  char separator;
  int number;
  size_t min_digits = 1;
};

bool is_null(const ZnParam& param) { return param.Indicator == CS_NULLDATA; }

CS_INT precision_of(const ZnParam& param) {
  return param.Precision != 0 ? param.Precision : default_precision;
}

// A part that the value lacks is the server's default for it: 1900-01-01, or midnight.
std::array<MomentField, moment_fields> fields_of(const ZnDateTime& value) {
  constexpr ZnDateTime origin{0, 0, 0, 1, 0, 0, 0, {}};
  const ZnDateTime& date = value.Year == ZnDateTime::no_date ? origin : value;
  const bool lacks_time = value.Hour == ZnDateTime::no_time || value.Second == ZnDateTime::no_time;
  const ZnDateTime& time = lacks_time ? origin : value;
  return {{{' ', date.Year + host_base_year, 4},
           {'-', date.Month + 1},
           {'-', date.Day},
           {' ', time.Hour},
           {':', time.Minute},
           {':', time.Second},
           {'.', time.Microsecond / 1000, 3}}};
}

// Writes the text over the value, unless it is too long for any real date or time.
bool write_moment_text(ZnParam& param, const MomentForm& form) {
  const std::array fields = fields_of(*static_cast<const ZnDateTime*>(param.Value));
  constexpr size_t field_room = sizeof "-2147483648";
  char text[moment_fields * field_room];
  char* end = text;
  // Each number is written where it goes, and moved on only for the zeros that it lacks, which is rare.
  for (const MomentField& field : std::span{fields}.subspan(form.first_field, form.field_count)) {
    if (end != text) *end++ = field.separator;
    char* const number = end;
    end = std::to_chars(number, std::end(text), field.number).ptr;
    if (const auto width = static_cast<size_t>(end - number); width < field.min_digits) {
      const size_t zeros = field.min_digits - width;
      std::copy_backward(number, end, end + zeros);
      std::fill_n(number, zeros, '0');
      end += zeros;
    }
  }
  const auto length = static_cast<size_t>(end - text);
  if (length >= form.room) return false;
  *std::copy(text, end, static_cast<char*>(param.Value)) = '\0';
  param.Length = static_cast<int32_t>(length);
  return true;
}

std::optional<Description> convert_moment(TransactionBlock& block, ZnParam& param, const MomentForm& form) {
  if (!is_null(param) && !require(block, write_moment_text(param, form), L"a valid date or time"))
    return std::nullopt;
  return Description{param.Value, CS_CHAR_TYPE, CS_FMT_NULLTERM, param.Length + 1};
}

std::optional<Description> convert_decimal(TransactionBlock& block, ZnParam& param,
                                           std::optional<DecimalConversion>& conversion) {
  const CS_INT precision = precision_of(param);
  if (!is_null(param)) {
    wchar_t text[40];
    ZnShrDecimalToText(text, static_cast<const ZnDecimal*>(param.Value));
    if (!conversion || !conversion->is_for(precision, param.Scale))
      conversion.emplace(precision, param.Scale);
    const std::optional<CS_DECIMAL> value = (*conversion)(block, text);
    if (!value) return std::nullopt;
    *static_cast<CS_DECIMAL*>(param.Value) = *value;
    param.Length = sizeof *value;
  }
  return Description{param.Value, CS_DECIMAL_TYPE, CS_FMT_UNUSED, sizeof(CS_DECIMAL), precision, param.Scale};
}

size_t declared_length(const ZnParam& param) {
  return param.MaxLength > 0 ? static_cast<size_t>(param.MaxLength) : 0;
}

// Empty only for NULL.
std::wstring_view string_to_send(ZnParam& param) {
  if (is_null(param)) return {};
  auto* text = static_cast<wchar_t*>(param.Value);
  if (!*text) copy_text({text, empty_string_substitute.size() + 1}, empty_string_substitute);
  return text;
}

Description convert_wide_string(ZnParam& param) {
  const size_t length = string_to_send(param).size();
  param.Length = static_cast<int32_t>(length * sizeof(wchar_t));
  const size_t max_length = (std::max(length, declared_length(param)) + 1) * sizeof(wchar_t);
  return {param.Value, CS_UNICHAR_TYPE, CS_FMT_NULLTERM, static_cast<CS_INT>(max_length)};
}

Description convert_narrow_string(TransactionBlock& block, ZnParam& param, size_t& room) {
  const std::wstring_view text = string_to_send(param);
  if (!param.NarrowBuffer || (text.size() + 1) * max_bytes_per_unit > room) {
    const size_t needed = (std::max(text.size(), declared_length(param)) + 1) * max_bytes_per_unit;
    auto* buffer = static_cast<char*>(pool_alloc(block.Pool, needed));
    pool_free(block.Pool, param.NarrowBuffer);
    param.NarrowBuffer = buffer;
    room = needed;
  }
  const size_t length = converter_of(block).ToNarrowBuffer({param.NarrowBuffer, room}, text);
  param.Length = static_cast<int32_t>(length);
  return {param.NarrowBuffer, CS_CHAR_TYPE, CS_FMT_NULLTERM,
          static_cast<CS_INT>(std::max(length, declared_length(param)) + 1)};
}

std::optional<Description> convert_value(TransactionBlock& block, ZnParam& param, Slot& slot) {
  if (param.HostType == ZnHostType::Date) return convert_moment(block, param, date_form);
  if (param.HostType == ZnHostType::Time) return convert_moment(block, param, time_form);
  if (param.HostType == ZnHostType::DateTime) return convert_moment(block, param, date_time_form);

  const ClientType type = client_type(*block.Connect, param.HostType);
  switch (type.datatype) {
    case CS_CHAR_TYPE: return convert_narrow_string(block, param, slot.narrow_room);
    case CS_UNICHAR_TYPE: return convert_wide_string(param);
    case CS_DECIMAL_TYPE: return convert_decimal(block, param, slot.decimal);
    case CS_BINARY_TYPE: return Description{param.Value, type.datatype, CS_FMT_UNUSED, param.Length};
    default:
      if (!is_null(param)) param.Length = type.size;
      return Description{param.Value, type.datatype};
  }
}

CS_DATAFMT named_format(size_t number, const Description& description) {
  CS_DATAFMT format{};
  std::to_chars(std::ranges::copy(std::string_view{"@Parm"}, format.name).out, std::end(format.name), number);
  format.namelen = CS_NULLTERM;
  format.status = CS_INPUTVALUE;
  format.datatype = description.datatype;
  format.format = description.format;
  format.maxlength = description.max_length;
  format.precision = description.precision;
  format.scale = description.scale;
  return format;
}

}  // namespace

bool Parameters::convert(TransactionBlock& block, ZnList* list) {
  size_t count = 0;
  for (ZnParam& param : Elements<ZnParam>{list}) {
    if (count == slots_.size()) slots_.emplace_back();
    if (!convert(block, param, slots_[count++])) return false;
  }
  if (count < slots_.size()) described_ = false;
  slots_.resize(count);
  return true;
}

bool Parameters::convert(TransactionBlock& block, ZnParam& param, Slot& slot) {
  if (slot.param != &param) slot = {&param};
  if (is_null(param)) {
    param.Length = 0;
  } else if (!require(block, param.Value, L"the value of each parameter")) {
    return false;
  }

  std::optional<Description> description = convert_value(block, param, slot);
  if (!description) return false;
  if (slot.description)
    description->max_length = std::max(description->max_length, slot.description->max_length);
  if (description != slot.description) {
    slot.description = description;
    described_ = false;
  }
  return true;
}

bool Parameters::attach(Command& command) {
  size_t number = 0;
  for (const Slot& slot : slots_) {
    const CS_DATAFMT format = named_format(++number, *slot.description);
    // The library reads the low half of the host's indicator.
    const auto* indicator = reinterpret_cast<const CS_SMALLINT*>(&slot.param->Indicator);
    if (!command.call(client().ct_setparam, &format, slot.description->data, &slot.param->Length, indicator))
      return false;
  }
  described_ = true;
  return true;
}

bool Sys2_DeclareCursorParams(TransactionBlock& block, Command& command, ZnList* list) {
  size_t number = 0;
  for (const ZnParam& param : Elements<ZnParam>{list}) {
    Description description{.datatype = client_type(*block.Connect, param.HostType).datatype,
                            .max_length = CS_UNUSED};
    if (description.datatype == CS_DECIMAL_TYPE) {
      description.precision = precision_of(param);
      description.scale = param.Scale;
    }
    const CS_DATAFMT format = named_format(++number, description);
    if (!command.call(client().ct_param, &format, nullptr, CS_UNUSED, static_cast<CS_SMALLINT>(CS_UNUSED)))
      return false;
  }
  return true;
}

void Parameters::free_narrow_buffers(ZnPool* pool) {
  for (const Slot& slot : slots_) pool_free(pool, std::exchange(slot.param->NarrowBuffer, nullptr));
}

}  // namespace tav
