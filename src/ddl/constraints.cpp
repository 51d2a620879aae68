/*
 * Builds the parts that key statements share. For an add, begin_add_constraint opens the statement
 * and write_key_columns later supplies the column names; drop_constraint writes a whole statement
 * by itself.
 */
#include "ddl/constraints.h"

#include <vector>

#include "ddl/names.h"
#include "host/list.h"
#include "host/outcome.h"

namespace tav {
namespace {

constexpr int32_t add_lines = 5;  // beyond one for each column
constexpr int32_t drop_lines = 3;

std::wstring constraint_name(TransactionBlock& block, const Constraint& key) {
  return script_name(block, key.name, L"a key name");
}

std::span<const int32_t> positions_of(TransactionBlock& block, const Constraint& key) {
  // A negative count turns into a huge unsigned one, so the single upper bound refuses it as well.
  // The span points into `key`.
  const auto count = static_cast<size_t>(key.column_count);
  if (!require(block, count <= max_key_columns, L"a valid number of key columns")) return {};
  return {key.positions, count};
}

}  // namespace

Draft begin_add_constraint(TransactionBlock& block, const Constraint& key) {
  if (!require(block, key.table, L"the key's table")) return {};

  // A key of three columns asks for 8 lines.
  Draft add{std::ssize(positions_of(block, key)) + add_lines};
  add.statement << L"alter table " << table_name(block, *key.table) << L" " << break_point
                << L"add constraint " << constraint_name(block, key);
  return add;
}

void write_key_columns(TransactionBlock& block, Statement& statement, const Constraint& key) {
  // Silent, because begin_add_constraint has already failed the request for a missing table.
  if (!key.table) return;

  const std::vector<TavColumnRecord*> columns = Elements<TavColumnRecord>{key.table->Columns}.addresses();
  write_list(statement, positions_of(block, key), L", ", [&](int32_t position) {
    // Positions count from 1, so 1 is columns[0] and 0 is refused.
    if (!require(block, position >= 1 && position <= std::ssize(columns), L"key columns that the table has"))
      return std::wstring{};
    return column_name(block, *columns[static_cast<size_t>(position - 1)]);
  });
}

Draft drop_constraint(TransactionBlock& block, const Constraint& key, std::wstring_view implied_owner) {
  if (!require(block, key.table, L"the key's table")) return {};

  const std::wstring_view owner = text_of(key.table->Owner);
  // An owner equal to `implied_owner` is passed on as empty text.
  Draft drop{drop_lines};
  drop.statement << L"alter table "
                 << table_name(block, owner == implied_owner ? L"" : owner, field_text(key.table->Name))
                 << break_point << L" drop constraint " << constraint_name(block, key);
  return drop;
}

}  // namespace tav
