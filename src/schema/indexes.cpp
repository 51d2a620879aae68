#include "schema/indexes.h"

#include "command/session.h"
#include "host/list.h"
#include "host/outcome.h"
#include "schema/key_parts.h"
#include "schema/keys.h"
#include "schema/product_procs.h"

namespace tav {
namespace {

struct Index {
  std::wstring name;
  bool is_unique;
  bool is_clustered;
  bool is_ascending = true;
  bool is_constraint = false;
  bool is_primary_key = false;
  std::vector<std::wstring> columns{};
};

using Indexes = std::vector<Index>;

// 0 when the host's record of the table has no such column.
int32_t Sys2_FindColumnOrdinal(const TavTableRecord& table, std::wstring_view name) {
  for (const TavColumnRecord& column : Elements<TavColumnRecord>{table.Columns}) {
    if (equals_ignoring_case(text_of(column.Name), name)) return column.Position;
  }
  return 0;
}

void fill_record(TransactionBlock& block, const TavTableRecord& table, const Index& index,
                 TavIndexRecord& record) {
  copy_text(record.Name, index.name);
  record.Unique = index.is_unique;
  record.Clustered = index.is_clustered;
  record.Ascending = index.is_ascending;
  record.IsConstraintIndex = index.is_constraint;
  record.PrimaryKeyMark = index.is_primary_key ? L'Y' : L'\0';
  for (const std::wstring& column : index.columns | std::views::take(max_key_columns)) {
    if (block.ExtendedMode) record.KeyColumnNames[record.KeyCount] = pool_text(block.Pool, column);
    record.KeyColumns[record.KeyCount++] = Sys2_FindColumnOrdinal(table, column);
  }
}

void hand_over(TransactionBlock& block, TavTableRecord& table, const Indexes& indexes) {
  if (indexes.empty()) return;
  HostList<TavIndexRecord> records{block.Pool};
  for (const Index& index : indexes) fill_record(block, table, index, records.append());
  table.IndexCount = records.count();
  block.Result = records.hand_over();
}

// A row for each index.
Indexes Sys2_GetIndexListProc(TransactionBlock& block, const TavTableRecord& table) {
  constexpr size_t argument_length = 64;
  constexpr CS_INT constraint_bit = 0x2;     // of sysindexes.status2
  constexpr CS_INT primary_key_bit = 0x800;  // of sysindexes.status

  Indexes indexes;
  NameColumn name{1};
  KeyParts key = index_key_parts(block);
  SmallIntColumn unique{19}, clustered{20}, status{21};
  IntColumn status2{22};
  Query::procedure(block, name_of(ProductProc::indexes))
      .text_argument(format_text(L"%s.%s", {text_of(table.Owner), field_text(table.Name)}), argument_length)
      .messages(Messages::unless_cut)
      .for_each_row(key.with({name, unique, clustered, status, status2}), [&] {
        Index index{name.wide(max_name_length), unique.value() != 0, clustered.value() != 0};
        index.is_constraint = (status2.value() & constraint_bit) != 0;
        index.is_primary_key = index.is_constraint && (status.value() & primary_key_bit) != 0;
        for (const NameColumn& column : key.used()) index.columns.push_back(column.wide(max_name_length));
        indexes.push_back(std::move(index));
      });
  return indexes;
}

// A row for each column of each index, and one without an index name for the table itself.
Indexes read_statistics(TransactionBlock& block, const TavTableRecord& table) {
  constexpr size_t argument_length = 180;
  constexpr CS_SMALLINT clustered_type = 1;
  const RaisedIsolation isolation{block};
  if (!isolation) return {};

  Indexes indexes;
  std::string previous_name;
  SmallIntColumn non_unique{4}, type{7};
  NameColumn name{6}, column{9};
  TextColumn<2> collation{10};
  const QueryOutcome outcome =
      Query::procedure(block, L"sp_statistics")
          .text_argument(field_text(table.Name), argument_length)
          .text_or_null_argument(text_of(table.Owner), argument_length)
          .failed_rows(FailedRows::take_if_cut)
          .messages(Messages::unless_cut)
          .for_each_row({non_unique, name, type, column, collation}, [&] {
            if (name.narrow().empty()) return;
            if (name.narrow() != previous_name) {
              previous_name = name.narrow();
              indexes.push_back({name.wide(max_name_length), non_unique.value() == 0,
                                 type.value() == clustered_type, !collation.narrow().starts_with('D')});
            }
            indexes.back().columns.push_back(column.wide(max_name_length));
          });
  if (outcome.broke_off && !indexes.empty()) indexes.pop_back();
  return indexes;
}

Indexes Sys2_GetIndexListStatistics(TransactionBlock& block, const TavTableRecord& table) {
  DatabaseSwitch visit{block, L""};
  if (is_temporary(field_text(table.Name)) && !visit.to(L"tempdb")) return {};

  Indexes indexes = read_statistics(block, table);
  if (indexes.empty()) return indexes;

  // The indexes that were read are handed over also after a failure, and so is the mark of the primary key.
  const KeepFirstFailure earlier{block};
  const std::wstring key_name =
      Sys2_GetPrimaryKeyIndexName(block, text_of(table.Owner), field_text(table.Name));
  const auto key = std::ranges::find(indexes, key_name, &Index::name);
  if (key != indexes.end()) key->is_constraint = key->is_primary_key = true;
  return indexes;
}

}  // namespace

// The host reads Arg5 after this request.
void Sys2_GetIndexList(TransactionBlock& block) {
  auto* table = block.Arg2.as<TavTableRecord>();
  if (!table || block.Connect->ComponentServer) return;

  const bool by_procedure =
      is_installed(block, ProductProc::indexes) && !is_temporary(field_text(table->Name));
  hand_over(block, *table,
            by_procedure ? Sys2_GetIndexListProc(block, *table) : Sys2_GetIndexListStatistics(block, *table));
  if (block.Result || !by_procedure) block.Arg5 = 1;
}

}  // namespace tav
