#include "catalog/named_attributes.h"

#include <vector>

#include "catalog/tables.h"
#include "command/query.h"
#include "host/catalog_attr.h"
#include "host/pool.h"

namespace tav {
namespace {

struct AttributeKind {
  const CatalogTable& table;
  std::wstring_view items;  // every column of the table, in the order of a Row
  std::wstring_view ordering{};
  bool unique_names = true;
};

constexpr AttributeKind formats{zncatfmt, L"znf_name, znf_frmt, znf_type, znf_cntr"};
constexpr AttributeKind validation_rules{zncatvld, L"znv_name, znv_vald, znv_type, znv_cntr, znv_msg"};
constexpr AttributeKind edit_styles{
    .table = zncatedt,
    .items = L"zne_name, zne_edit, zne_type, zne_cntr, zne_work, zne_seqn, zne_flag",
    .ordering = L" order by zne_name, zne_seqn",
    .unique_names = false,
};

struct Row {
  std::wstring name, text;
  int32_t type;
  uint32_t counter;
  std::wstring extra;
  int16_t sequence;
  int32_t flag;
};

QueryOutcome read_rows(TransactionBlock& block, const AttributeKind& kind, std::vector<Row>& rows) {
  TextColumn<130> name{1};
  TextColumn<255> text{2}, extra{5};
  SmallIntColumn type{3}, sequence{6};
  IntColumn counter{4}, flag{7};

  // An item that this kind lacks is not bound, and reads as NULL.
  Query::Columns columns = {name, text, type, counter, extra, sequence, flag};
  columns.erase(columns.begin() + std::ssize(kind.table.columns), columns.end());

  return Query::language(block, format_text(L"select %s from %s%s",
                                            {kind.items, catalog_name(block, kind.table), kind.ordering}))
      .failed_rows(FailedRows::skip)
      .status(Status::discard)
      .trailing_blanks(TavStringConverter::TrailingBlanks::dropped)
      .for_each_row(columns, [&] {
        rows.push_back({name.wide(), text.narrow().starts_with(' ') ? L"" : text.wide(), type.value(),
                        static_cast<uint32_t>(counter.value()), extra.wide(), sequence.value(),
                        flag.value()});
      });
}

const wchar_t* WINAPI Sys2_ListElementKey(const void* element) {
  return static_cast<const TavCatalogAttr*>(element)->Name;
}

ZnKeyedTable* new_collection(ZnPool* pool, const AttributeKind& kind) {
  constexpr int32_t keyed_by_text = 0x103;
  ZnKeyedTable* collection =
      ZnShrTableCreate(keyed_by_text, Sys2_ListElementKey, kind.unique_names, 0, pool, 0);
  if (!collection) throw std::bad_alloc{};
  return collection;
}

void insert(ZnKeyedTable* collection, ZnPool* pool, const Row& row) {
  const auto owned = [&](std::wstring_view text) { return PoolPtr<wchar_t>{pool_text(pool, text), {pool}}; };
  PoolPtr<wchar_t> name = owned(row.name), text = owned(row.text), extra = owned(row.extra);
  PoolPtr<TavCatalogAttr> record = pool_new<TavCatalogAttr>(pool);
  *record = {name.get(), text.get(), row.type, row.counter, row.flag, row.sequence, extra.get(), {}};
  // A name that the host holds already is one key to it, whatever the server tells apart: it refuses the row.
  if (!ZnShrTableInsert(collection, record.get())) return;

  for (PoolPtr<wchar_t>* taken : {&name, &text, &extra}) taken->release();
  record.release();
}

void Sys2_ReadCatalogAttributes(TransactionBlock& block, const AttributeKind& kind) {
  std::vector<Row> rows;
  if (!read_rows(block, kind, rows).sent) return;

  ZnKeyedTable* collection = new_collection(block.Pool, kind);
  block.Result = collection;
  for (const Row& row : rows) insert(collection, block.Pool, row);
}

}  // namespace

void read_formats(TransactionBlock& block) { Sys2_ReadCatalogAttributes(block, formats); }

void read_validation_rules(TransactionBlock& block) { Sys2_ReadCatalogAttributes(block, validation_rules); }

void read_edit_styles(TransactionBlock& block) { Sys2_ReadCatalogAttributes(block, edit_styles); }

}  // namespace tav
