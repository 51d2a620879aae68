#include "catalog/creation.h"

#include <optional>
#include <vector>

#include "catalog/default_rows.h"
#include "catalog/tables.h"
#include "command/non_select.h"
#include "command/query.h"
#include "host/outcome.h"

namespace tav {
namespace {

using Tables = std::vector<const CatalogTable*>;

std::wstring probe_statement(const TransactionBlock& block) {
  std::wstring ids;
  for (const CatalogTable* table : catalog_tables) {
    const std::wstring name = owner_qualifier(block) + L'.' + identifier(table->name, delimiting_of(block));
    ids += (ids.empty() ? L"object_id(" : L", object_id(") + literal(name) + L')';
  }
  return L"select " + ids;
}

// Nothing after a failure, which is in the block.
std::optional<Tables> find_missing_tables(TransactionBlock& block) {
  std::array<IntColumn, catalog_tables.size()> ids{1, 2, 3, 4, 5};
  const QueryOutcome probe = Query::language(block, probe_statement(block))
                                 .other_results(OtherResults::discard)
                                 .read_last_row({ids.begin(), ids.end()});
  if (!probe.succeeded) return std::nullopt;
  if (probe.row_results == 0) {
    report_failure(block);
    return std::nullopt;
  }

  Tables missing;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i].value() == 0) missing.push_back(catalog_tables[i]);
  }
  return missing;
}

std::wstring column_definitions(const CatalogTable& table) {
  std::wstring text;
  for (const auto& [name, type, nulls] : table.columns) {
    if (!text.empty()) text += L", ";
    text += format_text(L"%s %s %s", {name, type, nulls == Nulls::allowed ? L"null" : L"not null"});
  }
  return text;
}

std::vector<std::wstring> creation_statements(const TransactionBlock& block, const CatalogTable& table) {
  const std::wstring name = catalog_name(block, table);
  std::vector<std::wstring> statements = {
      format_text(L"create table %s (%s)", {name, column_definitions(table)}),
      format_text(L"create %s index %s_idx on %s (%s)",
                  {table.clustered ? L"unique clustered" : L"unique", table.name, name, table.key}),
  };
  for (const std::wstring& values : default_rows(table))
    statements.push_back(format_text(L"insert into %s values (%s)", {name, values}));
  statements.push_back(format_text(L"grant select, update, insert, delete on %s to public", {name}));
  return statements;
}

}  // namespace

void Sys2_CreateExtCatalog(TransactionBlock& block) {
  const std::optional<Tables> missing = find_missing_tables(block);
  if (!missing) return;
  clear_outcome(block);

  if (block.NoCatalogCreate) {
    if (!missing->empty()) block.CatalogUnavailable = true;
    return;
  }
  for (const CatalogTable* table : *missing) {
    for (const std::wstring& statement : creation_statements(block, *table)) {
      if (!Sys2_NonSelEx(block, statement)) return;
    }
  }
}

}  // namespace tav
