/*
 * Registers with a SQLite connection the functions and the collation that translated SQL and table
 * definitions call. Some functions are plain queries, which may call one another, and the rest are
 * C++ taking a row of arguments. add_function wraps both kinds in one callback that converts the
 * values and catches exceptions. add_functions has to run on a connection before statements that
 * use these names.
 */
#include "standins/client/embedded/functions.h"

#include <sqlite3.h>

#include <algorithm>

#include "standins/client/calendar.h"
#include "standins/client/embedded/datatypes.h"
#include "standins/client/embedded/definitions.h"
#include "standins/client/embedded/dialect.h"

namespace standin::embedded {
namespace {

struct Query {
  const char* name;
  int arguments;
  const char* select;
};

// SQLite tells functions apart by name and argument count, so a name may appear twice. The form
// without arguments finds the current id and hands it to the other: user_name() runs
// user_name(user_id()).
constexpr Query queries[] = {
    {"char_length", 1, "select length(?1)"},
    {"charindex", 2, "select instr(?2, ?1)"},
    {"getdate", 0, "select strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"},
    {"index_col", 3, "select name from sysindexkeys where id = object_id(?1) and indid = ?2 and place = ?3"},
    {"object_name", 1, "select name from sysobjects where id = ?1"},
    {"suser_id", 1, "select suid from master.syslogins where name = ?1"},
    {"suser_name", 0, "select suser_name(suser_id())"},
    {"suser_name", 1, "select name from master.syslogins where suid = ?1"},
    {"user_id", 0, "select uid from sysusers where suid = suser_id() or name = 'guest' order by suid desc"},
    {"user_id", 1, "select uid from sysusers where name = ?1"},
    {"user_name", 0, "select user_name(user_id())"},
    {"user_name", 1, "select name from sysusers where uid = ?1"},
};

const std::string& text_in(const Value& value) {
  const auto* text = value.get_if<std::string>();
  if (!text) throw Refusal{Error::bad_value, "A function that takes text was given something else."};
  return *text;
}

Value object_id(Database& database, const Row& arguments) {
  if (arguments[0].is_null()) return nullptr;
  const auto object = object_in(text_in(arguments[0]), database);
  if (!object) return nullptr;
  // The database name can be joined into the SQL because object_in gives only the current database
  // or one from database_names.
  return database.value("select id from " + object->database + ".sysobjects where name = ?1", {object->name});
}

Value convert(Database& database, const Row& arguments) {
  const Datatype type = datatype_of(text_in(arguments[0]));
  if (type.family != Family::integer) throw unsupported("convert to " + text_in(arguments[0]));
  const auto* digits = arguments[1].get_if<std::string>();
  // column_check stands in the where clause, so a number that does not fit the type throws instead
  // of coming back as a result.
  return database.value("select cast(?2 as int) where column_check(?1, cast(?2 as int))",
                        {arguments[0], digits ? exact_number(*digits) : arguments[1]});
}

// The server's patterns have character classes, as SQLite's have only under glob.
Value like(Database& database, const Row& arguments) {
  // SQLite calls like with the pattern first and the value second. The pattern is rewritten for
  // glob: a_c% becomes a?c*, and a literal * becomes [*] so that it matches only itself. Inside
  // brackets characters are copied unchanged.
  if (arguments[0].is_null()) return nullptr;
  std::string pattern;
  bool in_class = false;
  for (const char c : text_in(arguments[0])) {
    if (in_class || c == '[') {
      in_class = c != ']';
      pattern += c;
    } else if (c == '*' || c == '?') {
      pattern += {'[', c, ']'};
    } else {
      pattern += c == '%' ? '*' : c == '_' ? '?' : c;
    }
  }
  return database.value("select ?1 glob ?2", {arguments[1], pattern});
}

// Gives true or throws, and never false, so the user reads which datatype was missed and not
// SQLite's general message about a failed check.
Value column_check(Database&, const Row& arguments) {
  const std::string& declaration = text_in(arguments[0]);
  if (datatype_of(declaration).holds(arguments[1])) return true;
  throw Refusal{Error::bad_value, "A value does not fit the datatype " + declaration + "."};
}

// A column of syscolumns for a declaration. A view's computed columns have none, and count as text.
Value type_fact(Database&, const Row& arguments) {
  constexpr CS_INT text_pointer_length = 16;
  const std::string &declaration = text_in(arguments[0]), &fact = text_in(arguments[1]);
  const Datatype type = datatype_of(declaration.empty() ? "varchar(255)" : declaration);
  if (fact == "type") return type.stored_type;
  if (fact == "usertype") return type.column.usertype;
  if (fact == "length") return type.is_large() ? text_pointer_length : type.column.maxlength;
  if (fact == "is_text") return type.family == Family::text;
  // Types without a precision give null for both remaining facts.
  if (type.column.precision == 0) return nullptr;
  return fact == "prec" ? type.column.precision : type.column.scale;
}

struct Function {
  const char* name;
  int arguments;
  Value (*call)(Database&, const Row&);
};

constexpr Function functions[] = {
    {"convert", 2, convert},
    {"db_name", 0, [](Database& database, const Row&) -> Value { return database.name(); }},
    {"like", 2, like},
    {"object_id", 1, object_id},
    {"suser_id", 0, [](Database& database, const Row&) -> Value { return database.session.login_id; }},

    {"column_check", 2, column_check},
    {"type_fact", 2, type_fact},
    {"constraint_name", 3,
     [](Database&, const Row& arguments) {
       const auto* place = arguments[2].get_if<int64_t>();
       return constraint_name(text_in(arguments[0]), text_in(arguments[1]), place ? *place : 0);
     }},
    {"next_identity", 1,
     [](Database& database, const Row& arguments) -> Value {
       // The number is also kept in the session, where @@identity reads it.
       return database.session.identity = database.session.storage->next_number(text_in(arguments[0]));
     }},
    {"refuse", 1,
     [](Database&, const Row& arguments) -> Value {
       // Lets a select stop a statement with a message for the first row it finds.
       throw Refusal{Error::other, text_in(arguments[0])};
     }},
};

// A value that is neither integer nor text sets nothing, which SQLite takes as null.
// SQLITE_TRANSIENT makes it copy the text, which does not outlive the callback.
void set_result(sqlite3_context* context, const Value& value) {
  if (const auto* integer = value.get_if<int64_t>()) sqlite3_result_int64(context, *integer);
  if (const auto* text = value.get_if<std::string>())
    sqlite3_result_text64(context, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Every function here gives an integer, a text or null.
void add_function(Database& database, const char* name, int count, std::function<Value(const Row&)> call) {
  struct Bound {
    Database& database;
    std::function<Value(const Row&)> call;
  };
  const auto invoke = [](sqlite3_context* context, int given, sqlite3_value** values) {
    auto& bound = *static_cast<Bound*>(sqlite3_user_data(context));
    // An exception must not pass through SQLite's C code. It is kept in function_failure, and
    // SQLite gets only a general error.
    try {
      Row arguments;
      for (int i = 0; i < given; ++i) arguments.push_back(value_of(values[i]));
      set_result(context, bound.call(arguments));
    } catch (...) {
      bound.database.function_failure = std::current_exception();
      sqlite3_result_error_code(context, SQLITE_ERROR);
    }
  };
  // SQLite owns the Bound from here and deletes it through the last argument, also when the
  // registration fails.
  database.check(sqlite3_create_function_v2(database.handle(), name, count, SQLITE_UTF8,
                                            new Bound{database, std::move(call)}, invoke, nullptr, nullptr,
                                            [](void* bound) { delete static_cast<Bound*>(bound); }));
}

// A date is stored as it was written, with or without leading zeros.
int compare_moments(void*, int left_size, const void* left, int right_size, const void* right) {
  const auto key = [](const void* data, int size) {
    const std::string text(static_cast<const char*>(data), size);
    const std::optional<DateTime> moment = parse_date_time(text);
    return moment ? std::tuple{moment->days, moment->ticks, std::string{}} : std::tuple{INT32_MAX, 0, text};
  };
  const auto order = key(left, left_size) <=> key(right, right_size);
  return (order > 0) - (order < 0);
}

}  // namespace

// The lambdas hold references to entries of the static tables and to database, so database must
// outlive its connection's use of the functions.
void add_functions(Database& database) {
  for (const Query& query : queries)
    add_function(database, query.name, query.arguments,
                 [&](const Row& row) { return database.value(query.select, row); });
  for (const Function& function : functions)
    add_function(database, function.name, function.arguments,
                 [&](const Row& row) { return function.call(database, row); });
  database.check(
      sqlite3_create_collation(database.handle(), "moment", SQLITE_UTF8, nullptr, compare_moments));
}

}  // namespace standin::embedded
