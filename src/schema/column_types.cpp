/*
 * Turns a declared type into the type fields of a column or parameter record. For a table's
 * column, set_column_type first asks fixed_type, which goes by the user type, and turns to
 * looked_up_type and the table of datatypes only when that has no answer; either way a ColumnType
 * comes back and is copied into the record. Money's scale and the nullability are settled after
 * that. Parameters take a shorter path: set_parameter_type maps the server type straight to a host
 * type, without the table of datatypes.
 */
#include "schema/column_types.h"

#include "command/connect_info.h"

namespace tav {
namespace {

constexpr int32_t allows_nulls = 0x8;
constexpr int32_t is_identity = 0x80;

// A column that takes NULL is stored as another type than it was declared with. Its user type tells which.
ServerType server_type_of(const DeclaredType& declared) {
  // A user type without a case here keeps the server type that came with the declaration. Numeric
  // and NumericN share one, so both are looked up as Numeric.
  switch (declared.user_type) {
    case UserType::Char: return ServerType::Char;
    case UserType::TinyInt: return ServerType::TinyInt;
    case UserType::SmallInt: return ServerType::SmallInt;
    case UserType::Numeric:
    case UserType::NumericN: return ServerType::Numeric;
    case UserType::DateTime: return ServerType::DateTime;
    case UserType::SmallMoney: return ServerType::SmallMoney;
    case UserType::SmallDateTime: return ServerType::SmallDateTime;
    case UserType::Decimal: return ServerType::Decimal;
    case UserType::UniChar: return ServerType::UniChar;
    case UserType::UniVarChar: return ServerType::UniVarChar;
    case UserType::UniText: return ServerType::UniText;
    case UserType::BigInt: return ServerType::BigInt;
    case UserType::UnsignedSmallInt: return ServerType::UnsignedSmallInt;
    case UserType::UnsignedInt: return ServerType::UnsignedInt;
    case UserType::UnsignedBigInt: return ServerType::UnsignedBigInt;
    default: return declared.server_type;
  }
}

bool is_decimal(ServerType type) {
  return type == ServerType::Decimal || type == ServerType::DecimalN || type == ServerType::Numeric ||
         type == ServerType::NumericN;
}

bool is_money(ServerType type) {
  return type == ServerType::Money || type == ServerType::MoneyN || type == ServerType::SmallMoney;
}

struct ColumnType {
  TypeId id;
  ZnHostType host_type;
  bool has_length = false;
  int32_t length = 0;
  int32_t scale = 0;
};

// A float or a real that was declared with a precision is a float of that length.
ColumnType approximate_type(TypeId plain, ZnHostType host_type, int32_t precision) {
  // A float declared with precision 20 becomes Float with length 20; precision 0 means that none
  // was given and leaves the plain type without a length. The host type is the caller's either
  // way.
  return precision == 0 ? ColumnType{plain, host_type}
                        : ColumnType{TypeId::Float, host_type, true, precision};
}

// The types that the user type alone decides.
std::optional<ColumnType> fixed_type(const DeclaredType& declared) {
  constexpr int32_t text_length = 32767;
  switch (declared.user_type) {
    case UserType::Binary: return {{TypeId::Binary, ZnHostType::LongText, true, declared.length}};
    case UserType::VarBinary: return {{TypeId::VarBinary, ZnHostType::LongText, true, declared.length}};
    case UserType::NChar: return {{TypeId::NChar, ZnHostType::Char, true, declared.length}};
    case UserType::NVarChar: return {{TypeId::NVarChar, ZnHostType::VarChar, true, declared.length}};
    case UserType::Text: return {{TypeId::Text, ZnHostType::LongText, false, text_length}};
    case UserType::Timestamp: return {{TypeId::Timestamp, ZnHostType::Timestamp}};
    case UserType::Float: return approximate_type(TypeId::Double, ZnHostType::Double, declared.precision);
    case UserType::Real: return approximate_type(TypeId::Real, ZnHostType::Real, declared.precision);
    default: return std::nullopt;
  }
}

ColumnType looked_up_type(const TransactionBlock& block, const DeclaredType& declared) {
  const ServerType server_type = server_type_of(declared);
  TypeId id = type_info(block, server_type).TypeId;
  // An identity has a type id of its own, except for a numeric with decimals: numeric(10,0)
  // changes to the identity's id, numeric(10,2) keeps Numeric. IsIdentity is set from the status
  // bit in both cases.
  if ((declared.status & is_identity) && (id != TypeId::Numeric || declared.scale == 0)) id = identity_of(id);

  // Looked up again by id, because the id may just have changed and the host type and default
  // length have to belong to the final one.
  const TavTypeInfo type = type_info(block, id);
  if (type.DefaultLength == 0) return {id, type.HostType};
  // A decimal's length is its precision, not its size in storage: numeric(10,2) gives length 10
  // and scale 2.
  if (is_decimal(server_type)) return {id, type.HostType, true, declared.precision, declared.scale};
  return {id, type.HostType, true, declared.length};
}

ZnHostType parameter_host_type(const ConnectInfo& info, ServerType type) {
  switch (type) {
    case ServerType::Image:
    case ServerType::Binary: return ZnHostType::LongBinary;
    case ServerType::Text: return ZnHostType::LongText;
    case ServerType::Bit: return ZnHostType::Bit;
    case ServerType::TinyInt: return ZnHostType::TinyInt;
    case ServerType::SmallInt: return ZnHostType::SmallInt;
    case ServerType::Int: return ZnHostType::Int;
    case ServerType::Real: return ZnHostType::Real;
    case ServerType::Double: return ZnHostType::Double;
    case ServerType::Date: return ZnHostType::Date;
    case ServerType::Time: return ZnHostType::Time;
    case ServerType::SmallDateTime:
    case ServerType::DateTime: return ZnHostType::DateTime;
    case ServerType::SmallMoney:
    case ServerType::Money: return ZnHostType::Money;
    case ServerType::UnsignedSmallInt:
      return info.has_unsigned_types() ? ZnHostType::UnsignedSmallInt : ZnHostType::None;
    case ServerType::UnsignedInt:
      return info.has_unsigned_types() ? ZnHostType::UnsignedInt : ZnHostType::None;
    // Unlike the two above, this does not depend on has_unsigned_types. Being a Decimal, it also
    // makes set_parameter_type take precision and scale.
    case ServerType::UnsignedBigInt: return ZnHostType::Decimal;
    default: return is_decimal(type) ? ZnHostType::Decimal : ZnHostType::Char;
  }
}

}  // namespace

void set_column_type(TransactionBlock& block, TavColumnRecord& column, const DeclaredType& declared) {
  constexpr int32_t money_scale = 4;
  std::optional<ColumnType> type = fixed_type(declared);
  if (!type) {
    type = looked_up_type(block, declared);
    column.IsIdentity = (declared.status & is_identity) != 0;
    // Overwrites the request's argument, so a caller that still needs it has to read it before.
    // Types from fixed_type leave Arg1 and IsIdentity as they were.
    block.Arg1 = static_cast<int32_t>(type->id);
  }
  column.TypeId = type->id;
  column.HostType = type->host_type;
  column.HasLength = type->has_length;
  column.Length = type->length;

  const ServerType server_type = server_type_of(declared);
  column.Scale = is_money(server_type) ? money_scale : type->scale;
  // A bit column is marked as refusing NULL even if its status has the 0x8 bit.
  column.NullFlag =
      (declared.status & allows_nulls) && server_type != ServerType::Bit ? Nulls::allowed : Nulls::forbidden;
}

void set_parameter_type(const TransactionBlock& block, TavColumnRecord& parameter,
                        const DeclaredType& declared) {
  constexpr int32_t timestamp_length = 8;
  // A timestamp parameter is told from any other binary(8) by its name alone, so Name has to be
  // filled in before the call. The others become LongBinary.
  const bool is_timestamp = declared.server_type == ServerType::Binary &&
                            declared.length == timestamp_length &&
                            equals_ignoring_case(parameter.Name, L"timestamp");
  parameter.HostType =
      is_timestamp ? ZnHostType::Timestamp : parameter_host_type(*block.Connect, declared.server_type);
  parameter.Length = declared.length;
  if (parameter.HostType == ZnHostType::Decimal) {
    parameter.Length = declared.precision;
    parameter.Scale = declared.scale;
  }
}

}  // namespace tav
