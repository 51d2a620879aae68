// The pages of the database-profile editor: which control stands for which keyword, and its default.
#pragma once

#include <span>

#include "host/profile_records.h"

namespace tav {

// The rows are process-wide, and the host writes into them. It edits one profile at a time, on one thread.
struct ProfilePageEntry {
  std::span<ProfileControlRow> Rows;

  int32_t DialogId() const { return Rows.front().PageId; }
  int32_t FirstControlId() const { return Rows.front().ControlId; }
};

// In the order of their tabs.
std::span<const ProfilePageEntry> profile_pages();

}  // namespace tav
