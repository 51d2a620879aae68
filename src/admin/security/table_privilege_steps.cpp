// How Table Security loads a grantee's privileges on the selected table, and applies what was changed.
#include <optional>
#include <utility>

#include "admin/security/table_security_dialog.h"
#include "command/session.h"
#include "host/list.h"
#include "host/text.h"
#include "sql/quoting.h"

namespace tav {
namespace {

// How statements and the server's procedures are told the table.
std::wstring statement_name(const WholeTable& table) {
  return qualified(table.owner, table.name, Delimit::when_needed, NameFrom::server);
}

// None after a failure, which is in the block.
std::optional<std::vector<ProtectionRow>> read_protections(TransactionBlock& block, const WholeTable& table) {
  constexpr size_t declared_name_length = 61;
  std::vector<ProtectionRow> rows;
  WholeNameColumn grantee{2}, column{6};
  TextColumn<31> type{3}, action{4};
  const auto take_row = [&] { rows.push_back({grantee.wide(), type.wide(), action.wide(), column.wide()}); };

  Query query = Query::procedure(block, L"sp_helprotect");
  query.text_argument(statement_name(table), declared_name_length);
  query.failed_rows(FailedRows::skip);
  if (!read_rows(block, query, {grantee, type, action, column}, take_row)) return std::nullopt;
  return rows;
}

}  // namespace

void TableSecurity::Tav8_LoadPrivileges() {
  TavTableRecord* table = selected_table();
  const bool is_other_table = std::exchange(state_.CurrentTable, table) != table;
  state_.PrivStates = {};
  state_.ColumnPrivs.clear();
  enable_controls();
  if (!table) return;

  const WaitCursor waiting;
  if (is_other_table) {
    if (!table->Columns && !request_columns(block_, *table)) show_failure();
    const KeepFirstFailure of_columns{block_};
    state_.CurrentNames = read_whole_names(block_, *table);
    if (!succeeded(block_)) show_failure();
  }
  if (!state_.CurrentNames) return show_unread();
  for (const std::wstring& column : state_.CurrentNames->columns) state_.ColumnPrivs.push_back({column});
  if (const auto grantees = selected_grantees(); grantees.size() == 1) Tav8_ReadPrivileges(grantees[0]);
}

void TableSecurity::Tav8_ReadPrivileges(const Grantee& grantee) {
  const WholeTable& table = *state_.CurrentNames;
  const DatabaseUser* user = user_of(grantee);
  if (user && grantee.name == table.owner) return show_owner();

  const auto rows = read_protections(block_, table);
  if (!rows) {
    show_failure();
    return show_unread();
  }
  state_.PrivStates = fold_protections(*rows, grantee.name, user, state_.ColumnPrivs);
  show(state_.PrivStates);
}

void TableSecurity::show_owner() {
  clear_outcome(block_);
  Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::select, PrivState::granted);
  Tav8_SetAllColumns(state_.ColumnPrivs, ColumnPrivilege::update, PrivState::granted);
  for (size_t slot = 0; slot < privilege_slots; ++slot) box(slot).check(true);
}

void TableSecurity::show_unread() {
  state_.PrivStates.fill(PrivState::unread);
  show_undecided();
}

void TableSecurity::Tav8_ApplyPrivileges() {
  if (!std::exchange(state_.Dirty, false) || !state_.CurrentNames) return;
  const WaitCursor waiting;
  apply_to_current_table();
  if (!succeeded(block_)) show_failure();
}

void TableSecurity::apply_to_current_table() const {
  const WholeTable& table = *state_.CurrentNames;

  // Only its owner can give privileges on a table, but the database owner may act as any user.
  SessionChange acting_as_owner{block_};
  if (current_user(block_) == database_owner && table.owner != database_owner) {
    acting_as_owner.end_with(L"setuser");
    if (!run_statement(block_, L"setuser " + delimited(table.owner))) return;
  }
  run(table_changes(statement_name(table), state_.PrivStates, boxes(), state_.ColumnPrivs));
}

}  // namespace tav
