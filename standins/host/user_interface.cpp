// The host's dialog runner and menus.
#include "standins/host/internal.h"

using namespace standin;

void WINAPI tav::ZnShrDialogRun(HINSTANCE module, int32_t template_id, HWND owner, DLGPROC procedure,
                                LPARAM parameter, INT_PTR* result) {
  const wchar_t* name = MAKEINTRESOURCEW(template_id);
  if (!FindResourceW(module, name, RT_DIALOG)) {
    // The fault is only noted. The dialog call still runs, fails with -1, and that value reaches
    // the caller as the result.
    record_fault("ZnShrDialogRun: there is no template " + std::to_string(template_id));
  }
  const INT_PTR end_code = DialogBoxParamW(module, name, owner, procedure, parameter);
  // A caller that doesn't care about the end code may pass null.
  if (result) *result = end_code;
}

// Centres the dialog on the screen.
void WINAPI tav::ZnShrDialogInit(HWND dialog) {
  RECT frame;
  if (!GetWindowRect(dialog, &frame)) {
    record_fault("ZnShrDialogInit: the dialog is no window");
    return;
  }
  // Counted only once the handle has proved to be a window.
  ++host().dialogs_initialised;
  // On a screen 1920 wide, a dialog 400 wide gets (1920 - 400) / 2 = 760 as its left edge.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WINAPI tav::ZnShrMenuInsert(HMENU menu, UINT position, UINT flags, UINT command, const wchar_t* text) {
  if (!InsertMenuW(menu, position, flags, command, text))
    record_fault("ZnShrMenuInsert: the menu refused the item");
}
