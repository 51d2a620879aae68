// The records in which the host and the driver describe a database to each other. The driver takes them
// zeroed from the request's pool, and each text that they point to is a pool block of its own.
#pragma once

#include <windows.h>

#include "host/layout.h"
#include "host/values.h"

namespace tav {

constexpr size_t max_name_length = 30;  // characters of a name, as the host expects them
constexpr size_t max_key_columns = 32;

enum class Nulls : int32_t { allowed = 20, forbidden = 21 };
enum class ObjectLocation : int32_t { unknown = 0, current_database = 1, sybsystemprocs = 2, master = 3 };
enum class ObjectKind : int32_t { procedure = 0, trigger = 1 };

#pragma pack(push, 1)

struct TavTypeListEntry {
  wchar_t Name[129];
  tav::TypeId TypeId;
  ZnHostType HostType;
  int32_t HasLength;
  int32_t HasScale;
  std::byte host_112[12];
};
HOST_OFFSET(TavTypeListEntry, Name, 0x000);
HOST_OFFSET(TavTypeListEntry, TypeId, 0x102);
HOST_OFFSET(TavTypeListEntry, HostType, 0x106);
HOST_OFFSET(TavTypeListEntry, HasLength, 0x10a);
HOST_OFFSET(TavTypeListEntry, HasScale, 0x10e);
static_assert(sizeof(TavTypeListEntry) == 286);

// A table, a view or a web service.
struct TavTableRecord {
  wchar_t Name[129];
  int32_t ObjectId;  // 0 until it is looked up
  wchar_t* Owner;
  int32_t Uid;
  wchar_t* Comment;
  int32_t ColumnCount;
  int32_t IndexCount;
  LOGFONTW DataFont;
  LOGFONTW HeadingFont;
  LOGFONTW LabelFont;
  ZnList* Columns;      // of TavColumnRecord
  ZnList* Indexes;      // of TavIndexRecord
  wchar_t* StoredName;  // a temporary table's name in tempdb, or the name before a rename
  std::byte host_23a[272];
  int32_t IsView;
  int32_t IsSystem;
  std::byte host_352[4];
  int32_t ExtAttrsRead;
  std::byte host_35a[4];
  int32_t IsTemporary;
  int32_t IsWebService;
  std::byte host_366[12];
  wchar_t* WebServiceName;
  std::byte host_376[4];
  int32_t WebServiceInfo;
  ZnList* Triggers;  // of TavObjectDesc
  std::byte host_382[64];
};
HOST_OFFSET(TavTableRecord, Name, 0x000);
HOST_OFFSET(TavTableRecord, ObjectId, 0x102);
HOST_OFFSET(TavTableRecord, Owner, 0x106);
HOST_OFFSET(TavTableRecord, Uid, 0x10a);
HOST_OFFSET(TavTableRecord, Comment, 0x10e);
HOST_OFFSET(TavTableRecord, ColumnCount, 0x112);
HOST_OFFSET(TavTableRecord, IndexCount, 0x116);
HOST_OFFSET(TavTableRecord, DataFont, 0x11a);
HOST_OFFSET(TavTableRecord, HeadingFont, 0x176);
HOST_OFFSET(TavTableRecord, LabelFont, 0x1d2);
HOST_OFFSET(TavTableRecord, Columns, 0x22e);
HOST_OFFSET(TavTableRecord, Indexes, 0x232);
HOST_OFFSET(TavTableRecord, StoredName, 0x236);
HOST_OFFSET(TavTableRecord, IsView, 0x34a);
HOST_OFFSET(TavTableRecord, IsSystem, 0x34e);
HOST_OFFSET(TavTableRecord, ExtAttrsRead, 0x356);
HOST_OFFSET(TavTableRecord, IsTemporary, 0x35e);
HOST_OFFSET(TavTableRecord, IsWebService, 0x362);
HOST_OFFSET(TavTableRecord, WebServiceName, 0x372);
HOST_OFFSET(TavTableRecord, WebServiceInfo, 0x37a);
HOST_OFFSET(TavTableRecord, Triggers, 0x37e);
static_assert(sizeof(TavTableRecord) == 962);

// A column of a table or of a result, or a parameter of a procedure.
struct TavColumnRecord {
  wchar_t* Name;
  int32_t ColId;
  wchar_t* Comment;
  std::byte host_00c[4];
  int32_t Length;
  tav::TypeId TypeId;
  ZnHostType HostType;
  int32_t HostColumnType;
  std::byte host_020[4];
  int32_t Scale;
  int32_t Position;  // from 1
  Nulls NullFlag;
  wchar_t* Label;
  int32_t LabelPos;
  wchar_t* Heading;
  int32_t HeadingPos;
  int32_t Justify;
  wchar_t* Mask;
  int32_t Case;
  int32_t Height;
  int32_t Width;
  wchar_t* ValidationRule;
  wchar_t* InitialValue;
  int32_t QualifiedName;
  std::byte host_060[4];
  int32_t HasLength;
  int32_t Bitmap;
  std::byte host_06c[4];
  TavTableRecord* Table;
  void* HostData;
  int32_t* HostIndicator;
  int32_t DescribedMark;     // 4 in a described result column
  int32_t ServerColumnMark;  // 6 when that column is the server's, not the return status
  std::byte host_084[4];
  int32_t Precision;
  wchar_t TableName[129];
  std::byte host_18e[258];
  int32_t IsCatalogColumn;
  wchar_t* PreviousName;
  std::byte host_298[8];
  wchar_t* EditStyle;
  std::byte host_2a4[16];
  int32_t IsOutput;
  int32_t IsIdentity;
  void* FetchBuffer;
  wchar_t* Default;  // the expression, without the keyword
  std::byte host_2c4[120];
};
HOST_OFFSET(TavColumnRecord, Name, 0x000);
HOST_OFFSET(TavColumnRecord, ColId, 0x004);
HOST_OFFSET(TavColumnRecord, Comment, 0x008);
HOST_OFFSET(TavColumnRecord, Length, 0x010);
HOST_OFFSET(TavColumnRecord, TypeId, 0x014);
HOST_OFFSET(TavColumnRecord, HostType, 0x018);
HOST_OFFSET(TavColumnRecord, HostColumnType, 0x01c);
HOST_OFFSET(TavColumnRecord, Scale, 0x024);
HOST_OFFSET(TavColumnRecord, Position, 0x028);
HOST_OFFSET(TavColumnRecord, NullFlag, 0x02c);
HOST_OFFSET(TavColumnRecord, Label, 0x030);
HOST_OFFSET(TavColumnRecord, LabelPos, 0x034);
HOST_OFFSET(TavColumnRecord, Heading, 0x038);
HOST_OFFSET(TavColumnRecord, HeadingPos, 0x03c);
HOST_OFFSET(TavColumnRecord, Justify, 0x040);
HOST_OFFSET(TavColumnRecord, Mask, 0x044);
HOST_OFFSET(TavColumnRecord, Case, 0x048);
HOST_OFFSET(TavColumnRecord, Height, 0x04c);
HOST_OFFSET(TavColumnRecord, Width, 0x050);
HOST_OFFSET(TavColumnRecord, ValidationRule, 0x054);
HOST_OFFSET(TavColumnRecord, InitialValue, 0x058);
HOST_OFFSET(TavColumnRecord, QualifiedName, 0x05c);
HOST_OFFSET(TavColumnRecord, HasLength, 0x064);
HOST_OFFSET(TavColumnRecord, Bitmap, 0x068);
HOST_OFFSET(TavColumnRecord, Table, 0x070);
HOST_OFFSET(TavColumnRecord, HostData, 0x074);
HOST_OFFSET(TavColumnRecord, HostIndicator, 0x078);
HOST_OFFSET(TavColumnRecord, DescribedMark, 0x07c);
HOST_OFFSET(TavColumnRecord, ServerColumnMark, 0x080);
HOST_OFFSET(TavColumnRecord, Precision, 0x088);
HOST_OFFSET(TavColumnRecord, TableName, 0x08c);
HOST_OFFSET(TavColumnRecord, IsCatalogColumn, 0x290);
HOST_OFFSET(TavColumnRecord, PreviousName, 0x294);
HOST_OFFSET(TavColumnRecord, EditStyle, 0x2a0);
HOST_OFFSET(TavColumnRecord, IsOutput, 0x2b4);
HOST_OFFSET(TavColumnRecord, IsIdentity, 0x2b8);
HOST_OFFSET(TavColumnRecord, FetchBuffer, 0x2bc);
HOST_OFFSET(TavColumnRecord, Default, 0x2c0);
static_assert(sizeof(TavColumnRecord) == 828);

// A procedure or a trigger.
struct TavObjectDesc {
  wchar_t Name[256];
  int32_t ObjectId;  // 0 until it is looked up
  wchar_t* Owner;
  int32_t Uid;
  int32_t Number;  // the procedure's number within its group
  int32_t IsSystemProc;
  int32_t TextKind;     // 5 once the text was scanned for output parameters
  int32_t TextScanned;  // 1 at the same moment
  std::byte host_21c[4];
  ObjectLocation Location;
  ObjectKind Kind;
  TavTableRecord* Parent;  // a trigger's table
  wchar_t* Text;
  std::byte host_230[588];
};
HOST_OFFSET(TavObjectDesc, Name, 0x000);
HOST_OFFSET(TavObjectDesc, ObjectId, 0x200);
HOST_OFFSET(TavObjectDesc, Owner, 0x204);
HOST_OFFSET(TavObjectDesc, Uid, 0x208);
HOST_OFFSET(TavObjectDesc, Number, 0x20c);
HOST_OFFSET(TavObjectDesc, IsSystemProc, 0x210);
HOST_OFFSET(TavObjectDesc, TextKind, 0x214);
HOST_OFFSET(TavObjectDesc, TextScanned, 0x218);
HOST_OFFSET(TavObjectDesc, Location, 0x220);
HOST_OFFSET(TavObjectDesc, Kind, 0x224);
HOST_OFFSET(TavObjectDesc, Parent, 0x228);
HOST_OFFSET(TavObjectDesc, Text, 0x22c);
static_assert(sizeof(TavObjectDesc) == 1148);

struct TavIndexRecord {
  wchar_t Name[129];
  int32_t KeyCount;
  int32_t KeyColumns[max_key_columns];  // positions in the table's column list
  wchar_t* KeyColumnNames[max_key_columns];
  int32_t Ascending;
  int32_t Unique;
  int32_t Clustered;
  std::byte host_212[266];
  wchar_t PrimaryKeyMark;  // 'Y' or 0
  std::byte host_31e[8];
  uint8_t IsConstraintIndex;
  std::byte host_327[112];
};
HOST_OFFSET(TavIndexRecord, Name, 0x000);
HOST_OFFSET(TavIndexRecord, KeyCount, 0x102);
HOST_OFFSET(TavIndexRecord, KeyColumns, 0x106);
HOST_OFFSET(TavIndexRecord, KeyColumnNames, 0x186);
HOST_OFFSET(TavIndexRecord, Ascending, 0x206);
HOST_OFFSET(TavIndexRecord, Unique, 0x20a);
HOST_OFFSET(TavIndexRecord, Clustered, 0x20e);
HOST_OFFSET(TavIndexRecord, PrimaryKeyMark, 0x31c);
HOST_OFFSET(TavIndexRecord, IsConstraintIndex, 0x326);
static_assert(sizeof(TavIndexRecord) == 919);

// A primary key.
struct TavKeyRecord {
  wchar_t Name[129];
  int32_t KeyCount;
  int32_t KeyColumns[max_key_columns];  // positions in the table's column list
  TavTableRecord* Table;
  wchar_t Owner[129];
  uint8_t Clustered;
  std::byte host_28d[62];
};
HOST_OFFSET(TavKeyRecord, Name, 0x000);
HOST_OFFSET(TavKeyRecord, KeyCount, 0x102);
HOST_OFFSET(TavKeyRecord, KeyColumns, 0x106);
HOST_OFFSET(TavKeyRecord, Table, 0x186);
HOST_OFFSET(TavKeyRecord, Owner, 0x18a);
HOST_OFFSET(TavKeyRecord, Clustered, 0x28c);
static_assert(sizeof(TavKeyRecord) == 715);

struct TavForeignKeyRecord {
  wchar_t Name[129];
  int32_t KeyCount;
  int32_t KeyColumns[max_key_columns];  // column ids in the declaring table
  TavTableRecord* Table;
  wchar_t Owner[129];
  wchar_t RefTable[129];
  wchar_t RefOwner[129];
  std::byte host_490[4];
  uint8_t Changed;
  std::byte host_495[3];
  TavForeignKeyRecord* Partner;  // the same key in the other list of a synchronisation
  std::byte host_49c[52];
};
HOST_OFFSET(TavForeignKeyRecord, Name, 0x000);
HOST_OFFSET(TavForeignKeyRecord, KeyCount, 0x102);
HOST_OFFSET(TavForeignKeyRecord, KeyColumns, 0x106);
HOST_OFFSET(TavForeignKeyRecord, Table, 0x186);
HOST_OFFSET(TavForeignKeyRecord, Owner, 0x18a);
HOST_OFFSET(TavForeignKeyRecord, RefTable, 0x28c);
HOST_OFFSET(TavForeignKeyRecord, RefOwner, 0x38e);
HOST_OFFSET(TavForeignKeyRecord, Changed, 0x494);
HOST_OFFSET(TavForeignKeyRecord, Partner, 0x498);
static_assert(sizeof(TavForeignKeyRecord) == 1232);

#pragma pack(pop)

}  // namespace tav
