#include "schema/tables.h"

#include "catalog/attribute_readers.h"
#include "host/outcome.h"
#include "schema/product_procs.h"

namespace tav {
namespace {

enum class Tables { permanent, temporary };

struct Pattern {
  std::wstring_view name;
  std::optional<std::wstring_view> owner{};
};

std::optional<Pattern> pattern_of(const TransactionBlock& block) {
  if (!block.SqlText) return std::nullopt;
  const std::wstring_view text = block.SqlText;
  if (const size_t dot = text.find(L'.'); dot != text.npos)
    return Pattern{text.substr(dot + 1), text.substr(0, dot)};
  const std::wstring_view owner = given_owner(text_of(block.OwnerName));
  return owner.empty() ? Pattern{text} : Pattern{text, owner};
}

Query Sys2_GetTableListProc(TransactionBlock& block, const std::optional<Pattern>& pattern, Tables tables) {
  constexpr size_t types_length = 100;
  const ConnectInfo& info = *block.Connect;
  const size_t name_length = name_size(block);

  Query call = Query::procedure(
      block, name_of(tables == Tables::temporary ? ProductProc::temporary_tables : ProductProc::tables));
  if (pattern) {
    call.text_argument(pattern->name, name_length);
    if (pattern->owner) call.text_argument(*pattern->owner, name_length);
  } else if (info.HasTableCriteria) {
    call.text_or_null_argument(info.CriteriaTable, name_length);
    if (tables == Tables::permanent) {
      call.text_or_null_argument(info.CriteriaOwner, name_length);
      call.null_argument(1);
      call.text_or_null_argument(info.CriteriaTypes, types_length);
    }
  }
  return call;
}

// The server has extended a temporary table's name, so only its beginning is compared.
std::wstring matching_tables(const TransactionBlock& block, const Pattern& pattern, Tables tables) {
  std::wstring sql;
  if (tables == Tables::temporary) {
    const size_t bytes = converter_of(block).ToNarrow(pattern.name).size();
    sql = format_text(L"tempdb..sysobjects o where substring(o.name, 1, %u) = %s",
                      {std::to_wstring(bytes), literal(pattern.name)});
  } else {
    sql = L"sysobjects o  where o.name like " + literal(pattern.name);
  }
  if (pattern.owner) sql += L" and user_name(o.uid) like " + literal(*pattern.owner);
  return sql;
}

std::wstring criterion_test(std::wstring_view subject, std::wstring_view criterion) {
  return criterion.empty() ? L"" : format_text(L"%s like %s and ", {subject, literal(criterion)});
}

// The extended name holds the id of the server process that made the table.
std::wstring own_temporary_tables(const ConnectInfo& info) {
  return L" tempdb..sysobjects o where  substring(o.name, 1, 1) = '#' and " +
         criterion_test(L"substring(o.name, 2, char_length(o.name) - 1)", info.CriteriaTable) +
         L" convert(integer, substring(o.name, char_length(o.name) - 14, 5)) = @@spid  and o.type = 'U' ";
}

std::wstring all_tables(const TransactionBlock& block) {
  constexpr auto is_no_web_service =
      L" o.id not in  (select sa1.object from sysattributes sa1, sysattributes sa2  where sa1.class=18 and "
      L"sa1.char_value!= null  and sa1.object_cinfo = sa2.object_cinfo  and sa1.object_type='P'  and "
      L"sa2.object_type='WF') ";
  constexpr auto is_permitted =
      L" and u.uid = user_id() and (suser_id() = 1 or o.uid = user_id() or "
      L"((select max(((sign(uid) * abs(uid-16383)) * 2) + (~(protecttype/2))) from sysprotects p "
      L"where p.id = o.id and (p.uid = 0 or p.uid = user_id() or p.uid = u.gid) "
      L"and (action in (193,224)))&1) = 1) ";

  const std::wstring tests = criterion_test(L"o.name", block.Connect->CriteriaTable) +
                             criterion_test(L"user_name(o.uid)", block.Connect->CriteriaOwner) +
                             L"charindex(substring(o.type,1,1), 'SUV') != 0 and " + is_no_web_service;
  if (block.ProductFlags & (product::corvanta | product::unfiltered_tables))
    return L" sysobjects o where " + tests;
  return L" sysusers u, sysobjects o where " + tests + is_permitted;
}

Query Sys2_GetTableListSelect(TransactionBlock& block, const std::optional<Pattern>& pattern, Tables tables) {
  const std::wstring source = pattern                       ? matching_tables(block, *pattern, tables)
                              : tables == Tables::temporary ? own_temporary_tables(*block.Connect)
                                                            : all_tables(block);
  return Query::language(block, L"select o.name, o.id, o.type, o.uid, user_name(o.uid) from " + source);
}

constexpr size_t added_digits = 17;

void restore_given_name(TransactionBlock& block, TavTableRecord& table) {
  const std::wstring_view stored = table.Name;
  table.StoredName = pool_text(block.Pool, stored);
  if (stored.size() <= added_digits || !is_temporary(stored)) return;

  table.Name[given_temporary_name(stored).size()] = L'\0';
  table.IsTemporary = 1;
}

void add_tables(TransactionBlock& block, TableList& list, const std::optional<Pattern>& pattern,
                Tables tables) {
  const bool by_procedure = tables == Tables::permanent
                                ? is_installed(block, ProductProc::tables)
                                : !pattern && is_installed(block, ProductProc::temporary_tables);
  TableRow row{ansi_name_size};
  (by_procedure ? Sys2_GetTableListProc : Sys2_GetTableListSelect)(block, pattern, tables)
      .status(Status::report)
      .other_results(OtherResults::fail_but_row_formats)
      .messages(Messages::unless_cut)
      .for_each_row(row.columns(), [&] {
        if (tables == Tables::temporary) {
          restore_given_name(block, list.add(row));
        } else if (!is_temporary(row.name.narrow())) {
          list.add(row);
        }
      });
}

}  // namespace

std::wstring_view given_temporary_name(std::wstring_view stored) {
  if (stored.size() <= added_digits || !is_temporary(stored)) return stored;
  stored.remove_suffix(added_digits);
  return stored.substr(0, stored.find_last_not_of(L'_') + 1);
}

TableList read_tables(TransactionBlock& block) {
  TableList list{block};
  if (block.Connect->ComponentServer) return list;

  const std::optional<Pattern> pattern = pattern_of(block);
  add_tables(block, list, pattern,
             pattern && is_temporary(pattern->name) ? Tables::temporary : Tables::permanent);
  if (!pattern && block.Connect->ShowTempTables && succeeded(block))
    add_tables(block, list, pattern, Tables::temporary);
  return list;
}

void Sys2_GetTableList(TransactionBlock& block) { read_tables(block).hand_over(); }

void list_all_tables(TransactionBlock& block) {
  block.SqlText = nullptr;
  Sys2_GetTableList(block);
}

void Sys2_GetTableExtAttrs(TransactionBlock& block) {
  TableList list = read_tables(block);
  TavTableRecord* table = list.first();
  if (!table || !succeeded(block)) return;
  if (may_have_attributes(block, table->Name)) Sys2_ReadTableExtAttrs(block, *table);
  if (succeeded(block)) list.hand_over();
}

}  // namespace tav
