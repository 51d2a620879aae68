/*
 * Scripts the rows that the catalog requests read, and builds the roads that create the catalog,
 * read and write table and column attributes, and read formats, rules and styles. Each traveller
 * sends its request and notes either what arrived in the records or which statements the driver
 * issued. The deliveries listed with a road are what those notes must come to, in order.
 */
#include "host/catalog_attr.h"
#include "host/text.h"
#include "tests/robustness/road.h"
#include "tests/support/records.h"

namespace tav {
namespace {

void script(TestServer& server) {
  server.on_prefix("select object_id(").returns({{42}});
  server.on_containing(", object_id(").returns({{nullptr, 2, 3, nullptr, 5}});
  server.on_prefix("select colid").returns({{2}});

  Row table_row;
  // Three fonts of seven values each, followed by the comment, make one row of 22 columns.
  for (int font = 0; font < 3; ++font) table_row.insert(table_row.end(), {10, 400, "N", "N", 0, 34, "Arial"});
  table_row.push_back("what was ordered");
  server.on_prefix("select znd_fhgt").returns({table_row});
  server.on_prefix("select znc_labl")
      .returns({{"Name:", 1, "Name", 1, 1, "", 0, 10, 20, "", "N", "", "", ""}});
  server.on_prefix("select znt_tid").returns({{42}});

  // The names are out of alphabetical order on purpose: the road expects "cents,plain", so a list
  // in the server's order would not match.
  server.on_prefix("select znf_name").returns({{"plain", "0", 81, 0}, {"cents", "0.00", 81, 0}});
  server.on_prefix("select znv_name").returns({{"positive", "@col > 0", 81, 0, "too small"}});
  server.on_prefix("select zne_name").returns({{"mask", "##", 90, 1, "", 1, 0}});
}

void create_catalog(Trip& trip) {
  trip.ask(DBI_CREATE_CATALOG);
  for (const std::wstring& statement : trip.server.wide_statements()) {
    // Keeps the part from the table's name on, so a grant that ends in "zncattbl to public" is
    // noted as just that. The name has to be found, since substr throws when it starts at npos.
    if (statement.starts_with(L"grant")) trip.note(statement.substr(statement.find(L"zncat")));
  }
}

void read_table_attributes(Trip& trip) {
  TavTableRecord* table = make_table(trip.transaction, L"orders", 0);
  TavColumnRecord* column = make_column(trip.transaction, L"name");
  table->Columns = trip.transaction.list({column});
  trip.block.ExtendedMode = 1;
  trip.ask(DBI_READ_TABLE_ATTRS, {.arg2 = table});
  // The request fills in the records that it was given, so the notes read the same table and
  // column that were passed.
  trip.note(text_of(table->Comment));
  trip.note(text_of(column->Label));
}

void read_column_attributes(Trip& trip) {
  const HostWord list =
      trip.ask(DBI_DESCRIBE_COLUMN, {.sql = L"orders", .arg2 = make_column(trip.transaction, L"name")});
  for (const TavColumnRecord* column : records<TavColumnRecord>(list.as<ZnList>()))
    trip.note(text_of(column->Label));
}

// The table has its row already, so an insert would be the wrong statement.
void write_table_attributes(Trip& trip) {
  // Statements left by an earlier trip would otherwise be noted again, and a second trip would
  // deliver "update" twice.
  host().scripts.clear();
  ZnList* tables = trip.transaction.list({make_table(trip.transaction, L"orders")});
  const Outcome outcome = trip.transaction.request(DBI_WRITE_TABLE_ATTRS, {.arg2 = tables});
  // Only the first word is noted, so "update x set y" gives "update". The notes come before the
  // outcome is checked, so whatever was scripted before a failure is still compared with the
  // road's deliveries.
  for (const std::wstring& statement : scripted_statements())
    trip.note(statement.substr(0, statement.find(L' ')));
  trip.need(outcome);
}

auto read_named(Request code) {
  return [=](Trip& trip) {
    trip.note(Trip::joined(records<TavCatalogAttr>(trip.ask(code).as<ZnKeyedTable>()),
                           [](const TavCatalogAttr* row) { return row->Name; }));
  };
}

}  // namespace

Roads catalog_roads() {
  return scripted_by(script,
                     {
                         {"CatalogCreation", create_catalog, {L"zncattbl to public", L"zncatvld to public"}},
                         {"TableAttributes", read_table_attributes, {L"what was ordered", L"Name:"}},
                         {"ColumnAttributes", read_column_attributes, {L"Name:"}},
                         {"AttributeScript", write_table_attributes, {L"update"}},
                         {"Formats", read_named(DBI_READ_FORMATS), {L"cents,plain"}},
                         {"ValidationRules", read_named(DBI_READ_VALIDATIONS), {L"positive"}},
                         {"EditStyles", read_named(DBI_READ_EDIT_STYLES), {L"mask"}},
                     });
}

}  // namespace tav
