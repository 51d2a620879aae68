// The Change Password dialog, and the two fields in which any new password is typed.
#pragma once

#include <optional>

#include "admin/dialog.h"
#include "admin/dialog_block.h"

namespace tav {

// Without a login, it is the connection's own. `title_id` names a caption in the string table. False when the
// user cancelled; a last attempt that failed then stays in the block.
bool Tav5_RunChangePasswordDialog(TransactionBlock& block, HWND owner, TavLoginRecord* login = nullptr,
                                  std::optional<UINT> title_id = {});

// The request for that dialog. Arg2 is the owner window.
void change_own_password(TransactionBlock& block);

// The confirmation takes more than the password, so that a password that was cut short is noticed.
void limit_password_fields(Dialog dialog, size_t longest_password);

// None when the confirmation differs. The user has then been told, and may begin again.
std::optional<Secret> confirmed_password(Dialog dialog, const std::wstring& error_caption);

}  // namespace tav
