// The Client Library Login dialog, which connects with what the user types.
#pragma once

#include "host/dialog_request.h"

namespace tav {

// Whether the block is now connected. It keeps the values of the last attempt either way.
bool Tav5_RunLoginDialog(TransactionBlock& block, const TavDialogRequest& request);

// Connects. Unlike Sys2_Connect, it never leaves a connection open along with a failure.
bool connect_or_close(TransactionBlock& block, HWND owner);

// Disconnects after a failure, which stays the outcome.
void abandon_connection(TransactionBlock& block);

}  // namespace tav
