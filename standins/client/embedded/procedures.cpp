/*
 * Runs the system procedures, nearly all of which are short SQL scripts kept in tables with the
 * number of arguments they take. A call finds its script by name, checks the arguments, and runs
 * the script's statements in order within one atomic step, each with the same arguments bound. A
 * script guards itself with selects of refuse(...) whose conditions hold just when it must not go
 * on, so these stand before the changes they protect. The scripts in administration are for the
 * administrator alone, while the reports and the change of a password are open to other logins.
 * sp_rename has no script and is passed on to rename.
 */
#include "standins/client/embedded/procedures.h"

#include <algorithm>

#include "standins/client/embedded/definitions.h"
#include "standins/client/embedded/permissions.h"

namespace standin::embedded {
namespace {

struct Procedure {
  std::string_view name;
  // The first least_arguments must be given and not null. Those from there up to most_arguments
  // may be null, and the script itself has to supply what null means.
  size_t least_arguments, most_arguments;
  // Statements are separated by semicolons, and ?1 is the first argument. In sp_adduser with
  // nothing but a login, ifnull(?2, ?1) names the user after the login and ifnull(?3, 'public')
  // puts it in public. New ids are one above the highest in their range: max(max(uid) + 1, 16384)
  // makes the first group 16384 and the next 16385.
  std::string_view sql;
};

// The last statement of each gives its rows.
constexpr Procedure reports[] = {
    {"sp_configure", 1, 1, R"(
      select refuse('There is no such option.') where ?1 not in (select name from master.sysconfigures);
      select name as "Parameter Name", value as "Default", 0 as "Memory Used", value as "Config Value",
             value as "Run Value" from master.sysconfigures where name = ?1)"},
    {"sp_databases", 0, 0, "select name as database_name from master.sysdatabases order by name"},
    {"sp_helpgroup", 0, 0,
     "select name as Group_name, gid as Group_id from sysusers where uid = gid order by name"},
    {"sp_helprotect", 1, 1, R"(
      select refuse('There is no such object.') where object_id(?1) is null;
      select 'dbo' as grantor, user_name(uid) as grantee, iif(protecttype = 1, 'Grant', 'Revoke') as type,
             case action when 193 then 'Select' when 195 then 'Insert' when 196 then 'Delete'
                         else 'Update' end as action,
             object_name(id) as object, ifnull(name, 'All') as "column", 'FALSE' as grantable
      from sysprotects left join syscolumns using (id, colid)
      where id = object_id(?1) order by colid, 2, 4)"},
    {"sp_helpuser", 0, 0, R"(
      select name as Users_name, uid as ID_in_db, user_name(gid) as Group_name, suser_name(suid) as Login_name
      from sysusers where uid != gid order by name)"},
    {"sp_server_info", 1, 1, R"(
      select refuse('The embedded database has only attribute 1.') where ?1 is not 1;
      select 1 as attribute_id, 'DBMS_NAME' as attribute_name, 'SQL Server' as attribute_value)"},
    {"sp_statistics", 1, 2, R"(
      with t as (select id, name from sysids where name = ?1 and ifnull(?2, 'dbo') = 'dbo')
      select db_name() as table_qualifier, 'dbo' as table_owner, name as table_name, null as non_unique,
             null as index_qualifier, null as index_name, 0 as type, null as seq_in_index,
             null as column_name, null as collation from t
      union all
      select db_name(), 'dbo', t.name, not status & 2, t.name, x.name, iif(indid = 1, 1, 3), place, k.name,
             iif(descending, 'D', 'A')
      from t join sysindexes x using (id) join sysindexkeys k using (id, indid) order by 4, 7, 6, 8)"},
};

// A group is a row of sysusers that is its own group. Users have ids below 16384, groups from there on.
constexpr Procedure administration[] = {
    {"sp_addgroup", 1, 1, R"(
      select refuse('A user or group of that name exists already.') where user_id(?1) is not null;
      insert into sysusers
        select -2, id, id, ?1 from (select max(max(uid) + 1, 16384) as id from sysusers))"},
    {"sp_addlogin", 1, 2, R"(
      select refuse('A login of that name exists already.') where suser_id(?1) is not null;
      insert into master.syslogins (name, password) values (?1, ifnull(?2, '')))"},
    {"sp_adduser", 1, 3, R"(
      select refuse('There is no such login.') where suser_id(?1) is null;
      select refuse('The login has a user in this database already.') from sysusers where suid = suser_id(?1);
      select refuse('A user or group of that name exists already.') where user_id(ifnull(?2, ?1)) is not null;
      insert into sysusers
        select suser_id(?1), max(max(uid) + 1, 3),
               ifnull((select gid from sysusers where name = ifnull(?3, 'public') and uid = gid),
                      refuse('There is no such group.')), ifnull(?2, ?1)
        from sysusers where uid < 16384)"},
    {"sp_changegroup", 2, 2, R"(
      select refuse('There is no such group.') where ?1 not in (select name from sysusers where uid = gid);
      select refuse('There is no such user.') where ?2 not in (select name from sysusers where uid != gid);
      update sysusers set gid = user_id(?1) where name = ?2)"},
    {"sp_dropgroup", 1, 1, R"(
      select refuse('There is no such group that can be dropped.')
        where ?1 not in (select name from sysusers where uid >= 16384);
      select refuse('The group has members.') from sysusers where gid = user_id(?1) and uid != gid;
      delete from sysprotects where uid = user_id(?1);
      delete from sysusers where name = ?1)"},
    {"sp_droplogin", 1, 1, R"(
      select refuse('There is no such login.') where suser_id(?1) is null;
      select refuse('The login is a user in a database.') where suser_id(?1) in (
        select suid from master.sysusers union select suid from shop.sysusers
        union select suid from sybsystemprocs.sysusers union select suid from tempdb.sysusers);
      delete from master.syslogins where name = ?1)"},
    {"sp_dropuser", 1, 1, R"(
      select refuse('There is no such user that can be dropped.')
        where ?1 not in (select name from sysusers where uid between 2 and 16383);
      delete from sysprotects where uid = user_id(?1);
      delete from sysusers where name = ?1)"},
};

// The arguments are the old password, the new one and the login, which is the caller's own when
// null. The old password is compared with the caller's, even when sa changes that of another
// login. Null counts as the empty password, so none of the arguments is required: a login added
// without a password passes the first check with null as ?1.
constexpr Procedure change_password{"sp_password", 0, 3, R"(
  select refuse('The password of the caller is wrong.') from master.syslogins
    where suid = suser_id() and password != ifnull(?1, '');
  select refuse('Only sa may change the password of another login.')
    where ?3 != suser_name() and suser_id() != 1;
  select refuse('There is no such login.') where suser_id(ifnull(?3, suser_name())) is null;
  update master.syslogins set password = ifnull(?2, '') where name = ifnull(?3, suser_name()))"};

// An unknown name is refused as such before the caller's rights are looked at. The reference stays
// good after the return, because it points into the constant tables.
const Procedure& find_procedure(const std::string& name, const Database& database) {
  if (name == change_password.name) return change_password;
  if (const auto* found = std::ranges::find(reports, name, &Procedure::name); found != std::end(reports))
    return *found;

  const auto* found = std::ranges::find(administration, name, &Procedure::name);
  if (found == std::end(administration))
    throw Refusal{Error::no_such_procedure, "The embedded database has no procedure '" + name + "'."};
  if (!is_administrator(database)) throw Refusal{Error::no_permission, "Only sa may run " + name + '.'};
  return *found;
}

}  // namespace

ResultSet call_procedure(const std::string& name, const Row& arguments, Database& database) {
  if (name == "sp_rename" && arguments.size() == 2) {
    // get_if gives a null pointer for a number or a null, so both names have to be text.
    const auto *old_name = arguments[0].get_if<std::string>(), *new_name = arguments[1].get_if<std::string>();
    if (!old_name || !new_name) throw Refusal{Error::bad_value, "sp_rename takes two names."};
    rename(*old_name, *new_name, database);
    return {};
  }

  const Procedure& procedure = find_procedure(name, database);
  if (arguments.size() < procedure.least_arguments || arguments.size() > procedure.most_arguments)
    throw unsupported(name + " with " + std::to_string(arguments.size()) + " arguments");
  // This must follow the check of the count, as first() may not ask for more elements than the
  // span has. With sp_addlogin a null name is refused here, while a null password goes through to
  // the script.
  if (std::ranges::count(std::span{arguments}.first(procedure.least_arguments), Value{}) > 0)
    throw Refusal{Error::bad_value, "An argument that " + name + " needs is null."};

  ResultSet result;
  database.atomically([&] {
    // Prepared takes one statement off the front of sql and leaves the rest for the next turn.
    // Each turn overwrites the result, so the empty results of the checks are lost and the last
    // statement's remains. Where that is an insert, update or delete, the result has no columns.
    for (std::string_view sql = procedure.sql; !sql.empty();) {
      Prepared statement{database, sql};
      statement.bind(arguments);
      result = result_of(statement, database);
    }
  });
  return result;
}

}  // namespace standin::embedded
