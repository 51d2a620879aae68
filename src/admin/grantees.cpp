#include "admin/grantees.h"

#include "admin/actions.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

constexpr std::wstring_view user_indent = L"  ";

void show_failed_read(const TavDialogBlock& state) {
  if (!succeeded(state.Request)) show_failure(state.Window, state.Request);
}

}  // namespace

std::vector<std::wstring> Tav8_GetGroupNames(TavDialogBlock& state) {
  std::vector<std::wstring> groups = read_groups(state.Request);
  show_failed_read(state);
  return groups;
}

void Tav8_LoadUsers(TavDialogBlock& state) {
  const std::vector<DatabaseUser> users = read_memberships(state.Request);
  state.Users.assign(users.begin(), users.end());
  std::erase_if(state.Users, [&](const DatabaseUser& user) {
    return user.UserName == database_owner || user.UserName == current_user(state.Request);
  });
  show_failed_read(state);
}

void fill_grantee_list(TavDialogBlock& state, ListBox list) {
  const std::vector<std::wstring> groups = Tav8_GetGroupNames(state);
  if (succeeded(state.Request)) Tav8_LoadUsers(state);
  if (!succeeded(state.Request)) return;

  for (const std::wstring& group : groups) {
    list.add(group);
    for (const DatabaseUser& user : state.Users) {
      if (user.GroupName == group) list.add(std::wstring{user_indent} + user.UserName);
    }
  }
}

Grantee grantee_of_line(std::wstring_view line) {
  const bool is_user = line.starts_with(user_indent);
  return {std::wstring{line.substr(is_user ? user_indent.size() : 0)}, is_user};
}

}  // namespace tav
