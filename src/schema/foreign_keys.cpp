/*
 * Answers two questions about a table: which foreign keys it has, and which tables refer to it.
 * Both selects go by object id, so with_table_id finds that first and then calls the reader it was
 * given. The referencing tables can also come from an installed procedure, which takes the name
 * instead and needs no id; either source ends in read_referencing_tables.
 */
#include "schema/foreign_keys.h"

#include "command/object_id.h"
#include "command/session.h"
#include "host/outcome.h"
#include "schema/key_parts.h"
#include "schema/keys.h"
#include "schema/product_procs.h"
#include "schema/table_list.h"

namespace tav {
namespace {

// Calls `read` with the id of the request's table, if that exists, at a level that lets it read the keys.
void with_table_id(TransactionBlock& block, auto&& read) {
  if (!block.ConnectionHandle || !block.SqlText) return;
  // Lives until the function returns, so that the id lookup and the reader both run at the raised
  // level.
  const RaisedIsolation isolation{block};
  if (!isolation) return;
  const int32_t id = find_object_id(block, text_of(block.OwnerName), block.SqlText);
  // An id of 0 ends the request quietly: no error is set here and the reader is not called.
  if (id != 0 && succeeded(block)) read(block, id);
}

void read_foreign_keys(TransactionBlock& block, int32_t table_id) {
  constexpr auto select =
      L"select o1.name, r.keycnt, o2.name, user_name(o2.uid), r.fokey1, r.fokey2,  r.fokey3,  r.fokey4, "
      L"r.fokey5,  r.fokey6, r.fokey7,  r.fokey8,  r.fokey9,  r.fokey10, r.fokey11, r.fokey12, r.fokey13, "
      L"r.fokey14, r.fokey15, r.fokey16 from  dbo.sysconstraints c, dbo.sysobjects o1, dbo.sysreferences r, "
      L"dbo.sysobjects o2 where c.tableid = %lu and c.status = 64 and c.constrid = o1.id and o1.type = 'RI' "
      L"and c.constrid = r.constrid and r.reftabid = o2.id ";

  HostList<TavForeignKeyRecord> keys{block.Pool};
  NameColumn name{1}, referenced_table{3}, referenced_owner{4};
  // The key count is in result column 2 and the column ids start at 5. With a keycnt of 2, fokey1
  // and fokey2 go to KeyColumns[0] and [1], and KeyCount ends at 2.
  KeyParts<IntColumn> parts{2, 5};
  Query::language(block, format_text(select, {id_text(table_id)}))
      .messages(Messages::unless_cut)
      .for_each_row(parts.with({name, referenced_table, referenced_owner}), [&] {
        TavForeignKeyRecord& key = keys.append();
        copy_text(key.Name, name.wide(max_name_length));
        copy_text(key.RefTable, referenced_table.wide(max_name_length));
        copy_text(key.RefOwner, referenced_owner.wide(max_name_length));
        // The select returns the referenced table's owner but not this table's, so Owner and Table
        // are filled from the request.
        copy_text(key.Owner, owner_or_user(block));
        key.Table = block.Arg2.as<TavTableRecord>();
        for (const IntColumn& column_id : parts.used()) key.KeyColumns[key.KeyCount++] = column_id.value();
      });
  if (succeeded(block)) block.Result = keys.hand_over();
}

// Whatever query is passed in has to return the columns that TableRow binds, in its order.
void read_referencing_tables(TransactionBlock& block, Query query) {
  TableList tables{block};
  TableRow row{utf8_name_size};
  query.other_results(OtherResults::fail_but_row_formats).for_each_row(row.columns(), [&] {
    tables.add(row);
  });
  tables.hand_over();
}

void Sys2_ListReferencingTablesProc(TransactionBlock& block) {
  constexpr size_t argument_length = 62;
  Query call = Query::procedure(block, name_of(ProductProc::referencing_tables));
  // Without a table name the procedure is called with no argument at all.
  if (block.SqlText) {
    call.text_argument(owner_and_name(text_of(block.OwnerName), block.SqlText), argument_length);
  }
  read_referencing_tables(block, std::move(call));
}

void Sys2_ListReferencingTablesSelect(TransactionBlock& block, int32_t table_id) {
  constexpr auto select =
      L"select o.name, o.id, o.type, o.uid, user_name(o.uid) from dbo.sysobjects o, dbo.sysreferences r "
      L"where r.reftabid = %lu and r.tableid  = o.id ";
  read_referencing_tables(block, Query::language(block, format_text(select, {id_text(table_id)})));
}

}  // namespace

void Sys2_GetForeignKeys(TransactionBlock& block) {
  // A request without a name or for a temporary table is turned down before any query is sent.
  if (!block.SqlText || is_temporary(block.SqlText)) {
    Sys2_ReportError(block);
  } else {
    with_table_id(block, read_foreign_keys);
  }
}

void Sys2_ListReferencingTables(TransactionBlock& block) {
  if (block.Connect->ComponentServer) return;
  if (is_installed(block, ProductProc::referencing_tables)) {
    Sys2_ListReferencingTablesProc(block);
  } else {
    with_table_id(block, Sys2_ListReferencingTablesSelect);
  }
}

}  // namespace tav
