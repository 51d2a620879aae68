// The Commands Security dialog: who may create tables, views, procedures and rules in the current database.
#pragma once

#include <windows.h>

#include "host/transaction_block.h"

namespace tav {

extern "C" INT_PTR CALLBACK Tav9_CommandBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Runs it over the window in Arg2. The outcome is that of the last thing that it asked of the server.
void run_command_security(TransactionBlock& block);

}  // namespace tav
