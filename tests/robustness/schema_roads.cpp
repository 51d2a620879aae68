/*
 * Builds the roads that list and describe a database's tables, columns, keys, triggers and
 * procedures. The script functions give the test server fixed answers, each travel sends its
 * request and notes the names or text that come back, and schema_roads pairs the travel with the
 * deliveries that those answers must lead to. A name in an answer and its expected delivery
 * therefore have to change together. Where the result lands in a record or in the block, the
 * travel reads it from there after the request.
 */
#include "command/connect_info.h"
#include "host/text.h"
#include "tests/robustness/road.h"
#include "tests/schema/schema_fixture.h"
#include "tests/support/records.h"

namespace tav {
namespace {

// Plain queries and sp_zn250 procedures get the same rows, so a road and its ByProcedure twin can
// expect the same deliveries.
void script_tables(TestServer& server) {
  const Rows tables{{"orders", 42, "U ", 1, "dbo"}, {"items", 43, "U ", 1, "dbo"}};
  server.on("sp_databases").returns({{"shop"}, {"master"}}).status(0);
  server.on_prefix("select o.name").returns(tables);
  // The stored name is padded and ends in digits, while the road Tables expects #work alone.
  server.on_containing("from  tempdb..sysobjects")
      .returns({{"#work________00000130008764431", 9, "U ", 1, "dbo"}});
  server.on("sp_zn250table").returns(tables).status(0);
  server.on("sp_zn250fktable").returns(tables).status(0);

  const Rows columns{{1, 0, 56, 4, "id", 7, 0, 0, nullptr, 0}, {2, 8, 39, 30, "name", 2, 0, 0, nullptr, 0}};
  server.on_prefix("select c.colid").returns(columns);
  server.on("sp_zn250column").returns(columns).status(0);
  server.on_prefix("select sa1.object").returns({{7, "quote", "prices", "dbo", 1, "address"}});
}

void script_keys(TestServer& server) {
  server.on("sp_statistics")
      .returns({statistics_row("pk", "id"), statistics_row("by_name", "name")})
      .status(0);
  // Gives one index where sp_statistics gives two, so the expected lists differ: pk here, and pk
  // (key),by_name on the road Indexes.
  server.on_prefix("sp_zn250index").returns({index_row("pk", {"id"}, 1)}).status(0);
  server.on_prefix("select name from dbo.sysindexes").returns({{"pk"}});
  server.on_prefix("select sysstat2").returns({{8}});
  server.on_prefix("exec sp_zn250pkcheck").status(1);
  server.on_prefix("SELECT INDEX_COL('dbo.orders'").returns({{"id"}, {"name"}});
  server.on_containing("x.indid FROM sysindexes").returns({{"code", 2}});

  // Four values are spelled out, and resize appends sixteen more, each 1, to reach a row of 20.
  Row foreign_key{"fk", 1, "items", "dbo"};
  foreign_key.resize(20, 1);
  server.on_prefix("select o1.name").returns({foreign_key});
}

// A system procedure is found only in master.
void script_procedures(TestServer& server) {
  // Looks at the latest use statement at the moment a query is answered, not when the script is
  // set up. Before the first use statement the text is empty, which counts as not being in master.
  const auto is_in_master = [&server] { return last_beginning(server, "use ") == "use master "; };
  server.on_prefix("select object_id").returns({{42}});
  // A query about sp_x fits the broader prefix above as well. This entry gives 7 in master and 0
  // elsewhere, so the answer depends on the database in use.
  server.on_prefix("select object_id('sp_x").computes([=](const auto&, ScriptedAnswer& answer) {
    answer.returns({{is_in_master() ? 7 : 0}});
  });
  server.on_prefix("select name, type")
      .computes([=](const standin::Command& command, ScriptedAnswer& answer) {
        // The parameters of restock, whose id is 42, are found in any database, those of sp_x
        // after a change to master. In other cases the answer gets no rows.
        if (is_in_master() || command.text.find("id = 42") != std::string::npos)
          answer.returns({{"@count", 56, 4, 1, 0, 0}, {"@total", 56, 4, 2, 0, 0}});
      });
  // The text is split over two rows. Joined, they read create view v as select 1, which the
  // procedure roads expect whole, while ViewText expects just select 1.
  server.on_prefix("select text").returns({{"create view v as "}, {"select 1"}});
  server.on_prefix("select o.id").returns({{42, "restock", 1, "dbo", 1, 1}, {7, "sp_x", 1, "dbo", 1, 3}});
  // Ids and names come in pairs. The last pair, 0 and null, stands for no trigger, so two names
  // are expected.
  server.on_prefix("select instrig").returns({{5, "on_insert", 6, "on_delete", 0, nullptr}});
}

void script(TestServer& server) {
  script_tables(server);
  script_keys(server);
  script_procedures(server);
}

using Travel = std::function<void(Trip&)>;

// Sets every bit of ProductProcs before the travel sends its first request, so that the same
// travel can serve a second road.
Travel with_product_procedures(Travel travel) {
  return [=](Trip& trip) {
    trip.block.Connect->ProductProcs = ~0u;
    travel(trip);
  };
}

// Each request takes what it needs of the table's name, its owner and its record.
HostWord ask_about(Trip& trip, Request code, const wchar_t* table) {
  return trip.ask(code, {.sql = table, .owner = L"dbo", .arg2 = make_table(trip.transaction, table)});
}

// The caller names the record type, which has to fit what the request lists. The travel keeps the
// table's pointer, not a copy of its text, so pass a literal.
template <class Record>
Travel list(Request code, const wchar_t* table = L"orders") {
  return [=](Trip& trip) { trip.note_names<Record>(ask_about(trip, code, table)); };
}

// For requests whose list holds plain names instead of records; identity hands each name to joined
// unchanged.
Travel list_names(Request code, const wchar_t* table = L"orders") {
  return
      [=](Trip& trip) { trip.note(Trip::joined(names_in(ask_about(trip, code, table)), std::identity{})); };
}

void list_all_tables(Trip& trip) {
  trip.block.Connect->ShowTempTables = true;
  trip.note_names<TavTableRecord>(trip.ask(DBI_LIST_TABLES));
}

void list_columns_by_name(Trip& trip) {
  TavTableRecord* table = make_table(trip.transaction, L"orders", 0);
  trip.note_names<TavColumnRecord>(trip.ask(DBI_LIST_COLUMNS, {.sql = L"orders", .arg1 = 1, .arg2 = table}));
}

// Marks the primary key in the delivery, so losing the mark changes the text: pk (key),by_name
// would become pk,by_name.
Travel list_indexes(const wchar_t* table) {
  return [=](Trip& trip) {
    const HostWord indexes = ask_about(trip, DBI_LIST_INDEXES, table);
    trip.note(Trip::joined(records<TavIndexRecord>(indexes.as<ZnList>()), [](const TavIndexRecord* index) {
      return index->Name + std::wstring{index->PrimaryKeyMark ? L" (key)" : L""};
    }));
  };
}

void look_for_primary_key(Trip& trip) { trip.note(ask_about(trip, DBI_HAS_PRIMARY_KEY, L"orders").number()); }

void read_primary_key(Trip& trip) {
  const auto* key = ask_about(trip, DBI_GET_PRIMARY_KEY, L"orders").as<TavKeyRecord>();
  // A null result is noted as empty text, which differs from the expected pk and so shows up as a
  // wrong delivery.
  trip.note(key ? key->Name : L"");
}

void list_triggers(Trip& trip) {
  ask_about(trip, DBI_LIST_TRIGGERS, L"orders");
  // The triggers are read from the table's record, which ask_about made and passed as arg2, and
  // not from the request's result.
  trip.note_names<TavObjectDesc>(trip.block.Arg2.as<TavTableRecord>()->Triggers);
}

void list_web_services(Trip& trip) { trip.note_names<TavTableRecord>(trip.ask(DBI_LIST_WEB_SERVICES)); }

// The request's own result is dropped; the parameters are read from the block's ColumnList once it
// has succeeded.
Travel describe_procedure(const wchar_t* name, int32_t id) {
  return [=](Trip& trip) {
    trip.ask(DBI_DESCRIBE_PROCEDURE, {.arg2 = make_procedure(trip.transaction, name, id)});
    trip.note_names<TavColumnRecord>(trip.block.ColumnList);
  };
}

// A source that cannot be read costs only the OUTPUT marks.
void describe_scanned_procedure(Trip& trip) {
  // Has to be set before the request. Just the names are noted, so the delivery stays count,total
  // without the marks, and the road can list any_call as dispensable.
  trip.block.ScanProcOutput = true;
  describe_procedure(L"restock", 42)(trip);
}

void read_procedure_text(Trip& trip) {
  trip.note(trip.ask(DBI_PROCEDURE_TEXT, {.arg2 = make_procedure(trip.transaction, L"sp_x", 0)}).text());
}

void cache_procedure_text(Trip& trip) {
  TavObjectDesc* procedure = make_procedure(trip.transaction, L"restock", 42);
  trip.ask(DBI_CACHE_OBJECT_TEXT, {.arg2 = procedure});
  // The text arrives in the record that was passed in, so the pointer is kept across the request.
  trip.note(text_of(procedure->Text));
}

void read_view_text(Trip& trip) { trip.note(text_of(ask_about(trip, DBI_VIEW_TEXT, L"v").text())); }

}  // namespace

// One note makes one delivery, so a joined list such as id,name is a single string here.
// ScannedParameters names its fields because dbparm and start lie between deliveries and
// dispensable.
Roads schema_roads() {
  const Deliveries tables{L"orders,items"}, columns{L"id,name"}, parameters{L"count,total"};
  const Deliveries source{L"create view v as select 1"};
  return scripted_by(
      script,
      {
          {"Databases", list_names(DBI_LIST_DATABASES), {L"shop,master"}},
          {"Tables", list_all_tables, {L"orders,items,#work"}},
          {"TablesByProcedure", with_product_procedures(list<TavTableRecord>(DBI_LIST_TABLES_LIKE)), tables},
          {"Table", list<TavTableRecord>(DBI_DESCRIBE_TABLE), tables},
          {"Columns", list_columns_by_name, columns},
          {"ColumnsByProcedure", with_product_procedures(list<TavColumnRecord>(DBI_LIST_COLUMNS)), columns},
          {"Indexes", list_indexes(L"#work"), {L"pk (key),by_name"}},
          {"IndexesByProcedure", with_product_procedures(list_indexes(L"orders")), {L"pk"}},
          {"HasPrimaryKey", look_for_primary_key, {L"1"}},
          {"HasPrimaryKeyByProcedure", with_product_procedures(look_for_primary_key), {L"1"}},
          {"PrimaryKey", read_primary_key, {L"pk"}},
          {"UniqueKeyColumns", list_names(DBI_GET_KEY_COLUMNS, L"items"), {L"code"}},
          {"ForeignKeys", list<TavForeignKeyRecord>(DBI_LIST_FOREIGN_KEYS), {L"fk"}},
          {"ReferencingTables", list<TavTableRecord>(DBI_LIST_REFERENCING_TABLES), tables},
          {"ReferencingTablesByProcedure",
           with_product_procedures(list<TavTableRecord>(DBI_LIST_REFERENCING_TABLES)), tables},
          {"Procedures", list<TavObjectDesc>(DBI_LIST_PROCEDURES), {L"restock,sp_x"}},
          {"Triggers", list_triggers, {L"on_insert,on_delete"}},
          {"WebServices", list_web_services, {L"quote"}},
          {"SystemProcedureParameters", describe_procedure(L"sp_x", 7), parameters},
          {.name = "ScannedParameters",
           .travel = describe_scanned_procedure,
           .deliveries = parameters,
           .dispensable = {any_call}},
          {"SystemProcedureText", read_procedure_text, source},
          {"CachedText", cache_procedure_text, source},
          {"ViewText", read_view_text, {L"select 1"}},
      });
}

}  // namespace tav
