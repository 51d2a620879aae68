/*
 * Reads a table's columns into a list of records and leaves it in the block's Result. Under
 * list_columns, Sys2_GetColumnList settles the object id, reads the table's attributes if they are
 * wanted, runs the query through read_columns, and then adds column attributes and catalog marks
 * in passes of their own. An attempt that finds nothing leads to a lookup of the table by name and
 * one more attempt. Fields of the request are overwritten on the way, so what is needed later is
 * taken from the block first.
 */
#include "schema/columns.h"

#include "catalog/attribute_readers.h"
#include "catalog/recognition.h"
#include "client/texts.h"
#include "command/object_id.h"
#include "host/outcome.h"
#include "schema/column_types.h"
#include "schema/name_column.h"
#include "schema/product_procs.h"
#include "schema/tables.h"
#include "sql/scanning.h"

namespace tav {
namespace {

// The numbers are positions in the result row and have to match the order of the select lists in
// column_select; the procedure's rows are read by the same ones. status3 comes last because only
// some queries return it.
struct ColumnRow {
  SmallIntColumn id{1}, status{2}, type{3}, length{4};
  NameColumn name{5};
  SmallIntColumn user_type{6}, precision{7}, scale{8};
  TextColumn<256> default_text{9};
  SmallIntColumn status3{10};

  Query::Columns columns(bool with_status3) {
    Query::Columns all{id, status, type, length, name, user_type, precision, scale, default_text};
    if (with_status3) all.push_back(status3);
    return all;
  }

  bool is_hidden() const { return status3.value() == 1; }

  DeclaredType declared_type() const {
    return {ServerType{type.value()},    length.value(), precision.value(), scale.value(),
            UserType{user_type.value()}, status.value()};
  }
};

// The columns without a default, and those with one, each with the first row of its text.
std::wstring column_select(const TavTableRecord& table, bool with_status3) {
  // The halves of a union need equally many columns, so status3 goes into both or neither.
  // Ordering by colid brings the rows in the order in which read_columns counts Position.
  constexpr auto select =
      L"select c.colid, c.status, c.type, c.length, c.name, c.usertype, c.prec, c.scale, NULL%s "
      L"from %s.syscolumns c where c.id = %lu and c.cdefault = 0 "
      L"union select c.colid, c.status, c.type, c.length, c.name, c.usertype, c.prec, c.scale, m.text%s "
      L"from %s.syscolumns c, %s.syscomments m where c.id = %lu and c.cdefault = m.id  and m.colid = 1 "
      L"order by 1";
  const std::wstring_view status3 = with_status3 ? L", c.status3" : L"";
  const std::wstring_view owner = is_temporary(field_text(table.Name)) ? L"tempdb.dbo" : L"dbo";
  const std::wstring id = id_text(table.ObjectId);
  return format_text(select, {status3, owner, id, status3, owner, owner, id});
}

// A default that is bound to the column has the text of its create statement instead.
void set_default(TransactionBlock& block, TavColumnRecord& column, std::wstring_view text) {
  constexpr std::wstring_view keyword = L"default";
  // A text of "DEFAULT 0" is stored as "0". One that starts otherwise, say with "create default",
  // leaves Default as it was.
  if (starts_ignoring_case(text, keyword))
    column.Default = pool_text(block.Pool, Sys2_SkipBlanks(text.substr(keyword.size())), block.AllocFlags);
}

// For a table that may be the catalog's, the host finds the arguments of that test left in the block.
void mark_system_column(TransactionBlock& block, TavTableRecord& table, TavColumnRecord& column) {
  const std::wstring_view table_name = field_text(table.Name);
  if (!table_name.starts_with(L"zn")) {
    column.IsCatalogColumn = 1;
    return;
  }
  column.IsCatalogColumn = is_catalog_column(text_of(table.Owner), table_name, column.Name);
  block.Arg2 = column.Name;
  block.SqlText = table.Name;
  block.OwnerName = table.Owner;
}

HostList<TavColumnRecord> read_columns(TransactionBlock& block, TavTableRecord& table) {
  const bool by_procedure =
      is_installed(block, ProductProc::columns) && !is_temporary(field_text(table.Name));
  const bool with_status3 = !by_procedure && block.Connect->ServerVersionClass >= ServerVersion::v15;
  Query query = by_procedure
                    ? Query::procedure(block, name_of(ProductProc::columns)).int_argument(table.ObjectId)
                    : Query::language(block, column_select(table, with_status3));

  HostList<TavColumnRecord> columns{block.Pool};
  int32_t position = 0;
  ColumnRow row;
  query.other_results(OtherResults::fail_but_row_formats)
      .messages(Messages::unless_cut)
      .for_each_row(row.columns(with_status3), [&] {
        // Left out before a position is given: of colids 1, 2 and 3 with the second hidden, the
        // last gets ColId 3 and Position 2.
        if (row.is_hidden()) return;
        TavColumnRecord& column = columns.append();
        column.Table = &table;
        column.Name = pool_text(block.Pool, row.name.wide(max_name_length));
        column.ColId = row.id.value();
        column.Position = ++position;
        set_column_type(block, column, row.declared_type());
        set_default(block, column, row.default_text.wide());
      });
  return columns;
}

bool ensure_object_id(TransactionBlock& block, TavTableRecord& table) {
  if (table.ObjectId != 0) return true;
  if (!require(block, block.SqlText, L"a table name")) return false;
  table.ObjectId = find_object_id(block, text_of(block.OwnerName), block.SqlText);
  // Only a lookup that succeeded without finding an id is reported as a missing table. If the
  // lookup itself failed, its own error stays.
  if (table.ObjectId == 0 && succeeded(block))
    fail(block, message_text(L"TAV_TABLE_NOT_FOUND", {block.SqlText}), rc::table_not_found);
  return succeeded(block);
}

void Sys2_GetColumnList(TransactionBlock& block, TavTableRecord& table, bool with_attributes) {
  if (!ensure_object_id(block, table)) return;
  if (with_attributes) {
    Sys2_ReadTableExtAttrs(block, table);
    table.ExtAttrsRead = 1;
    if (!succeeded(block)) return;
  }

  HostList<TavColumnRecord> columns = read_columns(block, table);
  // Result stays unset, which is how list_columns knows that there may be reason to try again.
  if (columns.count() == 0) return;
  for (TavColumnRecord& column : columns.elements()) {
    // After a failure the remaining columns go without attributes, but the list is still handed
    // over.
    if (with_attributes && succeeded(block)) Sys2_ReadColumnExtAttrs(block, table.ObjectId, column);
  }
  if (table.IsSystem) {
    for (TavColumnRecord& column : columns.elements()) mark_system_column(block, table, column);
  }
  table.ColumnCount = columns.count();
  block.Result = columns.hand_over();
}

// Whether any table matches the request's name. If none does, a missing table stays the outcome.
bool refresh_object_id(TransactionBlock& block, TavTableRecord& table) {
  const KeepFirstFailure earlier{block};
  const TableList matches = read_tables(block);
  const TavTableRecord* match = matches.first();
  if (!match || !succeeded(block)) return false;
  // The id is taken over only if the first match has exactly the table's name. Otherwise the
  // answer is still true, and the second attempt runs with the id as it was.
  if (field_text(match->Name) == field_text(table.Name)) table.ObjectId = match->ObjectId;
  return true;
}

}  // namespace

void list_columns(TransactionBlock& block) {
  auto* table = block.Arg2.as<TavTableRecord>();
  if (block.Connect->ComponentServer || !require(block, table, L"a table")) return;

  const std::wstring_view name = field_text(table->Name);
  if (is_temporary(name)) table->IsTemporary = 1;
  // Worked out once and kept, because set_column_type may replace Arg1 with a type id during the
  // first attempt.
  const bool with_attributes = block.Arg1 && may_have_attributes(block, name);

  const wchar_t* hosts_comment = table->Comment;
  Sys2_GetColumnList(block, *table, with_attributes);
  const bool found_nothing = !block.Result && (succeeded(block) || block.ReturnCode == rc::table_not_found);
  if (!found_nothing || !refresh_object_id(block, *table)) return;

  wchar_t* first_comment = table->Comment;
  // A missing-table failure left from the first attempt would make the succeeded() tests stop the
  // second one early.
  clear_outcome(block);
  Sys2_GetColumnList(block, *table, with_attributes);
  // The host never saw a comment that the first attempt read and the second replaced.
  if (first_comment != hosts_comment && first_comment != table->Comment) pool_free(block.Pool, first_comment);
}

}  // namespace tav
