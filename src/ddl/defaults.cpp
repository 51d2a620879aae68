/*
 * Answers two requests of the host: the keywords it can offer as column defaults, and a script
 * that replaces the default of each column in a table.
 */
#include "ddl/defaults.h"

#include <optional>
#include <vector>

#include "ddl/hand_over.h"
#include "ddl/names.h"
#include "host/list.h"

namespace tav {
namespace {

constexpr std::wstring_view default_keywords[] = {L"user", L"null", L""};

constexpr int32_t lines_per_default = 3;
constexpr int32_t spare_lines = 5;

}  // namespace

// Without a list the host offers no keywords, which is no failure of the request.
void Sys2_ListDefaultKeywords(TransactionBlock& block) {
  std::optional<HostList<wchar_t>> list = HostList<wchar_t>::if_created(block.Pool, block.AllocFlags);
  if (!list) return;
  for (const std::wstring_view keyword : default_keywords) {
    // The size is in bytes and includes the terminating null, so "user" takes five characters and
    // the empty keyword one.
    keyword.copy(&list->append((keyword.size() + 1) * sizeof(wchar_t)), keyword.size());
  }
  block.Result = list->hand_over();
}

void Sys2_GenChangeDefaults(TransactionBlock& block) {
  const TavTableRecord* table = requested_table(block);
  if (!table) return;

  const Elements<TavColumnRecord> columns{table->Columns};
  std::vector<Statement> changes;
  // Every column gets a statement, and one without a default is set to null explicitly.
  for (const TavColumnRecord& column : columns) {
    changes.emplace_back() << L"alter table " << table_name(block, *table) << L" " << break_point
                           << L" replace " << column_name(block, column) << break_point << L" default "
                           << (column.Default ? column.Default : L"null") << L" ";
  }
  // Four columns ask for 3 * 4 + 5 = 17 lines.
  hand_over(block, lines_per_default * columns.count() + spare_lines, changes, Between::continued);
}

}  // namespace tav
