/*
 * Writes the statements that create, extend and drop a table, and the one that drops a trigger.
 * Creating and extending share column_clause, which puts a column's name, type, default and
 * nullability in order; they differ in where the type comes from and in what is written when it
 * has no text. Creating also writes types back into the host's records, which is why it opens its
 * script itself in place of leaving that to hand_over.
 */
#include "ddl/tables.h"

#include "command/connect_info.h"
#include "ddl/hand_over.h"
#include "ddl/names.h"
#include "exec/datatypes.h"
#include "host/list.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

// The other identity types have the word in their names.
const wchar_t* null_or_identity(const TavColumnRecord& column, TypeId type) {
  // Here the word takes the place of the nullability, and NullFlag is not looked at.
  if (type == TypeId::NumericIdentity) return L" identity";
  // Spelled out either way, since what a server assumes for a silent column depends on a database
  // option. Every flag but the forbidding one gives null.
  return column.NullFlag == Nulls::forbidden ? L" not null" : L" null";
}

// A column qty of type int with default 0 that forbids nulls becomes "qty int default 0 not null".
// The default is copied as it stands, so it must already be valid SQL. For a type without a text,
// unknown_type is written in its place.
std::wstring column_clause(TransactionBlock& block, const TavColumnRecord& column, TypeId type,
                           std::wstring_view unknown_type) {
  const std::wstring type_name = type_text(block, type, column.Length, column.Scale);
  std::wstring clause = column_name(block, column) + L' ';
  clause += type_name.empty() ? unknown_type : type_name;
  if (column.Default) clause.append(L" default ").append(column.Default);
  return clause + null_or_identity(column, type);
}

}  // namespace

void Sys2_GenCreateTable(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  if (!table || !require(block, table->Columns, L"the table's columns")) return;

  const Elements<TavColumnRecord> columns{table->Columns};
  // Host types count only while there is no connection handle and the block does not ask to skip
  // the mapping; otherwise the record's own TypeId holds.
  const bool maps_host_types = !block.ConnectionHandle && !block.SkipHostTypeMapping;
  const auto type_of = [&](const TavColumnRecord& column) {
    return maps_host_types ? type_info(block, column.HostType).TypeId : column.TypeId;
  };
  Statement create;
  create << L"create table " << table_name(block, *table) << L" " << break_point << L"(";
  write_list(create, columns, L", ",
             [&](const auto& column) { return column_clause(block, column, type_of(column), L"?????"); });
  // Leaves before a script is opened or a record changed if a name was missing.
  if (!succeeded(block)) return;

  // The records take the types that the script names, unless the host gives no writer to take the script.
  Script script{block, columns.count() + statement_lines};
  if (!script.is_open()) return;
  if (maps_host_types) {
    // type_of reads HostType and not the field written here, so it gives the same types that the
    // statement already names.
    for (TavColumnRecord& column : columns) column.TypeId = type_of(column);
  }
  script.hand_over(create << L")");
}

void Sys2_GenAddColumns(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  if (!table || !require(block, table->Columns, L"the table's columns")) return;

  const Elements<TavColumnRecord> columns{table->Columns};
  Statement alter;
  alter << L"alter table " << table_name(block, *table) << L"  add " << break_point;
  // The types are taken from the records as they are, with no mapping from host types.
  write_list(alter, columns, L",",
             [&](const auto& column) { return column_clause(block, column, column.TypeId, L""); });
  hand_over(block, columns.count() + statement_lines, alter);
}

void Sys2_GenDropTable(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  if (!table) return;

  Statement drop;
  drop << (table->IsView ? L"drop view " : L"drop table ") << table_name(block, *table);
  hand_over(block, statement_lines, drop);
}

void Sys2_GenDropTrigger(TransactionBlock& block) {
  const auto* trigger = block.Arg2.as<TavObjectDesc>();
  // The record is tested before its name is read, so a missing trigger and a nameless one end in
  // the same failure.
  if (!require(block, trigger && trigger->Name[0], L"a trigger")) return;

  // A trigger's owner is that of its parent; without a parent the name goes out unqualified.
  const std::wstring_view owner = text_of(trigger->Parent ? trigger->Parent->Owner : nullptr);
  Statement drop;
  drop << L"drop trigger " << qualified(owner, field_text(trigger->Name), delimiting_of(block));
  hand_over(block, statement_lines, drop);
}

}  // namespace tav
