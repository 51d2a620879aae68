// ProfileControlInfo, the export through which the host's profile editor learns all it needs of the pages.

#include "profile/edited_row.h"
#include "profile/pages.h"
#include "res/strings.h"

namespace tav {
namespace {

constexpr int32_t page_code = 555;
constexpr int32_t no_id = -1;

int32_t run_callback(ProfileRequest request, ProfileControlInfoBlock& block) {
  const ProfileCallback callback = names_a_row(&block) ? block.Rows[block.Index].Callback : nullptr;
  return callback ? callback(request, &block) : profile_answer::failed;
}

int32_t describe_page(ProfileControlInfoBlock& block) {
  if (block.Index < 0 || block.Index >= std::ssize(profile_pages())) return profile_answer::failed;
  const ProfilePageEntry& page = profile_pages()[block.Index];
  block.OutId = page.DialogId();
  block.PageCode = page_code;
  block.FirstControlId = page.FirstControlId();
  block.RowCount = std::ssize(page.Rows);
  block.Rows = page.Rows.data();
  return block.Index;
}

// The first row with the keyword, in any case.
const ProfileControlRow* ProfileFindControl(std::wstring_view keyword) {
  for (const ProfilePageEntry& page : profile_pages()) {
    for (const ProfileControlRow& row : page.Rows) {
      if (equals_ignoring_case(row.Keyword, keyword)) return &row;
    }
  }
  return nullptr;
}

// The host reads the outcome from its row. The answer is -1 after a match, and else the number of pages.
int32_t place_keyword(ProfileControlInfoBlock& block) {
  block.OutId = no_id;
  if (!block.Rows) return profile_answer::failed;

  ProfileControlRow& host_row = *block.Rows;
  const ProfileControlRow* match = ProfileFindControl(field_text(host_row.Keyword));
  host_row.ControlId = match ? match->ControlId : no_id;
  host_row.Callback = match ? match->Callback : nullptr;
  if (!match) return std::ssize(profile_pages());
  host_row.PageId = match->PageId;
  host_row.ValueKind = match->ValueKind;
  return no_id;
}

}  // namespace

extern "C" int32_t WINAPI ProfileControlInfo(ProfileRequest request, ProfileControlInfoBlock* block) {
  if (request == ProfileRequest::interface_name) return IDS_INTERFACE_NAME;
  if (!block) return profile_answer::failed;

  switch (request) {
    case ProfileRequest::prepare:
    case ProfileRequest::show:
    case ProfileRequest::store: return run_callback(request, *block);
    case ProfileRequest::describe_page: return describe_page(*block);
    case ProfileRequest::title: return block->OutId = IDS_PROFILE_TITLE;
    case ProfileRequest::place_keyword: return place_keyword(*block);
    default: return profile_answer::failed;
  }
}

}  // namespace tav
