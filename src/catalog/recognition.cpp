#include "catalog/recognition.h"

#include <algorithm>

#include "catalog/tables.h"
#include "command/connect_info.h"
#include "host/text.h"

namespace tav {
namespace {

const CatalogTable* find_table(std::wstring_view owner, std::wstring_view name) {
  const auto found = std::ranges::find(catalog_tables, name, &CatalogTable::name);
  return owner == default_catalog_owner && found != catalog_tables.end() ? *found : nullptr;
}

}  // namespace

bool is_catalog_table(std::wstring_view owner, std::wstring_view table) {
  return find_table(owner, table) != nullptr;
}

bool is_catalog_column(std::wstring_view owner, std::wstring_view table, std::wstring_view column) {
  const CatalogTable* found = find_table(owner, table);
  return found && std::ranges::count(found->columns, column, &CatalogColumn::name) > 0;
}

void Sys2_IsCatalogTable(TransactionBlock& block) {
  block.Result = is_catalog_table(text_of(block.OwnerName), text_of(block.Arg2.text()));
}

void Sys2_IsCatalogColumn(TransactionBlock& block) {
  block.Result =
      is_catalog_column(text_of(block.OwnerName), text_of(block.SqlText), text_of(block.Arg2.text()));
}

}  // namespace tav
