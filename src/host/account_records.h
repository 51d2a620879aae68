// The users, groups and logins that the host's administration tools list, delete and edit.
#pragma once

#include "host/layout.h"

namespace tav {

#pragma pack(push, 1)

struct TavUserRecord {
  wchar_t UserName[129];
  wchar_t GroupName[129];
  wchar_t LoginName[129];
  wchar_t Database[129];
};
HOST_OFFSET(TavUserRecord, UserName, 0x000);
HOST_OFFSET(TavUserRecord, GroupName, 0x102);
HOST_OFFSET(TavUserRecord, LoginName, 0x204);
HOST_OFFSET(TavUserRecord, Database, 0x306);
static_assert(sizeof(TavUserRecord) == 1032);

struct TavGroupRecord {
  wchar_t GroupName[129];
  wchar_t Database[129];
};
HOST_OFFSET(TavGroupRecord, GroupName, 0x000);
HOST_OFFSET(TavGroupRecord, Database, 0x102);
static_assert(sizeof(TavGroupRecord) == 516);

// An entry of such a list. The host frees it and its item with ZnShrMemFree.
struct TavListElement {
  int32_t Size;  // of the element itself
  void* Key;     // the item: one of the records above, or a login's name
  void* Data;    // the same
};
HOST_OFFSET(TavListElement, Size, 0);
HOST_OFFSET(TavListElement, Key, 4);
HOST_OFFSET(TavListElement, Data, 8);
static_assert(sizeof(TavListElement) == 12);

#pragma pack(pop)

}  // namespace tav
