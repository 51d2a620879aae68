#include "admin/security/table_security.h"

#include <optional>
#include <utility>

#include "admin/security/column_security.h"
#include "admin/security/security_dialog.h"
#include "command/session.h"
#include "host/list.h"
#include "host/text.h"
#include "res/dialogs.h"
#include "sql/quoting.h"

namespace tav {
namespace {

// None after a failure, which is in the block.
std::optional<std::vector<ProtectionRow>> read_protections(TransactionBlock& block,
                                                           const TavTableRecord& table) {
  constexpr size_t declared_name_length = 61;
  std::vector<ProtectionRow> rows;
  AccountNameColumn grantee{2};
  TextColumn<31> type{3}, action{4};
  TextColumn<91> column{6};  // as much as the table's column list takes of a name
  const auto take_row = [&] { rows.push_back({grantee.wide(), type.wide(), action.wide(), column.wide()}); };

  Query query = Query::procedure(block, L"sp_helprotect");
  query
      .text_argument(
          qualified(text_of(table.Owner), field_text(table.Name), Delimit::when_needed, NameFrom::server),
          declared_name_length)
      .failed_rows(FailedRows::skip);
  if (!read_rows(block, query, {grantee, type, action, column}, take_row)) return std::nullopt;
  return rows;
}

class TableSecurity : public SecurityDialog {
 public:
  TableSecurity(HWND window, TavDialogBlock& state) : SecurityDialog(window, state, IDC_DELETE_PRIVILEGE) {}

  bool open() {
    const WaitCursor waiting;
    list_tables();
    // No box tells of a table list that failed, so the request has to.
    const KeepFirstFailure table_list{block_};
    set_up();
    enable_controls();
    return false;
  }

  bool command(int id, int notification) {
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

 private:
  // Each line carries its record: with periods in names, a text does not tell which table it is.
  void list_tables() {
    state_.TableList = request_tables(block_);
    const ListBox lines = list(IDC_TABLES);
    for (TavTableRecord& table : Elements<TavTableRecord>{state_.TableList.get()}) {
      if (!table.IsSystem) lines.attach(lines.add(table_text(block_, table)), &table);
    }
  }

  TavTableRecord* selected_table() const {
    const ListBox lines = list(IDC_TABLES);
    const std::optional<int> index = lines.selection();
    return index ? lines.attached<TavTableRecord>(*index) : nullptr;
  }

  void enable_controls() const {
    control(IDC_TABLES).enable(state_.SelectedCount > 0);
    for (const int id : {IDC_SELECT_COLUMNS, IDC_UPDATE_COLUMNS}) control(id).enable(state_.CurrentTable);
  }

  void grantees_changed() {
    if (!take_selection()) return;
    if (state_.SelectedCount == 0) list(IDC_TABLES).select(std::nullopt);
    Tav8_LoadPrivileges();
  }

  void table_changed() {
    const bool several = state_.SelectedCount > 1;
    if (!several && selected_table() == state_.CurrentTable) return;
    Tav8_ApplyPrivileges();
    if (several) show_undecided();
    Tav8_LoadPrivileges();
  }

  void privilege_clicked(int id) {
    if (!state_.CurrentTable) return;
    const PrivState state = state_of(click_box(id));
    if (id == IDC_SELECT_PRIVILEGE) Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::select, state);
    if (id == IDC_UPDATE_PRIVILEGE) Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::update, state);
  }

  void edit_columns(ColumnPrivilege privilege) {
    state_.ColumnMode = privilege;
    if (run_dialog(IDD_COLUMN_SECURITY, window(), Tav8_ColumnBoxProc) != TRUE) return;
    box(slot_of(privilege)).check(Tav8_AnyColumnGranted(state_.ColumnPrivs, privilege));
    state_.Dirty = true;
  }

  // Starts anew on the selected table. Of several grantees nothing is read, since they may differ.
  void Tav8_LoadPrivileges() {
    TavTableRecord* table = selected_table();
    const bool is_other_table = std::exchange(state_.CurrentTable, table) != table;
    state_.PrivStates = {};
    state_.ColumnPrivs.clear();
    enable_controls();
    if (!table) return;

    const WaitCursor waiting;
    if (is_other_table && !table->Columns && !request_columns(block_, *table)) show_failure();
    for (const TavColumnRecord& column : Elements<TavColumnRecord>{table->Columns}) {
      state_.ColumnPrivs.push_back({std::wstring{text_of(column.Name)}});
    }
    if (const auto grantees = selected_grantees(); grantees.size() == 1)
      Tav8_ReadPrivileges(grantees[0], *table);
  }

  void Tav8_ReadPrivileges(const Grantee& grantee, const TavTableRecord& table) {
    const DatabaseUser* user = user_of(grantee);
    if (user && grantee.name == text_of(table.Owner)) return show_owner();

    const auto rows = read_protections(block_, table);
    if (!rows) return show_failure();
    state_.PrivStates = fold_protections(*rows, grantee.name, user, state_.ColumnPrivs);
    show(state_.PrivStates);
  }

  // An owner may do everything, without the server having a row that says so.
  void show_owner() {
    clear_outcome(block_);
    Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::select, PrivState::granted);
    Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::update, PrivState::granted);
    for (size_t slot = 0; slot < privilege_slots; ++slot) box(slot).check(true);
  }

  void Tav8_ApplyPrivileges() {
    if (!std::exchange(state_.Dirty, false)) return;
    const WaitCursor waiting;
    apply_to(*state_.CurrentTable);
    if (!succeeded(block_)) show_failure();
  }

  void apply_to(const TavTableRecord& table) const {
    const std::wstring_view owner = text_of(table.Owner);

    // Only its owner can give privileges on a table, but the database owner may act as any user.
    SessionChange acting_as_owner{block_};
    if (text_of(block_.UserName) == database_owner && !is_own_table(block_, table)) {
      acting_as_owner.end_with(L"setuser");
      if (!run_statement(block_, L"setuser " + delimited(owner))) return;
    }
    run(table_changes(qualified(owner, field_text(table.Name), Delimit::when_needed, NameFrom::server),
                      state_.PrivStates, boxes(), state_.ColumnPrivs));
  }
};

}  // namespace

INT_PTR CALLBACK Tav8_SecurityBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<TableSecurity>(window, message, wparam, lparam);
}

void run_table_security(TransactionBlock& block) {
  run_dialog(IDD_TABLE_SECURITY, block.Arg2.as<HWND__>(), Tav8_SecurityBoxProc, &block);
}

}  // namespace tav
