// The host's record of one transaction object: a request going in, its outcome coming back.
#pragma once

#include "host/layout.h"
#include "host/products.h"
#include "host/request_codes.h"

struct CS_CONNECTION;

namespace tav {

struct ConnectInfo;
struct TavSelectColumn;

// The return codes that the driver gives itself. Any other is the number of a client or server message.
namespace rc {
constexpr int32_t nothing_deleted = -1;
constexpr int32_t ok = 0;
constexpr int32_t not_found = 1;
constexpr int32_t row_error = 2;  // a row was delivered, but a column failed or was cut
constexpr int32_t no_more_results = 3;
constexpr int32_t table_not_found = 404;
constexpr int32_t placeholder = 998;  // preset by the host; any message replaces it
constexpr int32_t failure = 999;
}  // namespace rc

enum class Pending : int32_t {
  none = 0,
  response = 1,   // an asynchronous wait is running
  cancelled = 2,  // the wait was cancelled; only the host resets this
  rows = 3,       // only the host sets this
};

#pragma pack(push, 1)

// The host allocates and owns it, and it may go on past the last field named here. In this and in every
// shared record, the host_ fields are never touched.
struct TransactionBlock {
  wchar_t MessageText[1024];
  Request RequestCode;
  int32_t ReturnCode;               // an rc:: value, or the number of the reported message
  CS_CONNECTION* ConnectionHandle;  // null while not connected
  HostWord Result;
  std::byte host_810[12];
  wchar_t DbmsName[128];  // beginning with "tra", it turns the database trace on
  wchar_t* LoginId;
  wchar_t* ServerName;
  wchar_t* LoginPassword;
  wchar_t* SqlText;       // a statement, or the name or pattern of a schema request
  wchar_t* DatabaseName;  // the profile's database
  wchar_t* DatabasePassword;
  wchar_t* UserName;  // the current user in the database
  wchar_t* LockText;  // the isolation level
  wchar_t* DBParmText;
  int32_t Arg1;
  HostWord Arg2;
  HostWord Arg3;
  HostWord Arg4;
  HostWord Arg5;
  int32_t Arg6;
  uint32_t Arg7;
  ZnList* ColumnList;  // of TavColumnRecord
  int32_t SelectColumnCount;
  TavSelectColumn* SelectColumns;
  std::byte host_968[4];
  wchar_t* OwnerName;
  std::byte host_970[8];
  ZnKeyedTable* StoredEditStyles;
  int32_t SqlCode;
  ZnPool* Pool;          // what is handed to the host comes from here
  ConnectInfo* Connect;  // the driver's own record; null before the connect
  std::byte host_988[8];
  Pending PendingState;
  int32_t AsyncAllowed;
  int32_t SkipHostTypeMapping;
  std::byte host_99c[3];
  uint8_t QuotedIdentOff;
  std::byte host_9a0[3];
  uint8_t NoCatalogCreate;
  uint8_t CatalogUnavailable;
  std::byte host_9a5[12];
  uint32_t ProductFlags;  // product:: bits
  uint32_t AllocFlags;
  std::byte host_9b9[4];
  TransactionBlock* ConnectionOwner;  // the block whose connection this one shares
  std::byte host_9c1[4];
  uint8_t ScanProcOutput;
  std::byte host_9c6[5];
  wchar_t IdentifierQuote;
  std::byte host_9cd[12];
  void* HostVm;
  TransactionBlock* BlobBlock;  // the host's cached second block for text and image reads
  std::byte host_9e1[16];
  uint8_t GenerateEqualsNull;
  std::byte host_9f2[36];
  int32_t ExtendedMode;
  std::byte host_a1a[70];
  void* LoginProfile;
  int32_t UseLoginProfile;
};
HOST_OFFSET(TransactionBlock, MessageText, 0x000);
HOST_OFFSET(TransactionBlock, RequestCode, 0x800);
HOST_OFFSET(TransactionBlock, ReturnCode, 0x804);
HOST_OFFSET(TransactionBlock, ConnectionHandle, 0x808);
HOST_OFFSET(TransactionBlock, Result, 0x80c);
HOST_OFFSET(TransactionBlock, DbmsName, 0x81c);
HOST_OFFSET(TransactionBlock, LoginId, 0x91c);
HOST_OFFSET(TransactionBlock, ServerName, 0x920);
HOST_OFFSET(TransactionBlock, LoginPassword, 0x924);
HOST_OFFSET(TransactionBlock, SqlText, 0x928);
HOST_OFFSET(TransactionBlock, DatabaseName, 0x92c);
HOST_OFFSET(TransactionBlock, DatabasePassword, 0x930);
HOST_OFFSET(TransactionBlock, UserName, 0x934);
HOST_OFFSET(TransactionBlock, LockText, 0x938);
HOST_OFFSET(TransactionBlock, DBParmText, 0x93c);
HOST_OFFSET(TransactionBlock, Arg1, 0x940);
HOST_OFFSET(TransactionBlock, Arg2, 0x944);
HOST_OFFSET(TransactionBlock, Arg3, 0x948);
HOST_OFFSET(TransactionBlock, Arg4, 0x94c);
HOST_OFFSET(TransactionBlock, Arg5, 0x950);
HOST_OFFSET(TransactionBlock, Arg6, 0x954);
HOST_OFFSET(TransactionBlock, Arg7, 0x958);
HOST_OFFSET(TransactionBlock, ColumnList, 0x95c);
HOST_OFFSET(TransactionBlock, SelectColumnCount, 0x960);
HOST_OFFSET(TransactionBlock, SelectColumns, 0x964);
HOST_OFFSET(TransactionBlock, OwnerName, 0x96c);
HOST_OFFSET(TransactionBlock, StoredEditStyles, 0x978);
HOST_OFFSET(TransactionBlock, SqlCode, 0x97c);
HOST_OFFSET(TransactionBlock, Pool, 0x980);
HOST_OFFSET(TransactionBlock, Connect, 0x984);
HOST_OFFSET(TransactionBlock, PendingState, 0x990);
HOST_OFFSET(TransactionBlock, AsyncAllowed, 0x994);
HOST_OFFSET(TransactionBlock, SkipHostTypeMapping, 0x998);
HOST_OFFSET(TransactionBlock, QuotedIdentOff, 0x99f);
HOST_OFFSET(TransactionBlock, NoCatalogCreate, 0x9a3);
HOST_OFFSET(TransactionBlock, CatalogUnavailable, 0x9a4);
HOST_OFFSET(TransactionBlock, ProductFlags, 0x9b1);
HOST_OFFSET(TransactionBlock, AllocFlags, 0x9b5);
HOST_OFFSET(TransactionBlock, ConnectionOwner, 0x9bd);
HOST_OFFSET(TransactionBlock, ScanProcOutput, 0x9c5);
HOST_OFFSET(TransactionBlock, IdentifierQuote, 0x9cb);
HOST_OFFSET(TransactionBlock, HostVm, 0x9d9);
HOST_OFFSET(TransactionBlock, BlobBlock, 0x9dd);
HOST_OFFSET(TransactionBlock, GenerateEqualsNull, 0x9f1);
HOST_OFFSET(TransactionBlock, ExtendedMode, 0xa16);
HOST_OFFSET(TransactionBlock, LoginProfile, 0xa60);
HOST_OFFSET(TransactionBlock, UseLoginProfile, 0xa64);
static_assert(sizeof(TransactionBlock) == 0xa68);

#pragma pack(pop)

}  // namespace tav
