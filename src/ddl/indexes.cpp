/*
 * Builds a single create or drop statement from the first index record of the request's table.
 * Both generators find the record the same way and put the names into the statement as they go,
 * then hand it over with the number of lines to expect.
 */
#include "ddl/indexes.h"

#include "ddl/hand_over.h"
#include "ddl/names.h"
#include "host/list.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

const TavIndexRecord* first_index(const TavTableRecord* table) {
  return table ? Elements<TavIndexRecord>{table->Indexes}.first() : nullptr;
}

std::wstring index_name(TransactionBlock& block, const TavIndexRecord& index) {
  return bare_name(block, field_text(index.Name), L"an index name");
}

}  // namespace

void Sys2_GenCreateIndex(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  const TavIndexRecord* index = first_index(table);
  // Without an index, or with one that belongs to a constraint, the request ends with no complaint
  // about it; a missing column list is a failure.
  if (!index || index->IsConstraintIndex || !require(block, table->Columns, L"the index's columns")) return;

  const Elements<TavColumnRecord> columns{table->Columns};
  Statement create;
  create << L"create " << (index->Unique ? L"unique " : L"")
         << (index->Clustered ? L"clustered " : L"nonclustered ") << L"index " << index_name(block, *index)
         << break_point << L" on " << table_name(block, *table) << L" " << break_point << L"(";
  write_list(create, columns, L", ", [&](const auto& column) { return column_name(block, column) + L' '; });
  // The closing bracket is added last. Three columns make 3 + 10 = 13 expected lines.
  hand_over(block, columns.count() + statement_lines, create << L")");
}

void Sys2_GenDropIndex(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  const TavIndexRecord* index = first_index(table);
  if (!table || !require(block, index, L"an index")) return;

  Statement drop;
  // The empty owner leaves the form table.index, such as orders.ix_date.
  drop << L"drop index " << table_name(block, {}, field_text(table->Name)) << L"."
       << index_name(block, *index);
  hand_over(block, statement_lines, drop);
}

}  // namespace tav
