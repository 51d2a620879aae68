/*
 * Runs SQL against in-memory SQLite databases and turns SQLite's failures into exceptions. A
 * Database opens its current database, attaches the others, and then works through a text by
 * preparing, binding and stepping one statement after another. Rows come back as copies made by
 * value_of, so they outlive their statement. Connections with the same Storage reach the same
 * data, since the addresses are built from its number. Result codes go through Database::check,
 * which must run before another SQLite call replaces the connection's error message.
 */
#include "standins/client/embedded/database.h"

#include <sqlite3.h>

#include <algorithm>

#include "standins/client/embedded/functions.h"

namespace standin::embedded {
namespace {

// A transaction that has written to a database keeps everybody else out of it.
constexpr int lock_wait_ms = 2000;

// SQLite reports a syntax error and a missing table under the same general code, so the message's
// beginning tells them apart: "no such table: orders" gives no_such_object. An unlisted wording
// becomes Error::other.
Error error_of(std::string_view message) {
  constexpr std::pair<std::string_view, Error> errors[] = {
      {"near ", Error::syntax},
      {"incomplete input", Error::syntax},
      {"no such table", Error::no_such_object},
      {"no such view", Error::no_such_object},
      {"no such column", Error::no_such_column},
      {"UNIQUE constraint", Error::duplicate_key},
      {"NOT NULL constraint", Error::null_forbidden},
      {"FOREIGN KEY constraint", Error::foreign_key},
      {"database is locked", Error::locked},
  };
  for (const auto& [beginning, error] : errors) {
    if (message.starts_with(beginning)) return error;
  }
  return Error::other;
}

}  // namespace

// Storage number 1 and "shop" give "file:/1/shop?vfs=memdb". The memdb file system shares a
// database between connections when its name starts with a slash, and the number keeps servers
// apart.
std::string Storage::address_of(std::string_view database) const {
  return ("file:/" + std::to_string(number_) + '/').append(database) + "?vfs=memdb";
}

int64_t Storage::next_number(const std::string& series) {
  const std::lock_guard lock{mutex_};
  // A new series starts at 0 in the map, so its first number is 1.
  return ++series_[series];
}

Value value_of(sqlite3_value* value) {
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return nullptr;
  if (type == SQLITE_INTEGER) return sqlite3_value_int64(value);
  if (type == SQLITE_FLOAT) return sqlite3_value_double(value);

  // The blob pointer is null for an empty blob; both ends are then null and the result is empty
  // Bytes, not null. The bytes are copied because SQLite may reuse its memory at the next step.
  const auto* first = static_cast<const uint8_t*>(sqlite3_value_blob(value));
  const uint8_t* last = first + sqlite3_value_bytes(value);
  return type == SQLITE_TEXT ? Value{std::string(first, last)} : Value{Bytes(first, last)};
}

Prepared::Prepared(Database& database, std::string_view& sql)
    : database_(database), handle_(nullptr, sqlite3_finalize) {
  sqlite3_stmt* handle = nullptr;
  const char* rest = nullptr;
  // The size is passed because a view need not end in a terminator. On failure SQLite leaves the
  // handle null, so throwing before handle_ takes it leaks nothing.
  database.check(
      sqlite3_prepare_v2(database.handle(), sql.data(), static_cast<int>(sql.size()), &handle, &rest));
  handle_.reset(handle);
  // This moves the caller's own view: "select 1; select 2" becomes " select 2".
  sql.remove_prefix(rest - sql.data());
}

void Prepared::bind(int number, const Value& value) {
  // Null matches no branch, and SQLite reads a parameter that was never bound as NULL.
  if (const auto* integer = value.get_if<int64_t>()) {
    database_.check(sqlite3_bind_int64(handle(), number, *integer));
  } else if (const auto* real = value.get_if<double>()) {
    database_.check(sqlite3_bind_double(handle(), number, *real));
  } else if (const auto* text = value.get_if<std::string>()) {
    database_.check(
        sqlite3_bind_text64(handle(), number, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  } else if (const auto* bytes = value.get_if<Bytes>()) {
    // Empty Bytes may have a null data pointer, which SQLite would bind as NULL; a zeroblob of
    // length 0 keeps empty and null distinct.
    database_.check(bytes->empty() ? sqlite3_bind_zeroblob(handle(), number, 0)
                                   : sqlite3_bind_blob64(handle(), number, bytes->data(), bytes->size(),
                                                         SQLITE_TRANSIENT));
  }
}

void Prepared::bind(const Row& arguments) {
  // Statements in one text may use different numbers of parameters, so surplus arguments are
  // ignored: three arguments for a statement with only ?1 bind one.
  const int count = std::min<int>(sqlite3_bind_parameter_count(handle()), std::ssize(arguments));
  for (int i = 0; i < count; ++i) bind(i + 1, arguments[i]);
}

Rows Prepared::run() {
  Rows rows;
  int code;
  while ((code = sqlite3_step(handle())) == SQLITE_ROW) {
    Row& row = rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(handle()); ++i)
      row.push_back(value_of(sqlite3_column_value(handle(), i)));
  }
  database_.check(code);
  return rows;
}

Database::Database(SessionState& state, std::string name)
    : session(state), name_(std::move(name)), handle_(nullptr, sqlite3_close) {
  // The name must be checked before opening, since SQLITE_OPEN_CREATE would make a new database
  // for an unknown one.
  if (std::ranges::count(database_names, name_) == 0)
    throw Refusal{Error::no_such_database, "There is no database '" + name_ + "'."};

  sqlite3* opened = nullptr;
  const int code = sqlite3_open_v2(session.storage->address_of(name_).c_str(), &opened,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
  // SQLite usually hands back a connection even when opening fails. Owning it before the check
  // lets the check read its message and still gets it closed.
  handle_.reset(opened);
  check(code);
  // SQLite keeps this pointer without copying the name. name_ is const and declared before
  // handle_, so it outlives the connection.
  check(sqlite3_db_config(handle(), SQLITE_DBCONFIG_MAINDBNAME, name_.c_str()));
  check(sqlite3_busy_timeout(handle(), lock_wait_ms));
  run("pragma foreign_keys = on; pragma case_sensitive_like = on");
  add_functions(*this);
  for (const char* other : database_names) {
    if (other != name_) run("attach ?1 as ?2", {session.storage->address_of(other), other});
  }
}

Rows Database::run(std::string_view sql, const Row& arguments) {
  Rows rows;
  while (!sql.empty()) {
    Prepared statement{*this, sql};
    // Trailing blanks or a comment compile to no statement, which ends the loop and leaves the
    // last rows in place.
    if (!statement.handle()) break;
    statement.bind(arguments);
    rows = statement.run();
  }
  return rows;
}

Value Database::value(std::string_view sql, const Row& arguments) {
  const Rows rows = run(sql, arguments);
  return rows.empty() ? Value{} : rows[0][0];
}

void Database::atomically(const std::function<void()>& work) {
  run("savepoint work");
  try {
    work();
    run("release work");
  } catch (...) {
    // Rolling back to a savepoint undoes the work but leaves the savepoint open, hence the
    // release. Savepoints nest, and SQLite picks the innermost of that name, so work may call
    // atomically itself.
    run("rollback to work; release work");
    throw;
  }
}

void Database::check(int code) {
  if (code == SQLITE_OK || code == SQLITE_DONE) return;
  // An exception from one of our functions takes precedence over SQLite's message about it. The
  // exchange clears it, or the next unrelated failure would throw it again.
  if (function_failure) std::rethrow_exception(std::exchange(function_failure, nullptr));
  const std::string message = sqlite3_errmsg(handle());
  throw Refusal{error_of(message), message};
}

}  // namespace standin::embedded
