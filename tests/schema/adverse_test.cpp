// What the schema requests have in common when things are missing.
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

using SchemaRequests = Schema;

TEST_F(SchemaRequests, AskNothingOfAComponentServer) {
  // The arguments below are complete, so the empty answers come from this flag.
  // DBI_LIST_FOREIGN_KEYS is not in the list, since it still reads from a component server.
  block.Connect->ComponentServer = true;
  for (const Request code :
       {DBI_LIST_TABLES, DBI_LIST_TABLES_LIKE, DBI_DESCRIBE_TABLE, DBI_LIST_COLUMNS, DBI_LIST_INDEXES,
        DBI_HAS_PRIMARY_KEY, DBI_LIST_DATABASES, DBI_LIST_REFERENCING_TABLES}) {
    EXPECT_THAT(request(code, {.sql = L"orders", .arg2 = make_table(L"orders")}), Answered(0)) << code;
    EXPECT_THAT(sent(), IsEmpty()) << code;
  }
}

TEST_F(SchemaRequests, SendNothingWithoutTheirArgument) {
  // These requests answer a missing argument with an empty result, whereas the second group
  // reports it as failure 999 with a text.
  for (const Request code : {DBI_LIST_INDEXES, DBI_HAS_PRIMARY_KEY, DBI_GET_PRIMARY_KEY, DBI_GET_KEY_COLUMNS,
                             DBI_LIST_FOREIGN_KEYS, DBI_LIST_REFERENCING_TABLES})
    EXPECT_THAT(request(code), Answered(0)) << code;
  for (const Request code :
       {DBI_LIST_COLUMNS, DBI_LIST_TRIGGERS, DBI_DESCRIBE_PROCEDURE, DBI_PROCEDURE_TEXT,
        DBI_CACHE_OBJECT_TEXT, DBI_VIEW_TEXT, DBI_ADD_WEB_SERVICE, DBI_GET_OBJECT_ID, DBI_CHECK_IDENTIFIER})
    EXPECT_THAT(request(code), Failed(999, StartsWith(L"The request needs"))) << code;
  EXPECT_THAT(sent(), IsEmpty());
}

// A result that a reading does not expect fails it. Some expect the formats of their rows.
TEST_F(SchemaRequests, FailOnResultsThatTheyDoNotExpect) {
  // Foreign keys and referencing tables look up the object id first. Without this row they would
  // end before the reading that is tested here.
  server.on_prefix("select object_id").returns({{42}});
  const struct {
    Request code;
    const char* statement;
    bool passes_over_formats;
  } cases[] = {
      {DBI_LIST_TABLES, "select o.name", true},
      {DBI_LIST_COLUMNS, "select c.colid", true},
      {DBI_LIST_REFERENCING_TABLES, "select o.name", true},
      {DBI_LIST_PROCEDURES, "select o.id", false},
      {DBI_LIST_TRIGGERS, "select instrig", false},
      {DBI_LIST_FOREIGN_KEYS, "select o1.name", false},
  };
  for (const auto& [code, statement, passes_over_formats] : cases) {
    const Arguments arguments{.sql = L"orders", .arg2 = make_table(L"orders")};
    // Scripted for a single use, so that the compute result below is what the second request
    // meets.
    server.on_prefix(statement).result(CS_ROWFMT_RESULT, {column::integer("id")}).once();
    EXPECT_THAT(request(code, arguments), passes_over_formats ? Answered(0) : Failed(999)) << code;
    // A compute row fails all six readings, even those that pass over a row format. It must not be
    // mistaken for a row of the list.
    server.on_prefix(statement).result(CS_COMPUTE_RESULT, {column::integer("sum")}, {{1}}).once();
    EXPECT_THAT(request(code, arguments), Failed(999)) << code;
  }
}

}  // namespace
}  // namespace tav
