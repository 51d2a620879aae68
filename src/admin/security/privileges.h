// What table privileges and command privileges have in common: their states, which of several protections
// counts, and the statements that make the server agree with four check boxes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "admin/dialog.h"

namespace tav {

// A privilege is unread after a read that failed: only what the administrator then sets is applied.
enum class PrivState { unknown, granted, revoked, unread };

// Each security dialog has four check boxes. These arrays hold a slot for each, in the order of their ids.
constexpr size_t privilege_slots = 4;
using PrivVector = std::array<PrivState, privilege_slots>;
using PrivilegeBoxes = std::array<CheckState, privilege_slots>;

// Whom a protection names, from the grantee's point of view.
enum class Holder { user, group, everyone };

// What the server says about one privilege of one grantee.
class Protection {
 public:
  void set(Holder holder, PrivState state) { states_[static_cast<size_t>(holder)] = state; }

  // The user's own protection counts before the group's, and that before the one of "public".
  PrivState effective() const;

 private:
  std::array<PrivState, 3> states_{};
};

// What a click makes of a box. Only with several grantees can it go back to leaving each of them as it is.
CheckState after_click(CheckState box, bool several_grantees);

// What a box asks for.
PrivState state_of(CheckState box);

// A grant or a revoke, for any grantee.
struct PrivilegeChange {
  PrivState to;
  std::wstring subject;  // the privileges, and what they are on

  std::wstring statement(std::wstring_view grantee) const;
};
using PrivilegeChanges = std::vector<PrivilegeChange>;

// A grant of the privileges that are checked but not held, then a revoke of those that are held but not
// checked. `privileges` names the slots to look at, from the first on, and `ending` follows their list.
PrivilegeChanges changes_of_boxes(const std::vector<std::wstring_view>& privileges, const PrivVector& as_read,
                                  const PrivilegeBoxes& boxes, std::wstring_view ending = {});

}  // namespace tav
