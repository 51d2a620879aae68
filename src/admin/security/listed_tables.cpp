#include "admin/security/listed_tables.h"

#include <algorithm>
#include <map>
#include <utility>

#include "admin/accounts.h"
#include "admin/actions.h"
#include "command/connect_info.h"
#include "host/borrowed.h"
#include "host/entry.h"
#include "host/list.h"
#include "host/outcome.h"
#include "host/text.h"
#include "schema/tables.h"
#include "sql/quoting.h"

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

// The most that a record of the lists takes of a name: in bytes as the server sends it, and in characters.
struct NameRoom {
  size_t bytes, characters;
};
constexpr NameRoom table_name_room{30, max_name_length}, column_name_room{90, max_name_length};

// A cut ends at a whole character, so it may leave up to three bytes of the room unused.
bool may_be_cut(const TransactionBlock& block, std::wstring_view name, NameRoom room) {
  constexpr size_t longest_character = 4;
  const size_t bytes = converter_of(block).ToNarrow(name).size();
  return name.size() >= room.characters || bytes + longest_character > room.bytes;
}

// Whether a whole name that was read by an id is the one that a record holds, cut or not.
bool is_whole_of(const TransactionBlock& block, std::wstring_view whole, std::wstring_view listed,
                 NameRoom room) {
  return whole == listed || (may_be_cut(block, listed, room) && whole.starts_with(listed));
}

// A temporary table lives in tempdb, where its id may be that of another object of the current database.
bool is_temporary_table(const TavTableRecord& table) {
  return table.IsTemporary || is_temporary(field_text(table.Name));
}

// A temporary table's record holds its name without the suffix that the server gave it.
std::wstring_view stored_name(const TavTableRecord& table) {
  return is_temporary_table(table) && table.StoredName ? text_of(table.StoredName) : field_text(table.Name);
}

bool read_table_names(TransactionBlock& block, const TavTableRecord& table, WholeTable& whole) {
  const std::wstring objects = is_temporary_table(table) ? L"tempdb..sysobjects" : L"sysobjects";
  WholeNameColumn owner{1}, name{2};
  std::optional<std::pair<std::wstring, std::wstring>> found;
  if (!read_rows(
          block,
          L"select user_name(uid), name from " + objects + L" where id = " + std::to_wstring(table.ObjectId),
          FailedRows::fail, {owner, name}, [&] { found.emplace(owner.wide(), name.wide()); }))
    return false;
  if (!found || !is_whole_of(block, found->first, whole.owner, table_name_room) ||
      !is_whole_of(block, found->second, stored_name(table), table_name_room)) {
    fail(block, L"The table is no longer in the database.");
    return false;
  }
  whole.owner = std::move(found->first);
  whole.name = is_temporary_table(table) ? given_temporary_name(found->second) : found->second;
  return true;
}

bool read_column_names(TransactionBlock& block, const TavTableRecord& table, WholeTable& whole) {
  std::map<int32_t, std::wstring> by_id;
  SmallIntColumn id{1};
  WholeNameColumn name{2};
  const std::wstring columns = is_temporary_table(table) ? L"tempdb..syscolumns" : L"syscolumns";
  if (!read_rows(block,
                 L"select colid, name from " + columns + L" where id = " + std::to_wstring(table.ObjectId),
                 FailedRows::fail, {id, name}, [&] { by_id[id.value()] = name.wide(); }))
    return false;
  for (size_t index = 0; const TavColumnRecord& column : Elements<TavColumnRecord>{table.Columns}) {
    std::wstring& listed = whole.columns[index++];
    if (!may_be_cut(block, listed, column_name_room)) continue;
    const auto found = by_id.find(column.ColId);
    if (found == by_id.end() || !is_whole_of(block, found->second, listed, column_name_room)) {
      fail(block, L"A column of the table is no longer in the database.");
      return false;
    }
    listed = found->second;
  }
  return true;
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
  return is_whole_of(block, current_user(block), text_of(table.Owner), table_name_room);
}

std::optional<WholeTable> read_whole_names(TransactionBlock& block, const TavTableRecord& table) {
  WholeTable whole{std::wstring{text_of(table.Owner)}, std::wstring{field_text(table.Name)}, {}};
  for (const TavColumnRecord& column : Elements<TavColumnRecord>{table.Columns})
    whole.columns.emplace_back(text_of(column.Name));

  clear_outcome(block);
  if ((may_be_cut(block, whole.owner, table_name_room) ||
       may_be_cut(block, stored_name(table), table_name_room)) &&
      !read_table_names(block, table, whole))
    return std::nullopt;
  const bool any_column_may_be_cut = std::ranges::any_of(
      whole.columns, [&](const std::wstring& column) { return may_be_cut(block, column, column_name_room); });
  if (any_column_may_be_cut && !read_column_names(block, table, whole)) return std::nullopt;
  return whole;
}

std::wstring table_text(const TransactionBlock& block, const TavTableRecord& table) {
  std::wstring name{field_text(table.Name)};
  return is_own_table(block, table) ? name : std::wstring{text_of(table.Owner)} + L'.' + name;
}

}  // namespace tav
