#include "exec/describe.h"

#include <algorithm>

#include "command/report.h"
#include "exec/datatypes.h"

namespace tav {
namespace {

// The host's column types where they are finer than its datatypes.
namespace column_type {
constexpr int32_t unichar = 26;
constexpr int32_t univarchar = 27;
constexpr int32_t unitext = 28;
constexpr int32_t small_date_time = 30;
constexpr int32_t small_money = 31;
constexpr int32_t binary = 32;
constexpr int32_t varbinary = 33;
constexpr int32_t image = 34;
}  // namespace column_type

constexpr int32_t number_length = 80;
constexpr int32_t longest_text = 32768;  // characters
constexpr int32_t timestamp_length = 64;
constexpr int32_t timestamp_text_size = (hex_literal_length(8) + 1) * sizeof(wchar_t);  // bytes

// A datatype of which every column is described alike.
struct FixedType {
  CS_INT datatype;
  TypeId id;
  ZnHostType host_type;
  int32_t size;    // at run time, in bytes
  int32_t length;  // at design time, in characters
  int32_t precision = 0;
  int32_t scale = 0;
  int32_t column_type = 0;  // 0 where it is the host type
};

constexpr FixedType fixed_types[] = {
    {CS_BIT_TYPE, TypeId::Bit, ZnHostType::Bit, 2, 1},
    {CS_TINYINT_TYPE, TypeId::TinyInt, ZnHostType::TinyInt, 2, 8, 3},
    {CS_SMALLINT_TYPE, TypeId::SmallInt, ZnHostType::SmallInt, 2, 12, 5},
    {CS_INT_TYPE, TypeId::Int, ZnHostType::Int, 4, 80, 10},
    {CS_BIGINT_TYPE, TypeId::BigInt, ZnHostType::BigInt, 80, 80, 20},
    {CS_USMALLINT_TYPE, TypeId::UnsignedSmallInt, ZnHostType::UnsignedSmallInt, 2, 12, 5},
    {CS_UINT_TYPE, TypeId::UnsignedInt, ZnHostType::UnsignedInt, 4, 80, 10},
    {CS_UBIGINT_TYPE, TypeId::UnsignedBigInt, ZnHostType::UnsignedBigInt, 80, 80, 20},
    {CS_REAL_TYPE, TypeId::Real, ZnHostType::Real, 80, 80},
    {CS_FLOAT_TYPE, TypeId::Double, ZnHostType::Double, 80, 80},
    {CS_MONEY_TYPE, TypeId::Money, ZnHostType::Money, 80, 80, 20, 4},
    {CS_MONEY4_TYPE, TypeId::SmallMoney, ZnHostType::Money, 80, 80, 10, 4, column_type::small_money},
    {CS_DATE_TYPE, TypeId::Date, ZnHostType::Date, 20, 80},
    {CS_TIME_TYPE, TypeId::Time, ZnHostType::Time, 20, 80},
    {CS_DATETIME_TYPE, TypeId::DateTime, ZnHostType::DateTime, 20, 80},
    {CS_DATETIME4_TYPE, TypeId::SmallDateTime, ZnHostType::DateTime, 20, 80, 0, 0,
     column_type::small_date_time},
    {CS_UNITEXT_TYPE, TypeId::UniText, ZnHostType::LongText, 2 * longest_text, longest_text, 0, 0,
     column_type::unitext},
};

const FixedType* find_fixed_type(CS_INT datatype) {
  const auto found = std::ranges::find(fixed_types, datatype, &FixedType::datatype);
  return found == std::end(fixed_types) ? nullptr : found;
}

bool is_decimal(const CS_DATAFMT& format) {
  return format.datatype == CS_NUMERIC_TYPE || format.datatype == CS_DECIMAL_TYPE;
}

bool is_timestamp(const CS_DATAFMT& format) {
  return format.datatype == CS_BINARY_TYPE && UserType{format.usertype} == UserType::Timestamp;
}

int32_t capped(int64_t length) { return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX)); }

int32_t blob_size(const CS_DATAFMT& format) { return capped(int64_t{format.maxlength} + sizeof(ZnBlob)); }

// The characters of a narrow column, and a terminator.
int64_t text_length(const ConnectInfo& info, const CS_DATAFMT& format) {
  if (format.datatype == CS_TEXT_TYPE && format.maxlength > longest_text) return longest_text;
  return int64_t{format.maxlength} / info.CharsetFactor + 1;
}

void propose(TavSelectColumn& column, ZnHostType type, int64_t size, TypeId sub_type = TypeId::None) {
  column.HostType = type;
  column.Length = capped(size);
  if (sub_type != TypeId::None) column.SubType = sub_type;
}

// Of a plain number, the host type says it all.
void propose(TavSelectColumn& column, const FixedType& type) {
  using enum ZnHostType;
  constexpr ZnHostType with_sub_type[] = {Money, Date, Time, DateTime, LongText};
  propose(column, type.host_type, type.size,
          std::ranges::count(with_sub_type, type.host_type) > 0 ? type.id : TypeId::None);
  if (type.scale != 0) column.Scale = type.scale;
}

void propose(TavColumnRecord& column, TypeId id, ZnHostType type, int64_t length, int32_t column_type = 0) {
  column.TypeId = id;
  column.HostType = type;
  column.HostColumnType = column_type != 0 ? column_type : static_cast<int32_t>(type);
  column.Length = capped(length);
}

// The host shows such a column as a hexadecimal literal. One of a user-defined type is left without a type.
void describe_binary(const CS_DATAFMT& format, TavColumnRecord& column) {
  const int64_t length = int64_t{format.maxlength} * 2 + 3;
  switch (UserType{format.usertype}) {
    case UserType::Timestamp:
      return propose(column, TypeId::Timestamp, ZnHostType::Timestamp, timestamp_length);
    case UserType::Binary:
      propose(column, TypeId::Binary, ZnHostType::LongText, length, column_type::binary);
      break;
    case UserType::VarBinary:
      propose(column, TypeId::VarBinary, ZnHostType::LongText, length, column_type::varbinary);
      break;
    default: return;
  }
  column.Precision = format.maxlength;
  column.HasLength = 1;
}

void describe_unichar(const CS_DATAFMT& format, TavColumnRecord& column) {
  const int32_t length = format.maxlength / 2 + 1;
  if (UserType{format.usertype} == UserType::UniChar) {
    propose(column, TypeId::UniChar, ZnHostType::Char, length, column_type::unichar);
  } else {
    propose(column, TypeId::UniVarChar, ZnHostType::VarChar, length, column_type::univarchar);
  }
}

// The output of xp_cmdshell has no user type either, but is text.
bool is_java_object(const CS_DATAFMT& format, const TavColumnRecord& column) {
  return format.datatype != CS_CHAR_TYPE && format.datatype != CS_LONGCHAR_TYPE &&
         UserType{format.usertype} == UserType::None &&
         !starts_ignoring_case(text_of(column.Name), L"xp_cmdshell");
}

void describe_other(const ConnectInfo& info, const CS_DATAFMT& format, TavColumnRecord& column) {
  if (is_java_object(format, column)) {
    propose(column, TypeId::JavaObject, ZnHostType::LongBinary, blob_size(format));
    column.HostColumnType = 0;
    return;
  }
  const int64_t length = text_length(info, format);
  switch (UserType{format.usertype}) {
    case UserType::NChar: return propose(column, TypeId::NChar, ZnHostType::Char, length);
    case UserType::NVarChar: return propose(column, TypeId::NVarChar, ZnHostType::VarChar, length);
    case UserType::Char: return propose(column, TypeId::Char, ZnHostType::Char, length);
    default: return propose(column, TypeId::VarChar, ZnHostType::VarChar, length);
  }
}

void mark_identity(TavColumnRecord& column) {
  const TypeId plain = column.TypeId == TypeId::Decimal ? TypeId::Numeric : column.TypeId;
  if (identity_of(plain) == plain) return;
  column.TypeId = identity_of(plain);
  column.IsIdentity = 1;
}

}  // namespace

std::optional<size_t> count_columns(Command& command) {
  CS_INT count = 0;
  if (!command.call(client().ct_res_info, CS_NUMDATA, &count, CS_UNUSED, nullptr)) return std::nullopt;
  return static_cast<size_t>(count);
}

std::optional<CS_DATAFMT> format_of_column(Command& command, size_t index) {
  CS_DATAFMT format{};
  if (!command.call(client().ct_describe, static_cast<CS_INT>(index + 1), &format)) return std::nullopt;
  return format;
}

std::optional<CS_DATAFMT> format_if_described(TransactionBlock& block, const Command& command, size_t index) {
  CS_DATAFMT format{};
  if (client().ct_describe(command.handle(), static_cast<CS_INT>(index + 1), &format) == CS_SUCCEED)
    return format;
  drop_message(block);
  return std::nullopt;
}

void describe_type(const ConnectInfo& info, const CS_DATAFMT& format, TavSelectColumn& column) {
  const CS_INT datatype = format.datatype;
  const bool lacks_type = (datatype == CS_DATE_TYPE || datatype == CS_TIME_TYPE) && !info.has_date_types();
  if (const FixedType* type = find_fixed_type(lacks_type ? CS_DATETIME_TYPE : datatype)) {
    propose(column, *type);
  } else if (is_decimal(format)) {
    propose(column, ZnHostType::Decimal, std::max(number_length, format.precision + 2), TypeId::Decimal);
    column.Scale = format.scale;
  } else if (is_timestamp(format)) {
    propose(column, ZnHostType::Timestamp, timestamp_text_size, TypeId::Timestamp);
  } else if (datatype == CS_BINARY_TYPE || datatype == CS_VARBINARY_TYPE || datatype == CS_IMAGE_TYPE) {
    propose(column, ZnHostType::LongBinary, blob_size(format));
  } else if (datatype == CS_TEXT_TYPE) {
    propose(column, ZnHostType::LongText, text_length(info, format) * 2, TypeId::Text);
  } else if (datatype == CS_UNICHAR_TYPE) {
    propose(column, ZnHostType::Char, int64_t{format.maxlength} + 2, TypeId::UniChar);
    column.ServerMaxLength = format.maxlength;
  } else {
    propose(column, ZnHostType::Char, text_length(info, format) * 2);
    column.ServerMaxLength = format.maxlength;
  }
}

void describe_type(const ConnectInfo& info, const CS_DATAFMT& format, TavColumnRecord& column) {
  if (const FixedType* type = find_fixed_type(format.datatype)) {
    propose(column, type->id, type->host_type, type->length, type->column_type);
    column.Precision = type->precision;
    column.Scale = type->scale;
  } else if (is_decimal(format)) {
    propose(column, TypeId::Decimal, ZnHostType::Decimal, std::max(number_length, format.precision + 1));
    column.Precision = format.precision;
    column.Scale = format.scale;
  } else if (format.datatype == CS_BINARY_TYPE) {
    describe_binary(format, column);
  } else if (format.datatype == CS_IMAGE_TYPE) {
    propose(column, TypeId::Image, ZnHostType::LongBinary, blob_size(format), column_type::image);
  } else if (format.datatype == CS_TEXT_TYPE) {
    propose(column, TypeId::Text, ZnHostType::LongText, text_length(info, format));
  } else if (format.datatype == CS_UNICHAR_TYPE) {
    describe_unichar(format, column);
  } else {
    describe_other(info, format, column);
  }
  if (format.status & CS_IDENTITY) mark_identity(column);
}

DecimalSource decimal_source(const CS_DATAFMT& format) {
  const FixedType* type = find_fixed_type(format.datatype);
  if (type && type->host_type == ZnHostType::Money) return {type->id, type->precision, type->scale};
  return {TypeId::Decimal, format.precision, format.scale};
}

}  // namespace tav
