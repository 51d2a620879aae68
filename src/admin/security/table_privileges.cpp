#include "admin/security/table_privileges.h"

#include <algorithm>
#include <optional>

#include "host/text.h"
#include "sql/quoting.h"

namespace tav {
namespace {

constexpr std::wstring_view privilege_names[privilege_slots] = {L"delete", L"insert", L"select", L"update"};
constexpr ColumnPrivilege column_privileges[] = {ColumnPrivilege::select, ColumnPrivilege::update};

// None for a row about somebody else.
std::optional<Holder> holder_of(const ProtectionRow& row, std::wstring_view grantee,
                                const DatabaseUser* user) {
  if (user && row.grantee == grantee) return Holder::user;
  if (is_public(row.grantee)) return Holder::everyone;
  if (row.grantee == (user ? user->GroupName : grantee)) return Holder::group;
  return std::nullopt;
}

bool covers(const ProtectionRow& row, std::wstring_view column) {
  return row.column == column || equals_ignoring_case(row.column, L"All");
}

bool Tav8_ColumnsChanged(const ColumnPrivList& columns, ColumnPrivilege privilege) {
  return std::ranges::any_of(columns, [&](const TavColumnPriv& column) {
    return column[privilege].Current != column[privilege].Original;
  });
}

// The columns in that state as they follow a table's name: nothing when it is all of them, none when none is.
std::optional<std::wstring> column_list(const ColumnPrivList& columns, ColumnPrivilege privilege,
                                        PrivState state) {
  std::wstring names;
  bool all = true;
  for (const TavColumnPriv& column : columns) {
    if (column[privilege].Current == state) {
      names +=
          (names.empty() ? L" (" : L", ") + identifier(column.Name, Delimit::when_needed, NameFrom::server);
    } else {
      all = false;
    }
  }
  if (names.empty()) return std::nullopt;
  return all ? L"" : names + L')';
}

}  // namespace

PrivVector fold_protections(const std::vector<ProtectionRow>& rows, std::wstring_view grantee,
                            const DatabaseUser* user, ColumnPrivList& columns) {
  const auto effective = [&](TableSlot slot, const TavColumnPriv* column) {
    Protection protection;
    for (const ProtectionRow& row : rows) {
      if (!equals_ignoring_case(row.action, privilege_names[slot])) continue;
      if (column && !covers(row, column->Name)) continue;
      const bool grants = equals_ignoring_case(row.type, L"Grant");
      if (const std::optional<Holder> holder = holder_of(row, grantee, user))
        protection.set(*holder, grants ? PrivState::granted : PrivState::revoked);
    }
    return protection.effective();
  };

  PrivVector table{effective(delete_slot, nullptr), effective(insert_slot, nullptr)};
  for (const ColumnPrivilege privilege : column_privileges) {
    for (TavColumnPriv& column : columns) {
      column[privilege].Original = column[privilege].Current = effective(slot_of(privilege), &column);
    }
    if (Tav8_AnyColumnGranted(columns, privilege)) table[slot_of(privilege)] = PrivState::granted;
  }
  return table;
}

void Tav8_SetAllColumns(ColumnPrivList& columns, ColumnPrivilege privilege, PrivState state) {
  for (TavColumnPriv& column : columns) column[privilege].Current = state;
}

bool Tav8_AnyColumnGranted(const ColumnPrivList& columns, ColumnPrivilege privilege) {
  return std::ranges::any_of(
      columns, [&](const TavColumnPriv& column) { return column[privilege].Current == PrivState::granted; });
}

PrivilegeChanges table_changes(const std::wstring& table, const PrivVector& as_read,
                               const PrivilegeBoxes& boxes, const ColumnPrivList& columns) {
  const std::wstring on_table = L" on " + table;
  PrivilegeChanges changes = changes_of_boxes({privilege_names[delete_slot], privilege_names[insert_slot]},
                                              as_read, boxes, on_table);

  for (const ColumnPrivilege privilege : column_privileges) {
    if (!Tav8_ColumnsChanged(columns, privilege)) continue;
    const std::wstring subject = std::wstring{privilege_names[slot_of(privilege)]} + on_table;
    for (const PrivState state : {PrivState::revoked, PrivState::granted}) {
      if (const auto list = column_list(columns, privilege, state))
        changes.push_back({state, subject + *list});
    }
  }
  return changes;
}

}  // namespace tav
