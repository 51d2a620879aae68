// The Table Security dialog: who may delete from, insert into, select from and update a table or a view.
#pragma once

#include <windows.h>

#include "host/transaction_block.h"

namespace tav {

extern "C" INT_PTR CALLBACK Tav8_SecurityBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Runs it over the window in Arg2. The outcome is that of the last thing that it asked of the server.
void run_table_security(TransactionBlock& block);

}  // namespace tav
