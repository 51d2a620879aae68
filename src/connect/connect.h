// Opening, sharing and closing a block's connection.
#pragma once

#include <windows.h>

#include "connect/database.h"
#include "connect/record.h"

namespace tav {

// Connects with the block's record, which it makes if there is none; `owner` owns any dialog or notice. When
// there is no connection to be had, neither is there a record afterwards. A failure in setting up the
// session, and a message from the login, stay in the block while the connection is open.
void Sys2_Connect(TransactionBlock& block, HWND owner = nullptr);

// Gives the block a record for the connection of the block at Arg2. The host hands it the handle.
void Sys2_ShareConnection(TransactionBlock& block);

// Frees all that the driver holds for the block. The connection is closed unless it is another block's.
void Sys2_Disconnect(TransactionBlock& block);

}  // namespace tav
