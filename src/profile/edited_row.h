// The row that a callback is called for, with its page and its profile.
#pragma once

#include <exception>
#include <string_view>

#include "admin/dialog.h"
#include "host/profile_records.h"
#include "host/text.h"

namespace tav {

// The answers to ProfileRequest::store.
namespace profile_answer {
constexpr int32_t failed = -1;   // also to any other request that cannot be served
constexpr int32_t no_value = 0;  // the row's default applies
constexpr int32_t has_value = 1;
}  // namespace profile_answer

// It keeps no reference to the block, which the host may use again while it handles a control's notification.
class EditedRow {
 public:
  explicit EditedRow(const ProfileControlInfoBlock& block)
      : row_(block.Rows[block.Index]), profile_(**block.HostContext), page_(block.PageWindow) {}

  const Dialog& page() const { return page_; }
  Control control() const { return page_.control(row_.ControlId); }
  ComboBox combo() const { return page_.combo(row_.ControlId); }
  uint32_t product_flags() const { return profile_.ProductFlags; }

  bool has_value() const { return row_.Value != nullptr; }
  std::wstring_view value() const { return text_of(row_.Value); }
  bool is_default(std::wstring_view text) const {
    return equals_ignoring_case(text, field_text(row_.Default));
  }

  void set_value(std::wstring_view text);
  void clear_value();

  // Leaves no value for the default, and gives the answer to the host.
  int32_t store(std::wstring_view text);

 private:
  ProfileControlRow& row_;
  const ZnProfile& profile_;
  Dialog page_;
};

bool names_a_row(const ProfileControlInfoBlock* block);

// The frame of every callback. The host also calls them directly, so no exception may leave one.
template <class Handler>
int32_t with_row(const ProfileControlInfoBlock* block, Handler handler) noexcept {
  if (!names_a_row(block) || !block->HostContext || !*block->HostContext) return profile_answer::failed;
  try {
    EditedRow row{*block};
    return handler(row);
  } catch (const std::exception&) {
    return profile_answer::failed;
  }
}

}  // namespace tav
