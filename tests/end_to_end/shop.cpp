/*
 * Connects the driver to the embedded server, creates the catalog before each test, and offers the
 * steps that the tests share. Requests go through the driver; a script it writes is collected by
 * the host and then executed statement by statement, as separate requests.
 */
#include "tests/end_to_end/shop.h"

#include <stdexcept>

#include "tests/exec/select_list.h"

namespace tav {

void Shop::SetUp() {
  client.install(embedded.get());
  ASSERT_THAT(log_in(L"sa"), Succeeded());
  ASSERT_THAT(request(DBI_CREATE_CATALOG), Succeeded());
}

Outcome Shop::log_in(std::wstring_view login, std::wstring_view password, std::wstring_view dbparm) {
  // A test may log in again at any time, so an open connection is closed first.
  if (block.Connect) request(DBI_DISCONNECT);
  transaction.set(&TransactionBlock::LoginId, login);
  transaction.set(&TransactionBlock::LoginPassword, password);
  const Outcome outcome = transaction.connect(dbparm);
  return outcome.code == rc::ok ? request(DBI_USE_DATABASE) : outcome;
}

Texts Shop::rows(const std::wstring& select) {
  const Outcome outcome = execute(select);
  // The failure becomes the only row, so a comparison of rows shows its text.
  if (outcome.code != rc::ok) return {outcome.text};
  return SelectList{transaction}.rows();
}

void Shop::run_script(Request code, HostWord arg2, HostWord arg5) {
  // Statements left from an earlier request would otherwise run again. A failed ASSERT below
  // leaves only this function, and the calling test goes on.
  host().scripts.clear();
  ASSERT_THAT(request(code, {.arg2 = arg2, .arg5 = arg5}), Succeeded());
  ASSERT_THAT(scripted_statements(), Not(IsEmpty()));
  for (const std::wstring& statement : scripted_statements())
    ASSERT_THAT(execute(statement), Succeeded()) << testing::PrintToString(statement);
}

TavTableRecord& Shop::describe(const std::wstring& name) {
  const auto list = [&](Request code, const Arguments& arguments) {
    const Outcome outcome = request(code, arguments);
    EXPECT_THAT(outcome, Succeeded());
    return outcome.result.as<ZnList>();
  };
  const auto tables = records<TavTableRecord>(list(DBI_LIST_TABLES_LIKE, {.sql = name, .owner = L"dbo"}));
  // A reference cannot be returned without a table, so this throws.
  if (tables.size() != 1) throw std::runtime_error("The driver does not find the table");

  TavTableRecord& table = *tables[0];
  table.Columns = list(DBI_LIST_COLUMNS, {.arg1 = 1, .arg2 = &table});
  table.Indexes = list(DBI_LIST_INDEXES, {.arg2 = &table});
  return table;
}

}  // namespace tav
