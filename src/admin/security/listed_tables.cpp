#include "admin/security/listed_tables.h"

#include <utility>

#include "host/borrowed.h"
#include "host/entry.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

// The request and its arguments are put back afterwards: the host reads the one, and both requests leave the
// others pointing into their records.
ZnList* request_list(TransactionBlock& block, Request code, TavTableRecord* table = nullptr) {
  std::wstring text = table ? table_text(block, *table) : L"";
  const Borrowed request{block.RequestCode, code};
  const Borrowed sql{block.SqlText, text.data()};
  const Borrowed owner{block.OwnerName, table ? table->Owner : nullptr};
  const Borrowed record{block.Arg2, table};
  const Borrowed with_attributes{block.Arg1, false};

  ZN_DB_Rout(&block);
  return std::exchange(block.Result, 0).as<ZnList>();
}

}  // namespace

OwnedTables request_tables(TransactionBlock& block) {
  OwnedTables tables{request_list(block, DBI_LIST_TABLES), TableListDeleter{block.Pool}};
  if (!succeeded(block)) tables.reset();
  return tables;
}

bool request_columns(TransactionBlock& block, TavTableRecord& table) {
  ZnList* columns = request_list(block, DBI_LIST_COLUMNS, &table);
  if (succeeded(block)) {
    table.Columns = columns;
  } else if (columns) {
    // Those that came before the failure would pass for the whole table.
    const Borrowed incomplete{block.ColumnList, columns};
    ZnShrColumnListFree(&block);
  }
  return succeeded(block);
}

bool is_own_table(const TransactionBlock& block, const TavTableRecord& table) {
  return text_of(table.Owner) == text_of(block.UserName);
}

std::wstring full_name(const TavTableRecord& table) {
  return std::wstring{text_of(table.Owner)}.append(L".").append(field_text(table.Name));
}

std::wstring table_text(const TransactionBlock& block, const TavTableRecord& table) {
  return is_own_table(block, table) ? std::wstring{field_text(table.Name)} : full_name(table);
}

}  // namespace tav
