/*
 * Turns grant and revoke into rows of sysprotects, and lets those rows decide whether a statement
 * may run. For the check, SQLite compiles the statement under an authorizer that merely notes the
 * tables and columns it touches. Each noted access is then looked up, and one that is not
 * permitted throws before the prepared statement is handed back. Both ways share the privileges
 * table, which ties a privilege's name to its number in sysprotects and to SQLite's code for the
 * access.
 */
#include "standins/client/embedded/permissions.h"

#include <sqlite3.h>

#include <algorithm>

namespace standin::embedded {
namespace {

struct Privilege {
  std::string_view name;
  int action;      // in sysprotects
  int access = 0;  // as SQLite's authorizer calls it; 0 for a command, which is granted on no table
};

constexpr Privilege privileges[] = {
    {"select", 193, SQLITE_READ},   {"insert", 195, SQLITE_INSERT}, {"delete", 196, SQLITE_DELETE},
    {"update", 197, SQLITE_UPDATE}, {"create table", 198},          {"create view", 207},
    {"create procedure", 222},      {"create rule", 236},
};

constexpr int granted = 1, revoked = 2;  // sysprotects.protecttype
constexpr int whole_table = 0;           // sysprotects.colid
constexpr int no_table = 0;              // sysprotects.id

// A revocation is kept only while it overrides a grant.
constexpr char record_permission[] = R"(
  delete from sysprotects where id = ?1 and uid = ?2 and action = ?3 and ?5 in (0, colid);
  insert into sysprotects values (?1, ?2, ?3, ?4, ?5);
  delete from sysprotects as r where protecttype = 2 and not exists (
    select * from sysprotects g where g.protecttype = 1 and g.id = r.id and g.action = r.action
                                  and g.uid in (0, r.uid, (select gid from sysusers where uid = r.uid)))
)";

// A statement that names no column, like select count(*), needs the privilege on the whole table.
constexpr char deciding_permission[] = R"(
  select protecttype from sysprotects p join sysids o using (id), sysusers u
  where o.name = ?1 collate nocase and action = ?3 and u.uid = user_id() and p.uid in (u.uid, u.gid, 0)
    and colid in (0, (select colid from syscolumns where id = o.id and name = ?2))
  order by p.uid = u.uid desc, p.uid = 0, colid desc
)";

Value found(Value value, const std::string& name) {
  if (value.is_null()) throw not_found(name);
  return value;
}

// The privilege must fit the form of the statement: select without an on clause is refused, and so
// is create table with one.
int action_of(Tokens words, bool on_table) {
  const std::string name = phrase(words);
  const auto* privilege = std::ranges::find(privileges, name, &Privilege::name);
  if (privilege == std::end(privileges) || (privilege->access != 0) != on_table)
    throw unsupported("the privilege " + quoted_string(name) + " here");
  return privilege->action;
}

std::vector<std::string> names_in(Tokens list) {
  std::vector<std::string> names;
  for (const Tokens item : split_list(list)) {
    Reader reader{item};
    names.push_back(reader.name());
    reader.expect_end();
  }
  return names;
}

struct Access {
  const Privilege* privilege;
  std::string database, table, column;
};

// An access is noted here and judged later, because an authorizer callback may not prepare or step
// statements on its own connection. The test for code 0 keeps such a call from matching the
// commands, whose access is 0.
int note_access(void* list, int code, const char* table, const char* column, const char* database,
                const char*) {
  const auto* privilege = std::ranges::find(privileges, code, &Privilege::access);
  if (code != 0 && privilege != std::end(privileges)) {
    static_cast<std::vector<Access>*>(list)->push_back(
        {privilege, database ? database : "", table, column ? column : ""});
  }
  return SQLITE_OK;
}

void check_access(const Access& access, const Translation& statement, Database& database) {
  const bool is_local = access.database.empty() || access.database == database.name();
  const std::string& home = is_local ? database.name() : access.database;
  const Value is_system =
      database.value("select is_system from " + quoted_name(home) + ".sysids where name = ?1 collate nocase",
                     {access.table});

  // SQLite looks for a bare name in the attached databases too, and has tables of its own.
  if (is_system.is_null() || (!is_local && !statement.databases.contains(home)))
    throw not_found(access.table);

  const Privilege& privilege = *access.privilege;
  // System tables are decided first, so even the administrator may only read them, and no column
  // called password. On other tables the administrator may do everything, while another user needs
  // a granted row in the current database. Where no row applies the query gives null, which
  // differs from granted just as revoked does.
  const bool permitted =
      is_system != Value{0}
          ? privilege.access == SQLITE_READ && access.column != "password"
          : is_administrator(database) ||
                (is_local && database.value(deciding_permission, {access.table, access.column,
                                                                  privilege.action}) == Value{granted});
  if (!permitted)
    throw Refusal{Error::no_permission, "No " + std::string{privilege.name} + " permission on " +
                                            access.table +
                                            (access.column.empty() ? "" : '.' + access.column) + '.'};
}

}  // namespace

void change_permissions(Tokens statement, Database& database) {
  if (!is_administrator(database)) throw Refusal{Error::no_permission, "Only dbo may grant and revoke."};
  Reader reader{statement};
  const bool grants = reader.next().is("grant");
  const std::vector<Tokens> named = split_list(reader.until({"on", "to", "from"}));

  Value table = no_table;
  Row columns;
  const bool on_table = reader.take("on");
  if (on_table) {
    const std::string name = local_name(reader, database);
    table = found(database.value("select id from sysids where name = ?1 and not is_system", {name}), name);
    for (const std::string& column : names_in(reader.parenthesised())) {
      columns.push_back(
          found(database.value("select colid from syscolumns where id = ?1 and name = ?2", {table, column}),
                column));
    }
  }
  if (columns.empty()) columns = {whole_table};
  reader.expect(grants ? "to" : "from");
  if (named.empty() || reader.at_end()) throw Refusal{Error::syntax, "A privilege and a grantee are needed."};

  // A later grantee or privilege can still be refused after rows for earlier ones are written, so
  // all of them belong in one atomic step.
  database.atomically([&] {
    for (const std::string& grantee : names_in(reader.rest())) {
      const Value user = found(database.value("select user_id(?1)", {grantee}), grantee);
      for (const Tokens privilege : named) {
        for (const Value& column : columns) {
          // A whole-table row replaces all rows that the grantee has for this table and action, a
          // column's row only its own: with column 0 the test ?5 in (0, colid) holds for every
          // colid, with column 3 just for colid 3. A revoked row goes in the same way, and is
          // deleted again at once if neither the grantee, the grantee's group nor public has a
          // grant for it to override.
          database.run(record_permission,
                       {table, user, action_of(privilege, on_table), grants ? granted : revoked, column});
        }
      }
    }
  });
}

Prepared prepare_permitted(const Translation& statement, Database& database) {
  std::vector<Access> accesses;
  const auto stop_noting = [](sqlite3* handle) { sqlite3_set_authorizer(handle, nullptr, nullptr); };
  // Takes the authorizer off even when preparing throws.
  std::unique_ptr<sqlite3, decltype(stop_noting)> noting{database.handle()};
  sqlite3_set_authorizer(database.handle(), note_access, &accesses);

  std::string_view sql = statement.sql;
  Prepared prepared{database, sql};
  // The authorizer must be off before the checks, whose own queries would otherwise be noted too
  // and grow the vector that the loop walks.
  noting.reset();
  // Prepared moves sql past the statement it has compiled, so whatever remains would be a further
  // statement.
  if (!sql.empty()) throw Refusal{Error::syntax, "Incorrect syntax near ';'."};
  for (const Access& access : accesses) check_access(access, statement, database);
  return prepared;
}

}  // namespace standin::embedded
