// The server's datatypes as the host sees them.
#pragma once

#include <string>

#include "host/transaction_block.h"
#include "host/values.h"

namespace tav {

// syscolumns.type. The N types are the nullable forms, of whatever size.
enum class ServerType : int32_t {
  NChar = 24,
  NVarChar = 25,
  Image = 34,
  Text = 35,
  JavaObject = 36,
  VarBinary = 37,
  IntN = 38,
  VarChar = 39,
  Binary = 45,
  Char = 47,
  TinyInt = 48,
  Date = 49,
  Bit = 50,
  Time = 51,
  SmallInt = 52,
  Decimal = 55,
  Int = 56,
  SmallDateTime = 58,
  Real = 59,
  Money = 60,
  DateTime = 61,
  Double = 62,
  Numeric = 63,
  UnsignedSmallInt = 65,
  UnsignedInt = 66,
  UnsignedBigInt = 67,
  UnsignedIntN = 68,
  DecimalN = 106,
  NumericN = 108,
  FloatN = 109,
  MoneyN = 110,
  DateTimeN = 111,
  SmallMoney = 122,
  DateN = 123,
  UniChar = 135,
  TimeN = 147,
  UniVarChar = 155,
  UniText = 174,
  BigInt = 191,
};

// syscolumns.usertype, and CS_DATAFMT::usertype.
enum class UserType : int32_t {
  None = 0,
  Char = 1,
  Binary = 3,
  VarBinary = 4,
  TinyInt = 5,
  SmallInt = 6,
  Float = 8,
  Numeric = 10,
  DateTime = 12,
  Text = 19,
  SmallMoney = 21,
  SmallDateTime = 22,
  Real = 23,
  NChar = 24,
  NVarChar = 25,
  Decimal = 26,
  NumericN = 28,
  UniChar = 34,
  UniVarChar = 35,
  UniText = 36,
  BigInt = 43,
  UnsignedSmallInt = 44,
  UnsignedInt = 45,
  UnsignedBigInt = 46,
  Timestamp = 80,
};

struct TavTypeInfo {
  tav::TypeId TypeId;
  ZnHostType HostType;
  int32_t MaxLength;
  int32_t DefaultLength;  // 0 when the type takes no length
  tav::ServerType ServerType;
};

// Each gives the first matching row among those that the block's server knows, or among all when the block
// has no connection record. Without a match, a row of zeros.
TavTypeInfo type_info(const TransactionBlock& block, TypeId id);
TavTypeInfo type_info(const TransactionBlock& block, ServerType server_type);
TavTypeInfo type_info(const TransactionBlock& block, ZnHostType host_type);

// The type as a statement names it, like decimal(10,2); empty when there is no such type.
std::wstring type_text(const TransactionBlock& block, TypeId id, int32_t length, int32_t scale);

// The id of the type as an identity column has it; the same id for a type that cannot be one.
TypeId identity_of(TypeId id);

// The host's lookups, by the key in Arg1.
void Sys2_GetTypeName(TransactionBlock& block);
void Sys2_TypeIdFromServerType(TransactionBlock& block);
void Sys2_HostTypeFromTypeId(TransactionBlock& block);
void Sys2_MaxLengthFromTypeId(TransactionBlock& block);
void Sys2_DefaultLengthFromTypeId(TransactionBlock& block);

void Sys2_TypeList(TransactionBlock& block);

}  // namespace tav
