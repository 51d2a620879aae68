// The host's datatypes, and its records of the values that go to and come from the server.
#pragma once

#include "host/layout.h"

namespace tav {

enum class ZnHostType : int32_t {
  None = 0,
  Char = 1,
  VarChar = 2,
  Double = 3,
  Decimal = 4,
  Int = 5,
  SmallInt = 6,
  Date = 7,
  Time = 8,
  DateTime = 9,
  TinyInt = 11,
  LongText = 14,
  LongBinary = 15,
  Bit = 16,
  Money = 17,
  Timestamp = 18,
  UnsignedSmallInt = 19,
  UnsignedInt = 20,
  Real = 21,
  Long = 22,
  BigInt = 23,
  UnsignedBigInt = 25,
};

// The driver's id of a server datatype, as the host stores it. It is also the id of the type's name in the
// string table.
enum class TypeId : int32_t {
  VarBinary = -3,
  Binary = -2,
  None = 0,
  Char = 1,
  Bit = 3,
  DateTime = 4,
  Decimal = 5,
  Double = 6,
  Float = 7,
  Image = 8,
  Int = 9,
  Money = 10,
  NChar = 11,
  NVarChar = 12,
  Numeric = 13,
  NumericIdentity = 14,
  Real = 15,
  SmallDateTime = 16,
  SmallInt = 17,
  SmallMoney = 18,
  Text = 19,
  Timestamp = 20,
  TinyInt = 21,
  VarChar = 23,
  JavaObject = 24,
  Date = 25,
  Time = 26,
  UniChar = 27,
  UniVarChar = 28,
  UniText = 29,
  BigInt = 30,
  UnsignedBigInt = 31,
  UnsignedInt = 32,
  UnsignedSmallInt = 33,
  BigIntIdentity = 68,
  IntIdentity = 69,
  SmallIntIdentity = 70,
  TinyIntIdentity = 71,
  UnsignedBigIntIdentity = 72,
  UnsignedIntIdentity = 73,
  UnsignedSmallIntIdentity = 74,
};

#pragma pack(push, 1)

struct ZnDateTime {
  static constexpr int16_t no_date = -32767;
  static constexpr uint8_t no_time = 255;

  int32_t Microsecond;
  int16_t Year;   // since 1900, or no_date
  uint8_t Month;  // from 0
  uint8_t Day;    // from 1
  uint8_t Hour;   // or no_time
  uint8_t Minute;
  uint8_t Second;  // or no_time
  std::byte host_00b[1];
};
HOST_OFFSET(ZnDateTime, Microsecond, 0x000);
HOST_OFFSET(ZnDateTime, Year, 0x004);
HOST_OFFSET(ZnDateTime, Month, 0x006);
HOST_OFFSET(ZnDateTime, Day, 0x007);
HOST_OFFSET(ZnDateTime, Hour, 0x008);
HOST_OFFSET(ZnDateTime, Minute, 0x009);
HOST_OFFSET(ZnDateTime, Second, 0x00a);
static_assert(sizeof(ZnDateTime) == 12);

// The value is Magnitude / 10^scale. Only the host library reads and writes scale and sign.
struct ZnDecimal {
  uint64_t Magnitude;
  std::byte host_008[6];
  uint16_t Flags;
};
HOST_OFFSET(ZnDecimal, Magnitude, 0x000);
HOST_OFFSET(ZnDecimal, Flags, 0x00e);
static_assert(sizeof(ZnDecimal) == 16);

// A counted run of bytes, which follow the count.
struct ZnBlob {
  int32_t Length;

  std::byte* Data() { return reinterpret_cast<std::byte*>(this + 1); }
  const std::byte* Data() const { return reinterpret_cast<const std::byte*>(this + 1); }
};
static_assert(sizeof(ZnBlob) == 4);

// One parameter of a statement.
struct ZnParam {
  void* Value;
  int32_t Indicator;  // -1 for NULL
  int32_t Length;     // bytes as sent
  std::byte host_00c[4];
  ZnHostType HostType;
  std::byte host_014[270];
  int32_t Precision;  // 0 when none is given
  int32_t Scale;
  std::byte host_12a[4];
  int32_t MaxLength;  // characters; 0 when none is given
  std::byte host_132[12];
  char* NarrowBuffer;  // a pool block of the driver's
};
HOST_OFFSET(ZnParam, Value, 0x000);
HOST_OFFSET(ZnParam, Indicator, 0x004);
HOST_OFFSET(ZnParam, Length, 0x008);
HOST_OFFSET(ZnParam, HostType, 0x010);
HOST_OFFSET(ZnParam, Precision, 0x122);
HOST_OFFSET(ZnParam, Scale, 0x126);
HOST_OFFSET(ZnParam, MaxLength, 0x12e);
HOST_OFFSET(ZnParam, NarrowBuffer, 0x13e);
static_assert(sizeof(ZnParam) == 322);

// One argument of a procedure call, or the place for its return status.
struct ZnRpcParam {
  void* Value;
  int32_t Indicator;  // -1 for NULL
  int32_t Length;     // bytes of Value's buffer
  int32_t DeclaredScale;
  ZnHostType HostType;
  int32_t CsType;  // the driver's choice of client datatype
  std::byte host_018[8];
  int32_t Scale;
  std::byte host_024[4];
  uint16_t IsOutput;
  std::byte host_02a[4];
  uint16_t DecimalText;  // a varchar that holds a decimal number
  std::byte host_030[28];
  void* Buffer;  // kept free for the driver
};
HOST_OFFSET(ZnRpcParam, Value, 0x000);
HOST_OFFSET(ZnRpcParam, Indicator, 0x004);
HOST_OFFSET(ZnRpcParam, Length, 0x008);
HOST_OFFSET(ZnRpcParam, DeclaredScale, 0x00c);
HOST_OFFSET(ZnRpcParam, HostType, 0x010);
HOST_OFFSET(ZnRpcParam, CsType, 0x014);
HOST_OFFSET(ZnRpcParam, Scale, 0x020);
HOST_OFFSET(ZnRpcParam, IsOutput, 0x028);
HOST_OFFSET(ZnRpcParam, DecimalText, 0x02e);
HOST_OFFSET(ZnRpcParam, Buffer, 0x04c);
static_assert(sizeof(ZnRpcParam) == 80);

// One element of the host's array for a run-time select list.
struct TavSelectColumn {
  void* Data;
  int32_t* Indicator;
  int32_t Length;       // bytes of Data's buffer
  ZnHostType HostType;  // proposed by the describe; the host may change it
  TypeId SubType;
  std::byte host_014[4];
  int32_t Scale;
  ZnHostType BoundHostType;
  int32_t ServerMaxLength;
  std::byte host_024[64];
};
HOST_OFFSET(TavSelectColumn, Data, 0x000);
HOST_OFFSET(TavSelectColumn, Indicator, 0x004);
HOST_OFFSET(TavSelectColumn, Length, 0x008);
HOST_OFFSET(TavSelectColumn, HostType, 0x00c);
HOST_OFFSET(TavSelectColumn, SubType, 0x010);
HOST_OFFSET(TavSelectColumn, Scale, 0x018);
HOST_OFFSET(TavSelectColumn, BoundHostType, 0x01c);
HOST_OFFSET(TavSelectColumn, ServerMaxLength, 0x020);
static_assert(sizeof(TavSelectColumn) == 100);

#pragma pack(pop)

}  // namespace tav
