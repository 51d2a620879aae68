#include "admin/maintenance/database_maintenance.h"

#include "command/non_select.h"
#include "command/session.h"
#include "host/text.h"
#include "res/dialogs.h"
#include "schema/databases.h"

namespace tav {

bool DatabaseMaintenance::command(int id, int notification) {
  if (id == IDC_DATABASES && notification == LBN_SELCHANGE) choose_database();
  if (id == IDCANCEL) finish();
  return id == IDC_DATABASES || id == IDCANCEL;
}

void DatabaseMaintenance::Tav7_FillDatabaseList() {
  clear_outcome(block_);
  if (!require(block_, block_.Connect, L"a connection")) return show_failure();
  const std::vector<std::wstring> names = database_names(block_);
  if (!succeeded(block_)) return show_failure();
  list(IDC_DATABASES).fill(names);
}

bool DatabaseMaintenance::switch_database(AfterFailure after_failure) {
  const ListBox databases = list(IDC_DATABASES);
  const std::optional<std::wstring> chosen = databases.selected_text();
  if (!chosen) return false;

  clear_outcome(block_);
  if (takes_use_statement() && !enter(*chosen)) {
    show_failure();
    if (after_failure == AfterFailure::show_previous)
      databases.select(databases.find_exactly(state_.Database));
    return false;
  }
  state_.Database = *chosen;
  return true;
}

bool DatabaseMaintenance::enter(std::wstring_view database) {
  const Execution execution = execute(block_, use_statement(database, L" ", NameFrom::server));
  if (execution != Execution::succeeded) fail_where_not_entered(block_, database);
  // The server may have switched all the same.
  if (execution == Execution::broken && !state_.Database.empty())
    restore_session(block_, use_statement(state_.Database, L" ", NameFrom::server));
  return execution == Execution::succeeded;
}

void DatabaseMaintenance::finish() {
  const std::wstring home = profile_use_statement(block_);
  if (takes_use_statement() && !home.empty()) restore_session(block_, home);
  end(FALSE);
}

}  // namespace tav
