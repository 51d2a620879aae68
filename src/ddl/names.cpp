/*
 * Checks and quotes the names for the generators. The helpers for records unwrap the fields and
 * pass them on to those for plain text, where an empty name is reported and the rest is quoted.
 */
#include "ddl/names.h"

#include "command/connect_info.h"
#include "host/outcome.h"
#include "host/text.h"
#include "sql/quoting.h"

namespace tav {

std::wstring script_name(TransactionBlock& block, std::wstring_view name, const wchar_t* what) {
  // The answer is ignored on purpose: the failure stays in the block, and the caller still gets a
  // text to build on.
  require(block, !name.empty(), what);
  return identifier(name, delimiting_of(block));
}

std::wstring bare_name(TransactionBlock& block, std::wstring_view name, const wchar_t* what) {
  require(block, !name.empty(), what);
  return identifier(name);
}

std::wstring table_name(TransactionBlock& block, std::wstring_view owner, std::wstring_view table) {
  // Only the table is required; an empty owner is no failure.
  require(block, !table.empty(), L"a table name");
  return qualified(owner, table, delimiting_of(block));
}

std::wstring table_name(TransactionBlock& block, const TavTableRecord& table) {
  return table_name(block, text_of(table.Owner), field_text(table.Name));
}

std::wstring column_name(TransactionBlock& block, const TavColumnRecord& column) {
  return script_name(block, text_of(column.Name), L"a column name");
}

}  // namespace tav
