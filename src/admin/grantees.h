// Those to whom privileges can be given: the groups of the current database, and their users.
// A read that fails is shown in an error box over the dialog, and stays in the request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/dialog.h"
#include "admin/dialog_block.h"

namespace tav {

std::vector<std::wstring> Tav8_GetGroupNames(TavDialogBlock& state);

// Replaces Users. The database owner and the current user are left out.
void Tav8_LoadUsers(TavDialogBlock& state);

// A line for each group, and under it an indented one for each of its users. None after a failure.
void fill_grantee_list(TavDialogBlock& state, ListBox list);

struct Grantee {
  std::wstring name;
  bool is_user;
};
Grantee grantee_of_line(std::wstring_view line);

}  // namespace tav
