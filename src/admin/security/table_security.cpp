#include "admin/security/table_security.h"

#include <optional>

#include "admin/security/column_security.h"
#include "admin/security/table_security_dialog.h"
#include "host/list.h"

namespace tav {

bool TableSecurity::open() {
  const WaitCursor waiting;
  list_tables();
  if (!succeeded(block_)) state_.TableListFailure.emplace(block_);
  clear_outcome(block_);
  set_up();
  enable_controls();
  return false;
}

bool TableSecurity::command(int id, int notification) {
  switch (id) {
    case IDC_GRANTEES:
      if (notification == LBN_SELCHANGE) grantees_changed();
      return true;
    case IDC_TABLES:
      if (notification == LBN_SELCHANGE) table_changed();
      return true;
    case IDC_DELETE_PRIVILEGE:
    case IDC_INSERT_PRIVILEGE:
    case IDC_SELECT_PRIVILEGE:
    case IDC_UPDATE_PRIVILEGE:
      if (notification == BN_CLICKED) privilege_clicked(id);
      return true;
    case IDC_SELECT_COLUMNS: edit_columns(ColumnPrivilege::select); return true;
    case IDC_UPDATE_COLUMNS: edit_columns(ColumnPrivilege::update); return true;
    case IDOK:
      Tav8_ApplyPrivileges();
      end_unless_failed();
      return true;
    case IDCANCEL: end(IDCANCEL); return true;
    default: return false;
  }
}

// Each line carries its record: with periods in names, a text does not tell which table it is.
void TableSecurity::list_tables() {
  state_.TableList = request_tables(block_);
  const ListBox lines = list(IDC_TABLES);
  for (TavTableRecord& table : Elements<TavTableRecord>{state_.TableList.get()}) {
    if (!table.IsSystem) lines.attach(lines.add(table_text(block_, table)), &table);
  }
}

TavTableRecord* TableSecurity::selected_table() const {
  const ListBox lines = list(IDC_TABLES);
  const std::optional<int> index = lines.selection();
  return index ? lines.attached<TavTableRecord>(*index) : nullptr;
}

void TableSecurity::enable_controls() const {
  control(IDC_TABLES).enable(state_.SelectedCount > 0);
  for (const int id : {IDC_SELECT_COLUMNS, IDC_UPDATE_COLUMNS}) control(id).enable(state_.CurrentTable);
}

void TableSecurity::grantees_changed() {
  if (!take_selection()) return;
  if (state_.SelectedCount == 0) list(IDC_TABLES).select(std::nullopt);
  Tav8_LoadPrivileges();
}

void TableSecurity::table_changed() {
  const bool several = state_.SelectedCount > 1;
  if (!several && selected_table() == state_.CurrentTable) return;
  Tav8_ApplyPrivileges();
  if (several) show_undecided();
  Tav8_LoadPrivileges();
}

void TableSecurity::privilege_clicked(int id) {
  if (!state_.CurrentTable) return;
  const PrivState state = state_of(click_box(id));
  if (id == IDC_SELECT_PRIVILEGE) Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::select, state);
  if (id == IDC_UPDATE_PRIVILEGE) Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::update, state);
}

void TableSecurity::edit_columns(ColumnPrivilege privilege) {
  state_.ColumnMode = privilege;
  if (run_dialog(IDD_COLUMN_SECURITY, window(), Tav8_ColumnBoxProc) != TRUE) return;
  box(slot_of(privilege)).check(Tav8_AnyColumnGranted(state_.ColumnPrivs, privilege));
  state_.Dirty = true;
}

INT_PTR CALLBACK Tav8_SecurityBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<TableSecurity>(window, message, wparam, lparam);
}

void run_table_security(TransactionBlock& block) {
  run_dialog(block, IDD_TABLE_SECURITY, block.Arg2.as<HWND__>(), Tav8_SecurityBoxProc, &block);
}

}  // namespace tav
