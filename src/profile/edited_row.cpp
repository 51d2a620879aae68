/*
 * Writes a row's value to the profile's pool; store leaves null for text that equals the row's
 * default.
 */
#include "profile/edited_row.h"

#include <utility>

#include "host/pool.h"

namespace tav {

void EditedRow::set_value(std::wstring_view text) { replace_pool_text(profile_.Pool, row_.Value, text); }

// The row's pointer is already null when its block is freed.
void EditedRow::clear_value() { pool_free(profile_.Pool, std::exchange(row_.Value, nullptr)); }

int32_t EditedRow::store(std::wstring_view text) {
  if (is_default(text)) {
    clear_value();
    return profile_answer::no_value;
  }
  set_value(text);
  return profile_answer::has_value;
}

bool names_a_row(const ProfileControlInfoBlock* block) { return block && block->Rows && block->Index >= 0; }

}  // namespace tav
