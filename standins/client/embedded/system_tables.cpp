#include "standins/client/embedded/system_tables.h"

namespace standin::embedded {
namespace {

constexpr int key_places = 16;

// sysids gives an object its id for life. sysindexkeys, syscolumns.is_text and sysprotects.colid are ours
// too.
constexpr char tables_of_every_database[] = R"(
  create table sysids (id integer primary key autoincrement, name varchar(255) unique, is_system bit);
  create table sysobjects (name varchar(255), id int, uid int, type char(2), sysstat2 int,
                           instrig int default 0, deltrig int default 0, updtrig int default 0);
  create table syscolumns (id int, number smallint, colid smallint, name varchar(255), status tinyint,
                           type tinyint, usertype smallint, length int, prec tinyint, scale tinyint,
                           cdefault int, status3 smallint, is_text bit);
  create table syscomments (id int, number smallint, colid smallint, colid2 smallint, text varchar(1020));
  create table sysindexes (name varchar(255), id int, indid smallint, keycnt smallint, status smallint,
                           status2 smallint, stored_name varchar(255));
  create table sysindexkeys (id int, indid smallint, place smallint, name varchar(255), descending bit);
  create table sysconstraints (constrid int, tableid int, status int);
  create table sysattributes (class smallint, object_type char(2), object_cinfo varchar(255), object int,
                              object_info1 int, char_value varchar(768), text_value text);
  create table sysprotects (id int, uid int, action smallint, protecttype tinyint, colid smallint);
  create table sysusers (suid int, uid int, gid int, name varchar(30));
  insert into sysusers values (-2, 0, 0, 'public'), (1, 1, 0, 'dbo');
  insert into sysusers select -1, 2, 0, 'guest' where db_name() != 'shop';
)";

constexpr char tables_of_master[] = R"(
  create table sysdatabases (name varchar(30));
  create table syslanguages (langid smallint, dateformat char(3), name varchar(30));
  insert into syslanguages values (0, 'mdy', 'us_english');
  create table sysconfigures (name varchar(255), value int);
  insert into sysconfigures values ('default character set id', 190), ('enable unicode conversions', 1);
  create table syslogins (suid integer primary key autoincrement, name varchar(30), password varchar(255));
  insert into syslogins values (1, 'sa', '');
)";

constexpr char register_objects[] = R"(
  delete from sysids where name not in (select name from sqlite_schema);
  insert into sysids (name, is_system)
    select name, ?1 from sqlite_schema
    where type in ('table', 'view') and name not glob 'sqlite_*' and name not in (select name from sysids);
)";

// The ids of a table's defaults and foreign keys are made from the table's own, far above those of tables.
// In sysstat2, 8 says that there is a primary key. In syscolumns.status, 8 allows null and 128 is identity.
constexpr char describe_tables[] = R"(
  delete from sysobjects; delete from syscomments;
  delete from syscolumns where id not in (select id from sysids where is_system);
  delete from sysprotects where id != 0 and id not in (select id from sysids);
  insert into sysobjects (name, id, uid, type, sysstat2)
    select name, id, 1, iif(is_system, 'S', iif(type = 'view', 'V', 'U')), 0
    from sysids join sqlite_schema using (name) order by id;
  insert into syscolumns
    select o.id, 0, cid + 1, c.name, iif(dflt_value glob 'next_identity(*', 128, iif("notnull", 0, 8)),
           type_fact(c.type, 'type'), type_fact(c.type, 'usertype'), type_fact(c.type, 'length'),
           type_fact(c.type, 'prec'), type_fact(c.type, 'scale'),
           iif(dflt_value not glob 'next_identity(*', 1000000000 + o.id * 4096 + cid, 0), 0,
           type_fact(c.type, 'is_text')
    from sysids o, pragma_table_info(o.name) c where o.is_system = ?1;
  insert into syscomments
    with recursive pieces (id, colid, rest) as (
      select id, 1, sql from sysids join sqlite_schema using (name) where type = 'view'
      union all select cdefault, 1, 'DEFAULT ' || d.dflt_value
        from syscolumns c join sysids o using (id), pragma_table_info(o.name) d
        where cdefault != 0 and d.name = c.name
      union all select id, colid + 1, substr(rest, 256) from pieces where length(rest) > 255)
    select id, 0, colid, 0, substr(rest, 1, 255) from pieces;
)";

// In status, 2 is unique, 16 clustered and 2048 the primary key; in status2, 2 is a constraint. The clustered
// index is number 1, and every other counts one key more than it has.
constexpr char describe_indexes[] = R"(
  delete from sysindexes; delete from sysindexkeys;
  insert into sysindexes
    select name, id, iif(clustered, 1, 1 + row_number() over (partition by id order by seq desc)),
           (select count(*) from pragma_index_info(stored_name)) + not clustered,
           2 * "unique" + 16 * clustered + 2048 * is_primary, 2 * (is_primary or origin = 'u'), stored_name
    from (select o.id, seq, "unique", origin, x.name as stored_name,
                 case origin when 'c' then x.name
                             when 'pk' then ifnull(constraint_name(t.sql, 'primary', 0), o.name || '_pk')
                             else o.name || '_unique' || seq end as name,
                 origin = 'pk' or instr(ifnull(s.sql, ''), ?3) > 0 as is_primary,
                 iif(origin = 'pk', not instr(t.sql, ?2), instr(ifnull(s.sql, ''), ?1) > 0) as clustered
          from sysids o join sqlite_schema t using (name), pragma_index_list(o.name) x
               join sqlite_schema s on s.name = x.name
          where not o.is_system);
  insert into sysindexkeys
    select id, indid, seqno + 1, k.name, "desc" from sysindexes, pragma_index_xinfo(stored_name) k where key;
  update sysobjects set sysstat2 = 8 where id in (select id from sysindexes where status & 2048);
)";

// For each place of a key, the pattern with its # replaced by the place's number.
std::string for_key_places(std::string_view pattern) {
  std::string text;
  for (int place = 1; place <= key_places; ++place) {
    for (const char c : pattern) text += c == '#' ? std::to_string(place) : std::string(1, c);
  }
  return text;
}

// In sysconstraints.status, 64 is a foreign key.
std::string describe_foreign_keys() {
  return R"(
    delete from sysreferences; delete from sysconstraints;
    insert into sysreferences
      select 1000002048 + o.id * 4096 + k.id, o.id,
             object_id('"' || replace(k."table", '"', '""') || '"'), count(*))" +
         for_key_places(", max(iif(seq + 1 = #, colid, 0))") + R"(
      from sysids o, pragma_foreign_key_list(o.name) k, syscolumns c
      where not o.is_system and c.id = o.id and c.name = k."from" collate nocase group by o.id, k.id;
    insert into sysconstraints select constrid, tableid, 64 from sysreferences;
    insert into sysobjects (name, id, uid, type, sysstat2)
      select ifnull(constraint_name(sql, 'references', place), name || '_fk' || place), constrid, 1, 'RI', 0
      from (select *, (constrid - 1000002048) % 4096 as place from sysreferences)
           join sysids on id = tableid join sqlite_schema using (name);
  )";
}

void describe(Database& database, bool system_tables) {
  database.run(register_objects, {system_tables});
  database.run(describe_tables, {system_tables});
}

}  // namespace

void create_system_tables(Database& database) {
  database.run(tables_of_every_database);
  database.run("create table sysreferences (constrid int, tableid int, reftabid int, keycnt smallint" +
               for_key_places(", fokey# smallint") + ')');
  if (database.name() == "master") {
    database.run(tables_of_master);
    for (const char* name : database_names) database.run("insert into sysdatabases values (?1)", {name});
  }
  describe(database, true);
}

void describe_objects(Database& database) {
  describe(database, false);
  database.run(describe_indexes, {clustered_mark, nonclustered_mark, primary_key_mark});
  database.run(describe_foreign_keys());
}

}  // namespace standin::embedded
