#include "admin/security/privileges.h"

#include "sql/quoting.h"

namespace tav {

PrivState Protection::effective() const {
  for (const PrivState state : states_) {
    if (state != PrivState::unknown) return state;
  }
  return PrivState::unknown;
}

CheckState after_click(CheckState box, bool several_grantees) {
  if (box == CheckState::checked) return CheckState::unchecked;
  return box == CheckState::unchecked && several_grantees ? CheckState::indeterminate : CheckState::checked;
}

PrivState state_of(CheckState box) {
  if (box == CheckState::indeterminate) return PrivState::unknown;
  return box == CheckState::checked ? PrivState::granted : PrivState::revoked;
}

std::wstring PrivilegeChange::statement(std::wstring_view grantee) const {
  return (to == PrivState::granted ? L"grant " + subject + L" to " : L"revoke " + subject + L" from ") +
         identifier(grantee, Delimit::when_needed, NameFrom::server);
}

PrivilegeChanges changes_of_boxes(const std::vector<std::wstring_view>& privileges, const PrivVector& as_read,
                                  const PrivilegeBoxes& boxes, std::wstring_view ending) {
  std::wstring to_grant, to_revoke;
  for (size_t slot = 0; slot < privileges.size(); ++slot) {
    const bool wanted = boxes[slot] == CheckState::checked;
    if (as_read[slot] == PrivState::unread) {
      if (boxes[slot] == CheckState::indeterminate) continue;
    } else if (wanted == (as_read[slot] == PrivState::granted)) {
      continue;
    }
    std::wstring& list = wanted ? to_grant : to_revoke;
    if (!list.empty()) list += L',';
    list += privileges[slot];
  }

  PrivilegeChanges changes;
  if (!to_grant.empty()) changes.push_back({PrivState::granted, to_grant.append(ending)});
  if (!to_revoke.empty()) changes.push_back({PrivState::revoked, to_revoke.append(ending)});
  return changes;
}

}  // namespace tav
