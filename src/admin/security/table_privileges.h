// A grantee's privileges on one table. Delete and Insert are held on the whole table, Select and Update
// column by column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts.h"
#include "admin/security/privileges.h"

namespace tav {

enum TableSlot : size_t { delete_slot, insert_slot, select_slot, update_slot };

enum class ColumnPrivilege { select, update };

constexpr TableSlot slot_of(ColumnPrivilege privilege) {
  return privilege == ColumnPrivilege::select ? select_slot : update_slot;
}

struct TavColumnPriv {
  struct States {
    PrivState Original = PrivState::unknown;  // as read
    PrivState Current = PrivState::unknown;   // as shown and edited
  };

  States& operator[](ColumnPrivilege which) { return which == ColumnPrivilege::select ? Select : Update; }
  const States& operator[](ColumnPrivilege which) const {
    return which == ColumnPrivilege::select ? Select : Update;
  }

  std::wstring Name;
  States Select{}, Update{};
};
using ColumnPrivList = std::vector<TavColumnPriv>;

// A row of sp_helprotect.
struct ProtectionRow {
  std::wstring grantee, type, action, column;
};

// Sets the columns to what the rows mean for the grantee, and gives the same for the table, where Select and
// Update count as granted if they are for any column. `user` is null when the grantee is a group.
PrivVector fold_protections(const std::vector<ProtectionRow>& rows, std::wstring_view grantee,
                            const DatabaseUser* user, ColumnPrivList& columns);

void Tav8_SetAllColumns(ColumnPrivList& columns, ColumnPrivilege privilege, PrivState state);
bool Tav8_AnyColumnGranted(const ColumnPrivList& columns, ColumnPrivilege privilege);

// What the administrator has changed, in the order in which it must run. `table` is the name as SQL.
PrivilegeChanges table_changes(const std::wstring& table, const PrivVector& as_read,
                               const PrivilegeBoxes& boxes, const ColumnPrivList& columns);

}  // namespace tav
