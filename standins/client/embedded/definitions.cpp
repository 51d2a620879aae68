/*
 * Carries out create, alter and drop by reading the statement's tokens from front to back and
 * running matching SQLite statements. Work goes through change_objects, which admits only the
 * administrator, makes the change, calls describe_objects and then queries sysindexes and
 * sysreferences for states to refuse, all inside one atomically call. What SQLite cannot alter
 * directly, such as the foreign keys of an existing table, is done by editing the stored text of
 * the table's definition. constraint_name reads such a text to recover names.
 */
#include "standins/client/embedded/definitions.h"

#include <algorithm>
#include <ranges>

#include "standins/client/embedded/datatypes.h"
#include "standins/client/embedded/dialect.h"
#include "standins/client/embedded/permissions.h"
#include "standins/client/embedded/system_tables.h"

namespace standin::embedded {
namespace {

const Words constraint_words = {"constraint", "primary", "unique", "foreign", "references", "check"};
const Words column_options = {"default", "null",   "not",        "identity", "constraint",
                              "primary", "unique", "references", "check"};

// Gives the comma-separated parts of a definition's first parentheses. They are views into the
// tokens passed in, so those must outlive the result.
std::vector<Tokens> clauses_of(Tokens definition) {
  Reader reader{definition};
  reader.until({"("});
  return split_list(reader.parenthesised());
}

bool is_constraint(Tokens clause) { return !clause.empty() && clause[0].is_any(constraint_words); }

// Lets through a name whose row in sysids has is_system 0. Callers run this before they build SQL
// that changes the table.
void require_table(const std::string& name, Database& database) {
  const Value is_system = database.value("select is_system from sysids where name = ?1", {name});
  if (is_system.is_null()) throw not_found(name);
  if (is_system != Value{0}) throw unsupported("changes to system tables");
}

// Handles one statement. The methods share reader_ and go on where the previous one stopped, so
// the order of the take and expect calls is the grammar.
class Definer {
 public:
  Definer(Tokens statement, Database& database) : reader_(statement), database_(database) {}

  void run() {
    if (reader_.take("create")) {
      create();
    } else if (reader_.take("drop")) {
      drop();
    } else {
      alter_table();
    }
    reader_.expect_end();
  }

 private:
  std::string sql(Tokens tokens) { return translate(tokens, database_).sql; }

  std::string existing_table(Reader& reader) {
    const std::string name = local_name(reader, database_);
    require_table(name, database_);
    return name;
  }

  void create() {
    if (reader_.take("table")) return create_table();
    if (reader_.take("view")) {
      const std::string name = local_name(reader_, database_);
      database_.run("create view " + quoted_name(name) + ' ' + sql(reader_.until({})));
      return;
    }
    const bool unique = reader_.take("unique"), clustered = reader_.take("clustered");
    // Nonclustered is the default for an index, so the word is skipped and leaves no mark.
    if (!clustered) reader_.take("nonclustered");
    if (!reader_.take("index")) throw unsupported("create " + reader_.next().text);
    const std::string name = reader_.name();
    reader_.expect("on");
    create_index(name, existing_table(reader_), unique, clustered ? clustered_mark : "");
  }

  void create_table() {
    const std::string name = local_name(reader_, database_);
    std::string columns, constraints;
    // SQLite wants the columns before the table constraints, while the statement may mix them. So
    // (a int, primary key (a), b int) is gathered as a, b and then the key.
    for (const Tokens clause : split_list(reader_.parenthesised())) {
      if (is_constraint(clause)) {
        constraints += ", " + constraint(clause);
      } else {
        columns += (columns.empty() ? "" : ", ") + column(clause);
      }
    }
    database_.run("create table " + quoted_name(name) + " (" + columns + constraints + ')');
  }

  void create_index(const std::string& name, const std::string& table, bool unique,
                    const std::string& marks) {
    database_.run((unique ? "create unique index " : "create index ") + quoted_name(name) + marks + " on " +
                  quoted_name(table) + " (" + sql(reader_.parenthesised()) + ')');
  }

  std::string column(Tokens clause) {
    Reader reader{clause};
    const std::string name = quoted_name(reader.name());
    std::string declaration = lower_case(sql(reader.until(column_options)));
    // As a primary key, SQLite would make this one spelling the row's own number.
    if (declaration == "integer") declaration = "int";
    const Family family = datatype_of(declaration).family;

    std::string text = name + ' ' + declaration;
    // Text compares without regard to trailing spaces. Moments compare as points in time, through
    // the collation that functions.cpp registers.
    if (family == Family::text) text += " collate rtrim";
    if (family == Family::moment) text += " collate moment";
    // SQLite does not hold a column to its declared type, so a check constraint calls
    // column_check, which throws when a value does not fit.
    text += " check (column_check(" + quoted_string(declaration) + ", " + name + "))";

    bool takes_null = false;
    while (!reader.at_end()) {
      if (reader.take("default")) {
        // Null needs its own branch because it is also one of column_options: until would stop in
        // front of it and give an empty expression. SQLite wants parentheses around a default that
        // is an expression.
        text += " default (" + (reader.take("null") ? "null" : sql(reader.until(column_options))) + ')';
      } else if (reader.take("identity")) {
        // Each identity column gets a number of its own, which names the series its values come
        // from. With number 3 the default is next_identity('3'), evaluated for each row inserted
        // without a value.
        const int64_t series = database_.session.storage->next_number("identity columns");
        text += " default (next_identity('" + std::to_string(series) + "'))";
      } else if (reader.take("not")) {
        // Nothing is recorded, since a column is not null unless takes_null was set.
        reader.expect("null");
      } else if (reader.take("null")) {
        takes_null = true;
      } else {
        if (!is_constraint(reader.rest())) reader.expect_end();
        text += ' ' + constraint(reader.until({"default", "null", "not"}));
      }
    }
    return takes_null ? text : text + " not null";
  }

  // Translates a constraint piece by piece, because clustered and nonclustered have no counterpart
  // in SQLite and must come out of the text. Each round ends at one of the three words and
  // consumes it, so the loop moves on. For a primary key, clustered is dropped silently and
  // nonclustered leaves a mark.
  std::string constraint(Tokens clause) {
    Reader reader{clause};
    std::string text;
    while (!reader.at_end()) {
      text += sql(reader.until({"clustered", "nonclustered", "references"})) + ' ';
      if (reader.take("references")) {
        text += "references " + referenced_key(reader);
      } else if (reader.take("nonclustered")) {
        if (contains(clause, "primary")) text += nonclustered_mark;
      } else if (reader.take("clustered") && !contains(clause, "primary")) {
        throw unsupported("clustered unique constraints");
      }
    }
    return text;
  }

  // SQLite does not know a primary key that was added later as one, so the columns are always named.
  std::string referenced_key(Reader& reader) {
    const std::string table = local_name(reader, database_);
    std::string columns = sql(reader.parenthesised());
    // Without a column list the key's columns are looked up in the order of place, so a key on a
    // and b gives ("a", "b"). If the lookup finds no row, only the table's name is written.
    if (columns.empty()) {
      for (const Row& key : database_.run(
               "select k.name from sysindexkeys k join sysindexes using (id, indid) join sysids o using (id) "
               "where o.name = ?1 and status & 2048 order by place",
               {table}))
        columns += (columns.empty() ? "" : ", ") + quoted_name(*key[0].get_if<std::string>());
    }
    return quoted_name(table) + (columns.empty() ? " " : " (" + columns + ") ");
  }

  void drop() {
    if (reader_.take("index")) {
      const std::string table = reader_.name();
      reader_.expect(".");
      const std::string index = reader_.name();
      if (!drop_index(table, index, false)) throw not_found("Index " + table + '.' + index);
      return;
    }
    const Token& kind = reader_.next();
    if (!kind.is_any({"table", "view"})) throw unsupported("drop " + kind.text);
    database_.run("drop " + kind.text + ' ' + quoted_name(existing_table(reader_)));
  }

  // An index is dropped by its stored_name, which is looked up from the name the statement uses.
  // The flag keeps the indexes of constraints apart from plain ones, so drop index cannot remove a
  // key. False means no match, which lets drop_constraint go on to look for a foreign key.
  bool drop_index(const std::string& table, const std::string& name, bool of_constraint) {
    const Value stored = database_.value(
        "select stored_name from sysindexes x join sysids o using (id) "
        "where o.name = ?1 and x.name = ?2 and (status2 != 0) = ?3",
        {table, name, of_constraint});
    if (stored.is_null()) return false;
    database_.run("drop index " + quoted_name(*stored.get_if<std::string>()));
    return true;
  }

  void alter_table() {
    reader_.expect("alter");
    reader_.expect("table");
    const std::string table = existing_table(reader_);
    if (reader_.take("drop")) {
      reader_.expect("constraint");
      return drop_constraint(table, reader_.name());
    }
    if (!reader_.take("add")) throw unsupported("alter table with " + reader_.next().text);

    // The test for primary comes first so that the word constraint stays unread for a foreign key,
    // whose clause needs it below.
    if (contains(reader_.rest(), "primary") && reader_.take("constraint")) return add_primary_key(table);
    // SQLite adds one column per alter table, so a list of clauses becomes several statements.
    for (const Tokens clause : split_list(reader_.until({}))) {
      if (is_constraint(clause)) {
        add_foreign_key(table, clause);
      } else {
        database_.run("alter table " + quoted_name(table) + " add " + column(clause));
      }
    }
  }

  // SQLite cannot add a primary key to an existing table, so the key becomes a unique index that
  // carries primary_key_mark. It is clustered unless nonclustered is written.
  void add_primary_key(const std::string& table) {
    const std::string name = reader_.name();
    reader_.expect("primary");
    reader_.expect("key");
    const bool clustered = reader_.take("clustered") || !reader_.take("nonclustered");
    // refuse is called once per row found, so a table without a key passes and nothing is thrown.
    database_.run(
        "select refuse('The table has a primary key already.') from sysobjects "
        "where name = ?1 and sysstat2 & 8",
        {table});
    create_index(name, table, true, std::string{primary_key_mark} + (clustered ? clustered_mark : ""));
  }

  void add_foreign_key(const std::string& table, Tokens clause) {
    if (!contains(clause, "foreign") || contains(clause, "unique"))
      throw unsupported("adding constraints other than foreign keys and named primary keys");
    std::string definition = definition_of(table);
    // The clause goes in just before the last character, which has to be the closing parenthesis:
    // (a int) becomes (a int, foreign key ...).
    redefine(table, definition.insert(definition.size() - 1, ", " + constraint(clause)));
    // Editing the definition does not look at the stored rows, so they are checked here.
    if (!database_.run("select * from pragma_foreign_key_check(?1)", {table}).empty())
      throw Refusal{Error::foreign_key, "Rows of " + table + " violate the foreign key."};
  }

  void drop_constraint(const std::string& table, const std::string& name) {
    if (drop_index(table, name, true)) return;
    const std::string definition = definition_of(table);
    const std::vector<Token> tokens = tokenize(definition, DoubleQuotes::name);
    for (const Tokens clause : clauses_of(tokens)) {
      if (!clause[0].is("constraint") || clause[1].text != name || !contains(clause, "foreign")) continue;
      // Token sources point into definition. The cut runs from the comma before the clause up to
      // the token after it, which is the next comma or the closing parenthesis, so (a, fk, b)
      // becomes (a, b). The columns come first in a definition, so a comma does precede the
      // clause.
      const char *comma = (clause.data() - 1)->source.data(),
                 *next = std::to_address(clause.end())->source.data();
      return redefine(table, std::string{definition.data(), comma} + next);
    }
    throw unsupported("dropping " + name + ", which is no key that was declared apart from its columns");
  }

  std::string definition_of(const std::string& table) {
    return *database_.value("select sql from sqlite_schema where name = ?1", {table}).get_if<std::string>();
  }

  // SQLite's documented way to change a definition where that leaves the stored rows as they are. The new
  // text is tried first, because a faulty one would spoil the database.
  void redefine(const std::string& table, const std::string& definition) {
    const std::vector<Token> tokens = tokenize(definition, DoubleQuotes::name);
    const char* clauses =
        std::ranges::find_if(tokens, [](const Token& t) { return t.is("("); })->source.data();
    // The trial takes everything from the first parenthesis on under another name. local_name
    // refuses names that begin with #, so a create table cannot have taken it.
    database_.run(std::string{"create table \"#trial\" "} + clauses + "; drop table \"#trial\"");

    const int64_t version = *database_.value("pragma schema_version").get_if<int64_t>();
    database_.run(
        "pragma writable_schema = on; update sqlite_schema set sql = ?2 where name = ?1; "
        "pragma schema_version = " +
            std::to_string(version + 1) + "; pragma writable_schema = reset",
        {table, definition});
  }

  Reader reader_;
  Database& database_;
};

void change_objects(Database& database, const std::function<void()>& change) {
  if (!is_administrator(database)) throw unsupported("definitions by users other than dbo");
  database.atomically([&] {
    change();
    // This has to stand between the change and the checks, which read the system tables and not
    // SQLite's schema.
    describe_objects(database);
    database.run(
        "select refuse('A table can have only one clustered index.') from sysindexes "
        "where indid = 1 group by id having count(*) > 1; "
        "select refuse('A foreign key would refer to a table that does not exist.') "
        "from sysreferences where reftabid is null");
  });
}

}  // namespace

void define(Tokens statement, Database& database) {
  change_objects(database, [&] { Definer{statement, database}.run(); });
}

void rename(const std::string& old_name, const std::string& new_name, Database& database) {
  const std::vector<std::string> parts = name_parts(old_name);
  if (parts.size() > 2) throw not_found(old_name);
  change_objects(database, [&] {
    require_table(parts[0], database);
    const std::string alter = "alter table " + quoted_name(parts[0]) + " rename ";
    if (parts.size() == 2) {
      database.run(alter + quoted_name(parts[1]) + " to " + quoted_name(new_name));
    } else {
      // The row in sysids moves to the new name along with the table, so the table keeps its id.
      database.run(alter + "to " + quoted_name(new_name) + "; update sysids set name = ?2 where name = ?1",
                   {parts[0], new_name});
    }
  });
}

Value constraint_name(const std::string& definition, std::string_view keyword, int64_t place) {
  const std::vector<Token> tokens = tokenize(definition, DoubleQuotes::name);
  const std::vector<Tokens> clauses = clauses_of(tokens);
  // Only clauses with the keyword count down place. With foreign keys f1 and f2 in that order,
  // place 0 gives f2, and place 1 passes f2 and gives f1. A constraint without a name gives null.
  for (const Tokens clause : clauses | std::views::reverse) {
    if (!contains(clause, keyword) || place-- > 0) continue;
    Reader reader{clause};
    reader.until({"constraint"});
    return reader.take("constraint") ? Value{reader.name()} : Value{};
  }
  return nullptr;
}

}  // namespace standin::embedded
