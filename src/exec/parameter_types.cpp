#include "exec/parameter_types.h"

#include <algorithm>

#include "command/command.h"

namespace tav {
namespace {

struct TypeRow {
  ZnHostType host_type;
  CS_INT size;
  CS_INT datatype;
  std::optional<CS_INT> unsigned_datatype{};  // where client library and server both know it
};

constexpr TypeRow type_rows[] = {
    {ZnHostType::Int, 4, CS_INT_TYPE},
    {ZnHostType::Long, 4, CS_INT_TYPE},
    {ZnHostType::Decimal, sizeof(CS_DECIMAL), CS_DECIMAL_TYPE},
    {ZnHostType::Money, sizeof(CS_DECIMAL), CS_DECIMAL_TYPE},
    {ZnHostType::Double, 8, CS_FLOAT_TYPE},
    {ZnHostType::Real, 4, CS_REAL_TYPE},
    {ZnHostType::Bit, 2, CS_SMALLINT_TYPE},
    {ZnHostType::TinyInt, 1, CS_TINYINT_TYPE},
    {ZnHostType::SmallInt, 2, CS_SMALLINT_TYPE},
    {ZnHostType::BigInt, 8, CS_BIGINT_TYPE},
    {ZnHostType::UnsignedSmallInt, 2, CS_SMALLINT_TYPE, CS_USMALLINT_TYPE},
    {ZnHostType::UnsignedInt, 4, CS_INT_TYPE, CS_UINT_TYPE},
    {ZnHostType::UnsignedBigInt, 8, CS_BIGINT_TYPE, CS_UBIGINT_TYPE},
    {ZnHostType::LongBinary, 0, CS_BINARY_TYPE},
};

}  // namespace

ClientType client_type(const ConnectInfo& info, ZnHostType host_type) {
  const TypeRow* row = std::ranges::find(type_rows, host_type, &TypeRow::host_type);
  if (row == std::end(type_rows)) return {info.binds_unichar() ? CS_UNICHAR_TYPE : CS_CHAR_TYPE, 0};
  return {row->unsigned_datatype && info.has_unsigned_types() ? *row->unsigned_datatype : row->datatype,
          row->size};
}

CS_DATAFMT decimal_format(CS_INT precision, CS_INT scale) {
  CS_DATAFMT format = data_format(CS_DECIMAL_TYPE, sizeof(CS_DECIMAL));
  format.precision = precision;
  format.scale = scale;
  return format;
}

DecimalConversion::DecimalConversion(CS_INT precision, CS_INT scale)
    : text_(data_format(CS_CHAR_TYPE, 0, CS_FMT_NULLTERM)), decimal_(decimal_format(precision, scale)) {}

std::optional<CS_DECIMAL> DecimalConversion::operator()(TransactionBlock& block, std::wstring_view text) {
  // Only a text that is longer than any number needs the heap.
  char digits[128];
  std::string overlong;
  const TavStringConverter converter = converter_of(block);
  const std::string_view narrow = text.size() * max_bytes_per_unit < sizeof digits
                                      ? std::string_view{digits, converter.ToNarrowBuffer(digits, text)}
                                      : overlong = converter.ToNarrow(text);

  text_.maxlength = static_cast<CS_INT>(narrow.size() + 1);
  CS_DECIMAL value{};
  if (!check(block,
             client().cs_convert(block.Connect->Context, &text_, narrow.data(), &decimal_, &value, nullptr)))
    return std::nullopt;
  return value;
}

}  // namespace tav
