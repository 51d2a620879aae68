// A connection to SQLite, on which one of a server's databases is the current one and the others are attached
// under their names. Narrow text is UTF-8 here, and every failure is thrown as a Refusal.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "standins/client/embedded/refusal.h"
#include "standins/client/values.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace standin::embedded {

inline constexpr const char* database_names[] = {"master", "shop", "sybsystemprocs", "tempdb"};

constexpr int64_t administrator_id = 1;  // of the login sa

// What the connections of one server share. Its data lasts as long as one of them is open.
class Storage {
 public:
  std::string address_of(std::string_view database) const;

  // The next number of a series, from 1 on. A rollback takes none back.
  int64_t next_number(const std::string& series);

 private:
  static inline std::atomic<int> servers_;

  const int number_ = ++servers_;
  std::mutex mutex_;
  std::map<std::string, int64_t> series_;
};

// What stays with a session when it changes its database.
struct SessionState {
  std::shared_ptr<Storage> storage;
  int64_t login_id = administrator_id;
  int64_t process_id = 0;
  int64_t transaction_depth = 0;
  int64_t row_count = 0;
  int64_t identity = 0;
};

// Null, a 64-bit integer, a double, narrow text or bytes.
Value value_of(sqlite3_value* value);

class Database;

class Prepared {
 public:
  // Takes the first statement off the text.
  Prepared(Database& database, std::string_view& sql);

  sqlite3_stmt* handle() const { return handle_.get(); }

  // Takes the kinds of value that value_of gives.
  void bind(int number, const Value& value);
  void bind(const Row& arguments);  // to ?1, ?2 and so on

  Rows run();

 private:
  Database& database_;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> handle_;
};

class Database {
 public:
  Database(SessionState& state, std::string name);

  sqlite3* handle() const { return handle_.get(); }
  const std::string& name() const { return name_; }

  // Runs statements in SQLite's own dialect, each with the arguments as ?1, ?2 and so on. Gives the last
  // one's rows.
  Rows run(std::string_view sql, const Row& arguments = {});

  // The first value of the first row, or null.
  Value value(std::string_view sql, const Row& arguments = {});

  // Takes back what the work did if it throws.
  void atomically(const std::function<void()>& work);

  // Throws for a result code of SQLite that is a failure.
  void check(int code);

  SessionState& session;
  std::exception_ptr function_failure;  // on its way from one of our functions through SQLite

 private:
  const std::string name_;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle_;
};

}  // namespace standin::embedded
