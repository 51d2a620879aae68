// The connect's one call upward. The administration dialogs define it.
#pragma once

#include <windows.h>

#include <string_view>

#include "host/transaction_block.h"

namespace tav {

// Lets the user replace the expired password of the login that connected with `password` (null for none), on
// the open connection. True when it was changed.
bool change_expired_password(TransactionBlock& block, HWND owner, std::wstring_view login,
                             const wchar_t* password);

}  // namespace tav
