#include "schema/keys.h"

#include "command/connect_info.h"
#include "host/list.h"
#include "host/outcome.h"
#include "schema/key_parts.h"
#include "schema/product_procs.h"

namespace tav {
namespace {

using Names = std::vector<std::wstring>;

// Here the dot stands also when there is no owner.
std::wstring table_literal(std::wstring_view owner, std::wstring_view table) {
  return literal(format_text(L"%s.%s", {owner, table}));
}

// The procedure answers by its return status.
CS_INT Sys2_CheckPrimaryKeyProc(TransactionBlock& block, const TavTableRecord& table) {
  const std::wstring object =
      object_literal(text_of(table.Owner), field_text(table.Name), delimiting_of(block));
  const QueryOutcome outcome =
      Query::language(block, format_text(L"exec %s %s ", {name_of(ProductProc::primary_key_check), object}))
          .other_results(OtherResults::discard)
          .read_last_row({});
  return outcome.succeeded ? outcome.status.value_or(0) : 0;
}

bool Sys2_CheckPrimaryKeySelect(TransactionBlock& block, const TavTableRecord& table) {
  constexpr auto select =
      L"select sysstat2 from dbo.sysobjects where id = object_id(%s) and (sysstat2 & 8) = 8";
  IntColumn status{1};
  Query::language(block,
                  format_text(select, {object_literal({}, field_text(table.Name), delimiting_of(block))}))
      .status(Status::discard)
      .other_results(OtherResults::discard)
      .read_last_row({status});
  return status.value() != 0;
}

// Counted from 1; 0 when the list has no such column.
int32_t place_in(ZnList* columns, std::wstring_view name) {
  int32_t place = 0;
  for (const TavColumnRecord& column : Elements<TavColumnRecord>{columns}) {
    ++place;
    if (equals_ignoring_case(text_of(column.Name), name)) return place;
  }
  return 0;
}

Names Sys2_GetUniqueKeyColumnsProc(TransactionBlock& block, std::wstring_view table) {
  std::optional<Names> names;
  KeyParts key = index_key_parts(block);
  SmallIntColumn unique{19};
  Query::language(block, name_of(ProductProc::indexes) + L' ' + table_literal(owner_or_user(block), table))
      .for_each_row(key.with({unique}), [&] {
        if (names || !unique.value()) return;
        names.emplace();
        for (const NameColumn& name : key.used()) names->push_back(name.wide(max_name_length));
      });
  return names.value_or(Names{});
}

Names Sys2_GetUniqueKeyColumnsSelect(TransactionBlock& block, std::wstring_view table) {
  constexpr auto select =
      L"SELECT INDEX_COL(%s ,x.indid,c.colid), x.indid FROM sysindexes x, syscolumns c, sysobjects o "
      L"where x.id = object_id(%s) and x.id = o.id and x.id = c.id and c.colid < x.keycnt+(x.status&16)/16 "
      L"and x.status&2 = 2 and x.indid > 0 and x.indid < 255 order by x.indid asc";
  const std::wstring object = table_literal(owner_or_user(block), table);

  Names names;
  CS_SMALLINT first_index = 0;
  NameColumn name{1, name_size(block)};
  SmallIntColumn index{2};
  Query::language(block, format_text(select, {object, object})).for_each_row({name, index}, [&] {
    if (name.narrow().empty()) return;
    if (names.empty()) first_index = index.value();
    if (index.value() == first_index) names.push_back(name.wide(max_name_length));
  });
  return names;
}

// If any index is unique, so are all columns taken together.
Names Sys2_GetTempUniqueKeyColumns(TransactionBlock& block, std::wstring_view table) {
  constexpr auto select =
      L"select c.name, c.colid from tempdb.dbo.syscolumns c where c.id = object_id(%s) "
      L"and exists (select indid from tempdb.dbo.sysindexes x where x.id = object_id(%s) "
      L"and x.status&2 = 2 and x.indid > 0 and x.indid < 255 ) order by c.colid";

  Names names;
  NameColumn name{1, name_size(block)};
  SmallIntColumn id{2};
  Query::language(block, format_text(select, {literal(table), literal(table)})).for_each_row({name, id}, [&] {
    if (std::cmp_less_equal(id.value(), max_key_columns)) names.push_back(name.wide(max_name_length));
  });
  return names;
}

Names Sys2_GetUniqueKeyColumns(TransactionBlock& block, std::wstring_view table) {
  if (block.Connect->ComponentServer) return {};
  if (is_temporary(table)) return Sys2_GetTempUniqueKeyColumns(block, table);
  return is_installed(block, ProductProc::indexes) ? Sys2_GetUniqueKeyColumnsProc(block, table)
                                                   : Sys2_GetUniqueKeyColumnsSelect(block, table);
}

}  // namespace

Names Sys2_GetPrimaryKeyColumns(TransactionBlock& block, std::wstring_view owner, std::wstring_view table) {
  constexpr auto select =
      L"SELECT INDEX_COL(%s ,x.indid,c.colid) FROM sysindexes x, syscolumns c, sysobjects o  "
      L"where x.id = object_id(%s) and x.id = o.id and x.id = c.id and c.colid < x.keycnt+(x.status&16)/16  "
      L"and x.status & 2048 = 2048 and x.status&2 = 2 and x.indid > 0 and x.indid < 255 order by c.colid";
  const std::wstring object = table_literal(owner, table);

  Names names;
  NameColumn name{1};
  Query::language(block, format_text(select, {object, object})).for_each_row({name}, [&] {
    if (!name.narrow().empty()) names.push_back(name.wide());
  });
  return names;
}

std::wstring Sys2_GetPrimaryKeyIndexName(TransactionBlock& block, std::wstring_view owner,
                                         std::wstring_view table) {
  constexpr auto select =
      L"select name from dbo.sysindexes where id=object_id(%s) "
      L"and indid > 0 and (status2 & 2) = 2 and (status & 2048) = 2048";

  std::wstring index;
  NameColumn name{1};
  Query::language(block, format_text(select, {object_literal(owner, table, delimiting_of(block))}))
      .for_each_row({name}, [&] { index = name.wide(max_name_length); });
  return index;
}

std::wstring owner_or_user(const TransactionBlock& block) {
  const std::wstring_view owner = text_of(block.OwnerName);
  return names_owner(owner) ? std::wstring{owner} : current_user(block);
}

void Sys2_HasPrimaryKey(TransactionBlock& block) {
  const auto* table = block.Arg2.as<TavTableRecord>();
  if (!table || block.Connect->ComponentServer) return;
  block.Result = is_installed(block, ProductProc::primary_key_check)
                     ? Sys2_CheckPrimaryKeyProc(block, *table)
                     : Sys2_CheckPrimaryKeySelect(block, *table);
}

void Sys2_GetPrimaryKey(TransactionBlock& block) {
  if (!block.SqlText || is_temporary(block.SqlText)) return;
  const std::wstring owner = owner_or_user(block);
  const Names names = Sys2_GetPrimaryKeyColumns(block, owner, block.SqlText);
  if (names.empty()) return;

  PoolPtr<TavKeyRecord> key = pool_new<TavKeyRecord>(block.Pool);
  if (succeeded(block)) copy_text(key->Name, Sys2_GetPrimaryKeyIndexName(block, owner, block.SqlText));
  copy_text(key->Owner, given_owner(text_of(block.OwnerName)));
  key->Table = block.Arg2.as<TavTableRecord>();
  for (const std::wstring& name : names | std::views::take(max_key_columns)) {
    if (const int32_t place = place_in(block.Arg3.as<ZnList>(), cut(name, max_name_length)))
      key->KeyColumns[key->KeyCount++] = place;
  }
  block.Result = key.release();
}

void list_key_columns(TransactionBlock& block) {
  if (!block.SqlText) return;
  Names names = Sys2_GetPrimaryKeyColumns(block, given_owner(text_of(block.OwnerName)), block.SqlText);
  if (names.empty() && succeeded(block)) names = Sys2_GetUniqueKeyColumns(block, block.SqlText);

  MultiString columns{max_key_columns * (max_name_length + 1) + 1};
  for (const std::wstring& name : names) columns.add(name);
  block.Result = columns.hand_over(block.Pool);
}

}  // namespace tav
