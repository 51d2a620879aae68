#include "exec/datatypes.h"

#include <algorithm>
#include <span>

#include "command/connect_info.h"
#include "host/list.h"
#include "host/module.h"
#include "host/outcome.h"

namespace tav {
namespace {

constexpr TavTypeInfo types[] = {
    {TypeId::Char, ZnHostType::Char, 16294, 10, ServerType::Char},
    {TypeId::Binary, ZnHostType::LongText, 16294, 10, ServerType::Binary},
    {TypeId::Bit, ZnHostType::Bit, 0, 0, ServerType::Bit},
    {TypeId::DateTime, ZnHostType::DateTime, 0, 0, ServerType::DateTime},
    {TypeId::DateTime, ZnHostType::DateTime, 0, 0, ServerType::DateTimeN},
    {TypeId::Decimal, ZnHostType::Decimal, 38, 18, ServerType::Decimal},
    {TypeId::Decimal, ZnHostType::Decimal, 38, 18, ServerType::DecimalN},
    {TypeId::Double, ZnHostType::Double, 0, 0, ServerType::Double},
    {TypeId::Float, ZnHostType::Double, 38, 18, ServerType::FloatN},
    {TypeId::Image, ZnHostType::LongBinary, 0, 0, ServerType::Image},
    {TypeId::Int, ZnHostType::Int, 0, 0, ServerType::Int},
    {TypeId::Int, ZnHostType::Int, 0, 0, ServerType::IntN},
    {TypeId::Money, ZnHostType::Money, 0, 0, ServerType::Money},
    {TypeId::Money, ZnHostType::Money, 0, 0, ServerType::MoneyN},
    {TypeId::NChar, ZnHostType::Char, 16294, 10, ServerType::NChar},
    {TypeId::NVarChar, ZnHostType::VarChar, 16294, 10, ServerType::NVarChar},
    {TypeId::Numeric, ZnHostType::Decimal, 38, 18, ServerType::Numeric},
    {TypeId::Numeric, ZnHostType::Decimal, 38, 18, ServerType::NumericN},
    {TypeId::NumericIdentity, ZnHostType::Decimal, 38, 18, ServerType::Numeric},
    {TypeId::Real, ZnHostType::Real, 0, 0, ServerType::Real},
    {TypeId::SmallDateTime, ZnHostType::DateTime, 0, 0, ServerType::SmallDateTime},
    {TypeId::SmallInt, ZnHostType::SmallInt, 0, 0, ServerType::SmallInt},
    {TypeId::SmallMoney, ZnHostType::Money, 0, 0, ServerType::SmallMoney},
    {TypeId::Text, ZnHostType::LongText, 0, 0, ServerType::Text},
    {TypeId::Timestamp, ZnHostType::Timestamp, 0, 0, ServerType::VarBinary},
    {TypeId::TinyInt, ZnHostType::TinyInt, 0, 0, ServerType::TinyInt},
    {TypeId::VarBinary, ZnHostType::LongText, 16294, 10, ServerType::VarBinary},
    {TypeId::VarChar, ZnHostType::VarChar, 16294, 10, ServerType::VarChar},
    // From server version 12 on.
    {TypeId::JavaObject, ZnHostType::LongBinary, 0, 0, ServerType::JavaObject},
    // From server version 12.5 on.
    {TypeId::UniChar, ZnHostType::Char, 16294, 10, ServerType::UniChar},
    {TypeId::UniVarChar, ZnHostType::VarChar, 16294, 10, ServerType::UniVarChar},
    // From server version 12.5.1 on.
    {TypeId::Date, ZnHostType::Date, 0, 0, ServerType::Date},
    {TypeId::Date, ZnHostType::Date, 0, 0, ServerType::DateN},
    {TypeId::Time, ZnHostType::Time, 0, 0, ServerType::Time},
    {TypeId::Time, ZnHostType::Time, 0, 0, ServerType::TimeN},
    // From server version 15 on.
    {TypeId::UniText, ZnHostType::LongText, 0, 0, ServerType::UniText},
    {TypeId::BigInt, ZnHostType::BigInt, 0, 0, ServerType::BigInt},
    {TypeId::UnsignedBigInt, ZnHostType::UnsignedBigInt, 0, 0, ServerType::UnsignedBigInt},
    {TypeId::UnsignedSmallInt, ZnHostType::UnsignedSmallInt, 0, 0, ServerType::UnsignedSmallInt},
    {TypeId::UnsignedSmallInt, ZnHostType::UnsignedSmallInt, 0, 0, ServerType::UnsignedIntN},
    {TypeId::UnsignedInt, ZnHostType::UnsignedInt, 0, 0, ServerType::UnsignedInt},
    {TypeId::UnsignedInt, ZnHostType::UnsignedInt, 0, 0, ServerType::UnsignedIntN},
    {TypeId::BigIntIdentity, ZnHostType::BigInt, 0, 0, ServerType::BigInt},
    {TypeId::IntIdentity, ZnHostType::Int, 0, 0, ServerType::Int},
    {TypeId::SmallIntIdentity, ZnHostType::SmallInt, 0, 0, ServerType::SmallInt},
    {TypeId::TinyIntIdentity, ZnHostType::TinyInt, 0, 0, ServerType::TinyInt},
    {TypeId::UnsignedBigIntIdentity, ZnHostType::UnsignedBigInt, 0, 0, ServerType::UnsignedBigInt},
    {TypeId::UnsignedIntIdentity, ZnHostType::UnsignedInt, 0, 0, ServerType::UnsignedInt},
    {TypeId::UnsignedSmallIntIdentity, ZnHostType::UnsignedSmallInt, 0, 0, ServerType::UnsignedIntN},
};

std::span<const TavTypeInfo> known_types(const TransactionBlock& block) {
  return {types, block.Connect ? static_cast<size_t>(block.Connect->TypeRowCount) : std::size(types)};
}

template <class Key>
TavTypeInfo find_type(const TransactionBlock& block, Key TavTypeInfo::*field, Key key) {
  const std::span known = known_types(block);
  const auto found = std::ranges::find(known, key, field);
  return found == known.end() ? TavTypeInfo{} : *found;
}

std::wstring_view type_name(TypeId id) { return module_string(static_cast<uint16_t>(id)); }

}  // namespace

TavTypeInfo type_info(const TransactionBlock& block, TypeId id) {
  return find_type(block, &TavTypeInfo::TypeId, id);
}

TavTypeInfo type_info(const TransactionBlock& block, ServerType server_type) {
  return find_type(block, &TavTypeInfo::ServerType, server_type);
}

// A host record's field holds the host type in its low half only.
TavTypeInfo type_info(const TransactionBlock& block, ZnHostType host_type) {
  const auto low_half = static_cast<ZnHostType>(LOWORD(static_cast<uint32_t>(host_type)));
  return find_type(block, &TavTypeInfo::HostType, low_half);
}

std::wstring type_text(const TransactionBlock& block, TypeId id, int32_t length, int32_t scale) {
  const TavTypeInfo type = type_info(block, id == TypeId::NumericIdentity ? TypeId::Numeric : id);
  if (type.TypeId == TypeId::None) return {};

  const wchar_t* form = type.HostType == ZnHostType::Decimal ? L"%s(%d,%d)"
                        : type.DefaultLength                 ? L"%s(%d)"
                                                             : L"%s";
  return format_text(form, {type_name(type.TypeId), std::to_wstring(length), std::to_wstring(scale)});
}

TypeId identity_of(TypeId id) {
  switch (id) {
    case TypeId::Numeric: return TypeId::NumericIdentity;
    case TypeId::TinyInt: return TypeId::TinyIntIdentity;
    case TypeId::SmallInt: return TypeId::SmallIntIdentity;
    case TypeId::Int: return TypeId::IntIdentity;
    case TypeId::BigInt: return TypeId::BigIntIdentity;
    case TypeId::UnsignedSmallInt: return TypeId::UnsignedSmallIntIdentity;
    case TypeId::UnsignedInt: return TypeId::UnsignedIntIdentity;
    case TypeId::UnsignedBigInt: return TypeId::UnsignedBigIntIdentity;
    default: return id;
  }
}

// Arg2 holds the length in its low half and the scale in its high half. The host does not tell the size of
// the buffer at Arg3, but makes it large enough for any type.
void Sys2_GetTypeName(TransactionBlock& block) {
  wchar_t* buffer = block.Arg3      ? block.Arg3.as<wchar_t>()
                    : block.Connect ? block.Connect->SqlBuffer
                                    : nullptr;
  if (!require(block, buffer, L"a buffer or a connection")) return;

  const std::wstring text =
      type_text(block, TypeId{block.Arg1}, LOWORD(block.Arg2.number()), HIWORD(block.Arg2.number()));
  copy_text({buffer, text.size() + 1}, text);
  if (!text.empty()) block.Result = buffer;
}

void Sys2_TypeIdFromServerType(TransactionBlock& block) {
  block.Result = static_cast<int32_t>(type_info(block, ServerType{block.Arg1}).TypeId);
}

void Sys2_HostTypeFromTypeId(TransactionBlock& block) {
  block.Result = static_cast<int32_t>(type_info(block, TypeId{block.Arg1}).HostType);
}

void Sys2_MaxLengthFromTypeId(TransactionBlock& block) {
  block.Result = type_info(block, TypeId{block.Arg1}).MaxLength;
}

void Sys2_DefaultLengthFromTypeId(TransactionBlock& block) {
  block.Result = type_info(block, TypeId{block.Arg1}).DefaultLength;
}

void Sys2_TypeList(TransactionBlock& block) {
  HostList<TavTypeListEntry> list{block.Pool, block.AllocFlags};
  for (const TavTypeInfo& type : known_types(block)) {
    TavTypeListEntry& entry = list.append();
    copy_text(entry.Name, type_name(type.TypeId));
    entry.TypeId = type.TypeId;
    entry.HostType = type.HostType;
    entry.HasLength = type.DefaultLength != 0;
    entry.HasScale = type.HostType == ZnHostType::Decimal && type.TypeId != TypeId::NumericIdentity;
  }
  block.Result = list.release();
}

}  // namespace tav
