/*
 * Runs a prepared statement and turns what SQLite returns into typed columns and values in the
 * server's form. All rows are fetched first, because a column's description may depend on every
 * value in it. Then each column in turn is taken out of the rows, described, converted and put
 * back.
 */
#include "standins/client/embedded/result_set.h"

#include <sqlite3.h>

#include <algorithm>

#include "standins/client/embedded/datatypes.h"
#include "standins/client/embedded/tokens.h"

namespace standin::embedded {
namespace {

// The lookup goes by the column's origin, not its alias: for select id as n it asks for id. Status
// bit 128 gives CS_IDENTITY and is tested before bit 8, which gives CS_CANBENULL. A column that is
// not found in syscolumns counts as one that allows null.
CS_INT status_of(sqlite3_stmt* statement, int item, Database& database) {
  const Value status =
      database.value("select iif(status & 128, ?3, iif(status & 8, ?4, 0)) from " +
                         quoted_name(sqlite3_column_database_name(statement, item)) + ".syscolumns c join " +
                         quoted_name(sqlite3_column_database_name(statement, item)) +
                         ".sysids o using (id) where o.name = ?1 and c.name = ?2",
                     {sqlite3_column_table_name(statement, item), sqlite3_column_origin_name(statement, item),
                      CS_IDENTITY, CS_CANBENULL});
  return status.is_null() ? CS_CANBENULL : static_cast<CS_INT>(*status.get_if<int64_t>());
}

// SQLite names a computed column after its expression, where the server leaves it without a name.
bool is_expression(std::string_view name, std::string_view sql) {
  // A name that stands quoted in the statement was chosen there, so it is kept even with blanks in
  // it. Otherwise count(*) or 1 is taken for an expression, and total is not.
  if (sql.find(quoted_name(name)) != sql.npos) return false;
  return name.find_first_of(" ()*+-/|'@") != name.npos || name.find_first_of("0123456789") == 0 ||
         lower_case(name) == "null";
}

// The other parts of a union, or an outer join, may bring what the declaration does not allow.
Column describe(sqlite3_stmt* statement, int item, const Rows& values, Database& database) {
  const Column by_values = values.empty() ? column::varchar("") : columns_for(values)[0];
  const char* declaration = sqlite3_column_decltype(statement, item);
  if (!declaration) return by_values;

  const Datatype type = datatype_of(declaration);
  if (!std::ranges::all_of(values, [&](const Row& row) { return type.holds(row[0]); })) return by_values;
  const bool has_null = std::ranges::any_of(values, [](const Row& row) { return row[0].is_null(); });
  // A null that is really among the values outweighs the declaration.
  return type.column.with_status(has_null ? CS_CANBENULL : status_of(statement, item, database));
}

// The server fills a char column up with blanks unless it allows null.
Value sent_value(Value value, const Column& column) {
  const auto* text = value.get_if<std::string>();
  if (!text) return value;
  std::wstring wide = decode(*text, CodePage::utf8);
  // In a char(6) column 'AB' gets four blanks. The subtraction is unsigned, so the text must not
  // be longer than maxlength.
  if (column.usertype == column::character("", 1).usertype && !(column.status & CS_CANBENULL))
    wide.append(column.maxlength - text->size(), L' ');
  return wide;
}

}  // namespace

ResultSet result_of(Prepared& statement, Database& database) {
  ResultSet result{{}, statement.run()};
  sqlite3_stmt* handle = statement.handle();
  for (int item = 0; item < sqlite3_column_count(handle); ++item) {
    Rows values;
    // From here until the values are put back, this column's place in the rows holds only
    // moved-from values.
    for (Row& row : result.rows) values.push_back({std::move(row[item])});

    Column& column = result.columns.emplace_back(describe(handle, item, values, database));
    const std::string_view name = sqlite3_column_name(handle, item);
    if (sqlite3_column_decltype(handle, item) || !is_expression(name, sqlite3_sql(handle)))
      column.name = decode(name, CodePage::utf8);
    for (size_t row = 0; row < values.size(); ++row)
      result.rows[row][item] = sent_value(std::move(values[row][0]), column);
  }
  return result;
}

}  // namespace standin::embedded
