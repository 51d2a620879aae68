/*
 * Writes calls of sp_rename, with the old name from the record as the first argument and the new
 * name as the second. A table takes one statement, while columns take one each, gathered in a list
 * and handed over together.
 */
#include "ddl/renames.h"

#include <vector>

#include "ddl/hand_over.h"
#include "ddl/names.h"
#include "host/list.h"
#include "host/outcome.h"
#include "host/text.h"
#include "sql/quoting.h"

namespace tav {
namespace {

// sp_rename splits its argument at full stops, so a bare one in a name would lead it to another object.
std::wstring column_literal(std::wstring_view table, std::wstring_view column) {
  // For table orders and column unit.price the plain form would read as three parts,
  // orders.unit.price, so the qualified form is chosen. Table orders with column price has no full
  // stop inside a name and takes the plain one.
  const bool has_full_stop = table.find(L'.') != table.npos || column.find(L'.') != column.npos;
  return has_full_stop ? literal(qualified(table, column)) : object_literal(table, column);
}

}  // namespace

void Sys2_GenRenameTable(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  if (!table) return;

  Statement rename;
  rename << L"execute sp_rename " << script_name(block, text_of(table->StoredName), L"the table's old name")
         << L", " << bare_name(block, field_text(table->Name), L"a table name");
  hand_over(block, statement_lines, rename);
}

void Sys2_GenRenameColumns(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  // Name is an array within the record, so its first character tells whether it is filled.
  if (!table || !require(block, table->Name[0], L"a table name")) return;

  const Elements<TavColumnRecord> columns{table->Columns};
  std::vector<Statement> renames;
  for (const TavColumnRecord& column : columns) {
    const std::wstring_view old_name = text_of(column.PreviousName);
    // Nothing has been handed over yet, so one column without an old name stops the renaming of
    // all. A missing new name is noted in the block while the loop goes on.
    if (!require(block, !old_name.empty(), L"the column's old name")) return;
    renames.emplace_back() << L"execute sp_rename " << column_literal(field_text(table->Name), old_name)
                           << L" , " << bare_name(block, text_of(column.Name), L"a column name");
  }
  hand_over(block, columns.count() + statement_lines, renames, Between::restarted);
}

}  // namespace tav
