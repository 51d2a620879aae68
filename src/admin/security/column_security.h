// The Column Security dialog, in which Table Security lets Select or Update be edited column by column.
#pragma once

#include <windows.h>

namespace tav {

// It works on the ColumnPrivs of its parent, for the privilege in ColumnMode, and ends with 0 if cancelled.
extern "C" INT_PTR CALLBACK Tav8_ColumnBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace tav
