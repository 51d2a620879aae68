#include "standins/console/admin_window.h"

#include "standins/console/resource_ids.h"

namespace standin {
namespace {

using namespace tav;

// Half of the driver's commands have a request. For the others the host runs the dialog itself.
constexpr struct {
  int command;
  Request request;
} requested_dialogs[] = {
    {4811, DBI_TABLE_SECURITY_DIALOG},
    {4814, DBI_COMMAND_SECURITY_DIALOG},
    {4815, DBI_CHANGE_PASSWORD_DIALOG},
};

constexpr struct {
  int command;
  int32_t template_id;
  const char* procedure;
} exported_dialogs[] = {
    {4810, 1105, "Tav5_LoginBoxProc"},
    {4812, 1108, "Tav7_GroupBoxProc"},
    {4813, 1109, "Tav7_UserBoxProc"},
};

void set_up(HWND window, Connection& connection) {
  TransactionBlock& block = connection.block;
  block.Arg1 = reinterpret_cast<int32_t>(GetSubMenu(GetMenu(window), 0));
  connection.request(DBI_ADMIN_MENU);
  const std::wstring text =
      L"Connected to " + std::wstring{block.ServerName} + L" as " + block.LoginId + L'.';
  SetDlgItemTextW(window, IDC_CONNECTION, text.c_str());
}

// The dialogs show their failures themselves.
void carry_out(HWND window, Connection& connection, int chosen) {
  for (const auto& [command, request] : requested_dialogs) {
    if (command != chosen) continue;
    connection.block.Arg2 = window;
    connection.request(request);
  }
  for (const auto& [command, template_id, procedure] : exported_dialogs) {
    if (command != chosen) continue;
    const Driver& driver = connection.driver();
    ZnShrDialogRun(driver.module(), template_id, window, driver.find<DLGPROC>(procedure),
                   reinterpret_cast<LPARAM>(&connection.block), nullptr);
  }
  if (chosen == IDCANCEL) EndDialog(window, IDCANCEL);
}

INT_PTR CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    set_up(window, *reinterpret_cast<Connection*>(lparam));
  } else if (message == WM_COMMAND) {
    carry_out(window, *reinterpret_cast<Connection*>(GetWindowLongPtrW(window, DWLP_USER)), LOWORD(wparam));
  }
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

}  // namespace

void run_admin_window(Connection& connection) {
  connection.identify_user();  // the menu depends on it
  if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ADMINISTRATION), nullptr,
                      window_procedure, reinterpret_cast<LPARAM>(&connection)) != IDCANCEL)
    throw Failure{L"The window cannot be opened."};
}

}  // namespace standin
