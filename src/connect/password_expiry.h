// The connect's one call upward. The administration dialogs define it.
#pragma once

#include <windows.h>

#include "host/transaction_block.h"

namespace tav {

// Lets the user replace the login's expired password, on the open connection. True when it was changed.
bool change_expired_password(TransactionBlock& block, HWND owner);

}  // namespace tav
