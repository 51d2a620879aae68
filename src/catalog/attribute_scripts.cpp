#include "catalog/attribute_scripts.h"

#include "catalog/column_row.h"
#include "catalog/existence.h"
#include "catalog/row_values.h"
#include "catalog/table_row.h"
#include "catalog/tables.h"
#include "host/list.h"
#include "host/outcome.h"

namespace tav {
namespace {

constexpr int32_t lines_of_a_table_save = 90;
constexpr int32_t lines_of_a_delete = 30;

// In Arg6, the host's word that the table has no rows yet.
constexpr int32_t inserts_only = 42;

// A catalog table whose rows belong to a table, and the system table that knows the ids of those that exist.
struct RowsOfTables {
  const CatalogTable& catalog;
  std::wstring_view name_column, owner_column, id_column;
  std::wstring_view system_table, system_column;
};

constexpr RowsOfTables rows_of_tables[] = {
    {zncattbl, L"znt_tnam", L"znt_ownr", L"znt_tid", L"sysobjects", L"name"},
    {zncatcol, L"znc_tnam", L"znc_ownr", L"znc_tid", L"syscolumns", L"colid"},
};

}  // namespace

void Sys2_WriteExtAttrs(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  if (!table) return;
  const bool may_have_rows = block.Arg6 != inserts_only;

  // Each statement of a save, and the opened script itself, begins a restarted buffer.
  Script script{block, lines_of_a_table_save};
  script.restart();
  if (!script.is_open() || is_temporary(field_text(table->Name)) ||
      !require(block, table->Owner, L"the table's owner"))
    return;

  const bool table_has_row = may_have_rows && Sys2_TableExtAttrsExist(block, *table);
  if (!succeeded(block)) return;
  script.restart();
  if (!script.hand_over(table_has_row ? Sys2_UpdateTableExtAttrs(block, *table)
                                      : Sys2_InsertTableExtAttrs(block, *table)))
    return;

  for (const TavColumnRecord& column : Elements<TavColumnRecord>{table->Columns}) {
    const bool has_row = may_have_rows && Sys2_ColumnExtAttrsExist(block, *table, column);
    // This also meets a failure of the previous column's statement.
    if (!succeeded(block) || !require(block, column.Name, L"the name of each column")) return;
    script.restart();
    script.hand_over(has_row ? Sys2_UpdateColumnExtAttrs(block, *table, column)
                             : Sys2_InsertColumnExtAttrs(block, *table, column));
  }
}

void Sys2_DeleteExtAttrs(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  if (!table || !require(block, table->Owner, L"the table's owner")) return;

  Script script{block, lines_of_a_delete};
  for (const RowsOfTables& rows : rows_of_tables) {
    Statement statement;
    statement << L"delete from " << catalog_name(block, rows.catalog) << L" " << break_point;
    statement << L" where " << rows.name_column << L" = (" << table_name_value(*table) << L") ";
    statement << L" AND " << rows.owner_column << L" = (" << text_value(table->Owner) << L") ";
    script.restart();
    script.hand_over(statement);
  }
}

void Sys2_PurgeExtAttrs(TransactionBlock& block) {
  Script script{block, lines_of_a_delete};
  for (const RowsOfTables& rows : rows_of_tables) {
    const std::wstring catalog = catalog_name(block, rows.catalog);
    Statement statement;
    statement << L"delete from " << catalog << L" " << break_point << L" where not exists " << break_point;
    statement << L"(select " << rows.system_column << L" from " << rows.system_table << L" " << break_point;
    statement << L"where " << catalog << L"." << rows.id_column << L" =   " << rows.system_table << L".id) ";
    // The first statement begins where the host's writer is opened.
    if (&rows != &rows_of_tables[0]) script.restart();
    script.hand_over(statement);
  }
}

}  // namespace tav
