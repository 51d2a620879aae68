// What the schema requests have in common when things are missing or fail.
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

using SchemaRequests = Schema;

TEST_F(SchemaRequests, AskNothingOfAComponentServer) {
  block.Connect->ComponentServer = true;
  for (const Request code :
       {DBI_LIST_TABLES, DBI_LIST_TABLES_LIKE, DBI_DESCRIBE_TABLE, DBI_LIST_COLUMNS, DBI_LIST_INDEXES,
        DBI_HAS_PRIMARY_KEY, DBI_LIST_DATABASES, DBI_LIST_REFERENCING_TABLES}) {
    EXPECT_THAT(request(code, {.sql = L"orders", .arg2 = make_table(L"orders")}), Answered(0)) << code;
    EXPECT_THAT(sent(), IsEmpty()) << code;
  }
}

TEST_F(SchemaRequests, SendNothingWithoutTheirArgument) {
  for (const Request code : {DBI_LIST_INDEXES, DBI_HAS_PRIMARY_KEY, DBI_GET_PRIMARY_KEY, DBI_GET_KEY_COLUMNS,
                             DBI_LIST_FOREIGN_KEYS, DBI_LIST_REFERENCING_TABLES})
    EXPECT_THAT(request(code), Answered(0)) << code;
  for (const Request code :
       {DBI_LIST_COLUMNS, DBI_LIST_TRIGGERS, DBI_DESCRIBE_PROCEDURE, DBI_PROCEDURE_TEXT,
        DBI_CACHE_OBJECT_TEXT, DBI_VIEW_TEXT, DBI_ADD_WEB_SERVICE, DBI_GET_OBJECT_ID, DBI_CHECK_IDENTIFIER})
    EXPECT_THAT(request(code), Failed(999, StartsWith(L"The request needs"))) << code;
  EXPECT_THAT(sent(), IsEmpty());
}

class SessionChanges : public Schema {
 protected:
  // Fails each call of the client library that the request makes, one at a time.
  void fail_each_call(const std::function<Outcome()>& run) {
    client.forget();
    ASSERT_THAT(run(), Succeeded());
    const int calls = static_cast<int>(client.calls().size());
    for (int nth = 1; nth <= calls; ++nth) {
      server.forget();
      client.forget();
      client.fail({.nth = nth});
      const Outcome outcome = run();
      SCOPED_TRACE(testing::PrintToString(client.failed_calls()) + " as call " + std::to_string(nth));
      EXPECT_NE(outcome.code, rc::ok);
      EXPECT_THAT(last_beginning("use "), testing::AnyOf("", StartsWith("use shop")));
      EXPECT_THAT(last_beginning("set transaction"), testing::AnyOf("", EndsWith("level 0")));
      ASSERT_THAT(request(DBI_COMMIT), Succeeded());
    }
  }

  std::string last_beginning(std::string_view prefix) {
    std::string last;
    for (const std::string& statement : server.statements()) {
      if (statement.starts_with(prefix)) last = statement;
    }
    return last;
  }
};

TEST_F(SessionChanges, OfTheIndexListAreUndoneWhateverFails) {
  transaction.set(&TransactionBlock::LockText, L"0");
  server.on("sp_statistics").returns({statistics_row("pk", "id")}).status(0);
  server.on_prefix("select name").returns({{"pk"}});
  fail_each_call([&] { return request(DBI_LIST_INDEXES, {.arg2 = make_table(L"#work")}); });
}

TEST_F(SessionChanges, OfTheReferencesAreUndoneWhateverFails) {
  transaction.set(&TransactionBlock::LockText, L"0");
  server.on_prefix("select object_id").returns({{42}});
  server.on_prefix("select o1.name").returns({Row(20, 1)});
  server.on_prefix("select o.name").returns({{"items", 7, "U ", 1, "dbo"}});
  for (const Request code : {DBI_LIST_FOREIGN_KEYS, DBI_LIST_REFERENCING_TABLES})
    fail_each_call([&] { return request(code, {.sql = L"orders"}); });
}

TEST_F(SessionChanges, OfASystemProcedureAreUndoneWhateverFails) {
  server.on_prefix("select object_id").computes([&](const auto&, ScriptedAnswer& answer) {
    answer.returns({{last_beginning("use ") == "use master " ? 7 : 0}});
  });
  server.on_prefix("select text").returns({{"source"}});
  fail_each_call([&] { return request(DBI_PROCEDURE_TEXT, {.arg2 = make_procedure(L"sp_x", 0)}); });
  fail_each_call([&] { return request(DBI_DESCRIBE_PROCEDURE, {.arg2 = make_procedure(L"sp_x", 7)}); });
}

}  // namespace
}  // namespace tav
