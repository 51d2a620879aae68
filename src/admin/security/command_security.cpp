#include "admin/security/command_security.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "admin/security/security_dialog.h"
#include "res/dialogs.h"
#include "sql/quoting.h"

namespace tav {
namespace {

// By slot: the privileges, and their actions in sysprotects.
constexpr std::wstring_view command_names[privilege_slots] = {L"create table", L"create view",
                                                              L"create procedure", L"create rule"};
constexpr CS_INT command_actions[privilege_slots] = {198, 207, 222, 236};

constexpr CS_INT public_uid = 0;
constexpr CS_INT grant_with_option = 0, plain_grant = 1;  // values of protecttype

struct GranteeIds {
  CS_INT group = public_uid;
  std::optional<CS_INT> user;

  Holder holder_of(CS_INT uid) const {
    if (uid == public_uid) return Holder::everyone;
    return uid == user ? Holder::user : Holder::group;
  }
};

bool read_uid(TransactionBlock& block, std::wstring_view name, CS_INT& id) {
  IntColumn uid{1};
  return read_rows(block, L"select user_id(" + literal(name) + L")", FailedRows::skip, {uid},
                   [&] { id = uid.value(); });
}

std::wstring protections_query(const GranteeIds& ids) {
  const auto or_uid = [](CS_INT uid) { return L" or uid = " + std::to_wstring(uid) + L" "; };
  std::wstring sql =
      L"select uid, action, protecttype from dbo.sysprotects where  action > 197 and (uid = 0 ";
  if (ids.group != public_uid) sql += or_uid(ids.group);
  if (ids.user) sql += or_uid(*ids.user);
  return sql + L") ";
}

// None after a failure, which is in the block. `user` is null when the grantee is a group.
std::optional<PrivVector> Tav9_ReadCommandPrivileges(TransactionBlock& block, std::wstring_view grantee,
                                                     const DatabaseUser* user) {
  GranteeIds ids;
  const std::wstring_view group = user ? user->GroupName : grantee;
  if (!is_public(group) && !read_uid(block, group, ids.group)) return std::nullopt;
  if (user && !read_uid(block, grantee, ids.user.emplace())) return std::nullopt;

  std::array<Protection, privilege_slots> protections;
  IntColumn uid{1}, action{2}, type{3};
  const auto take_row = [&] {
    const bool grants = type.value() == grant_with_option || type.value() == plain_grant;
    for (size_t slot = 0; slot < privilege_slots; ++slot) {
      if (action.value() == command_actions[slot])
        protections[slot].set(ids.holder_of(uid.value()), grants ? PrivState::granted : PrivState::revoked);
    }
  };
  if (!read_rows(block, protections_query(ids), FailedRows::skip, {uid, action, type}, take_row))
    return std::nullopt;

  PrivVector privileges;
  std::ranges::transform(protections, privileges.begin(), &Protection::effective);
  return privileges;
}

class CommandSecurity : public SecurityDialog {
 public:
  CommandSecurity(HWND window, TavDialogBlock& state) : SecurityDialog(window, state, IDC_CREATE_TABLE) {}

  bool open() {
    const WaitCursor waiting;
    set_up();
    return false;
  }

  bool command(int id, int notification) {
    switch (id) {
      case IDC_GRANTEES:
        if (notification == LBN_SELCHANGE && take_selection()) Tav9_LoadCommandPrivileges();
        return true;
      case IDC_CREATE_TABLE:
      case IDC_CREATE_VIEW:
      case IDC_CREATE_PROCEDURE:
      case IDC_CREATE_RULE:
        if (notification == BN_CLICKED && state_.SelectedCount > 0) click_box(id);
        return true;
      case IDC_APPLY_PRIVILEGES: Tav9_ApplyCommandPrivileges(); return true;
      case IDOK:
        Tav9_ApplyCommandPrivileges();
        end_unless_failed();
        return true;
      case IDCANCEL: end(IDCANCEL); return true;
      default: return false;
    }
  }

 private:
  void Tav9_LoadCommandPrivileges() {
    const std::vector<Grantee> grantees = selected_grantees();
    if (grantees.size() != 1) return;

    const WaitCursor waiting;
    const auto privileges = Tav9_ReadCommandPrivileges(block_, grantees[0].name, user_of(grantees[0]));
    if (!privileges) return show_failure();
    state_.PrivStates = *privileges;
    show(*privileges);
  }

  void Tav9_ApplyCommandPrivileges() {
    if (!std::exchange(state_.Dirty, false)) return;

    const WaitCursor waiting;
    run(changes_of_boxes({std::begin(command_names), std::end(command_names)}, state_.PrivStates, boxes()));
    if (!succeeded(block_)) return show_failure();

    // The dialog may stay open, and the next change starts from what the server now holds.
    if (state_.SelectedCount == 1) std::ranges::transform(boxes(), state_.PrivStates.begin(), state_of);
  }
};

}  // namespace

INT_PTR CALLBACK Tav9_CommandBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<CommandSecurity>(window, message, wparam, lparam);
}

void run_command_security(TransactionBlock& block) {
  run_dialog(block, IDD_COMMANDS_SECURITY, block.Arg2.as<HWND__>(), Tav9_CommandBoxProc, &block);
}

}  // namespace tav
