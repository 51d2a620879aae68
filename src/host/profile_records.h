// The records through which the host's database-profile editor learns of the driver's pages.
#pragma once

#include <windows.h>

#include "host/layout.h"

namespace tav {

enum class ProfileRequest : int32_t {
  prepare = 0,  // fill a row's control and show its default
  show = 1,     // show the row's Value
  store = 2,    // put the control's state into Value
  describe_page = 3,
  title = 4,
  place_keyword = 5,
  interface_name = 6,
};

// The host's codes for how it treats a row's value.
enum class ProfileValueKind : int32_t {
  profile_name = 0,
  connection_text = 1,
  prompt = 3,
  auto_commit = 5,
  trace = 6,
  criteria_owner = 8,
  criteria_type = 10,
  text = 11,
  number = 12,
  one_or_zero = 13,
  yes_or_no = 14,
  binding = 19,
  trim_spaces = 22,
};

struct ProfileControlInfoBlock;
using ProfileCallback = int32_t(WINAPI*)(ProfileRequest request, ProfileControlInfoBlock* block);

// One control of a page. The host walks a page's rows, and writes Value and Changed.
struct ProfileControlRow {
  int32_t PageId;
  int32_t ControlId;
  wchar_t Keyword[30];
  ProfileValueKind ValueKind;
  wchar_t Default[40] = {};
  wchar_t* Value = nullptr;            // a text of the profile's pool; whoever replaces it frees it
  ProfileCallback Callback = nullptr;  // null when the host handles the row alone
  int32_t Changed = 0;                 // 1 once the driver has changed the control itself
};
HOST_OFFSET(ProfileControlRow, PageId, 0);
HOST_OFFSET(ProfileControlRow, ControlId, 4);
HOST_OFFSET(ProfileControlRow, Keyword, 8);
HOST_OFFSET(ProfileControlRow, ValueKind, 68);
HOST_OFFSET(ProfileControlRow, Default, 72);
HOST_OFFSET(ProfileControlRow, Value, 152);
HOST_OFFSET(ProfileControlRow, Callback, 156);
HOST_OFFSET(ProfileControlRow, Changed, 160);
static_assert(sizeof(ProfileControlRow) == 164);

// The head of the host's record of the profile that is being edited.
struct ZnProfile {
  std::byte host_000[16];
  ZnPool* Pool;
  std::byte host_014[56];
  uint32_t ProductFlags;  // product:: bits
};
HOST_OFFSET(ZnProfile, Pool, 16);
HOST_OFFSET(ZnProfile, ProductFlags, 76);

struct ProfileControlInfoBlock {
  int32_t Index;  // of a row in Rows, or of the page to describe
  int32_t OutId;
  int32_t PageCode;
  HWND PageWindow;
  ZnProfile** HostContext;
  int32_t FirstControlId;
  int32_t RowCount;
  ProfileControlRow* Rows;  // a page's rows, or the host's own row with the keyword to place
};
HOST_OFFSET(ProfileControlInfoBlock, Index, 0);
HOST_OFFSET(ProfileControlInfoBlock, OutId, 4);
HOST_OFFSET(ProfileControlInfoBlock, PageCode, 8);
HOST_OFFSET(ProfileControlInfoBlock, PageWindow, 12);
HOST_OFFSET(ProfileControlInfoBlock, HostContext, 16);
HOST_OFFSET(ProfileControlInfoBlock, FirstControlId, 20);
HOST_OFFSET(ProfileControlInfoBlock, RowCount, 24);
HOST_OFFSET(ProfileControlInfoBlock, Rows, 28);
static_assert(sizeof(ProfileControlInfoBlock) == 32);

}  // namespace tav
