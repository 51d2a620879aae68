/*
 * Checks the requests about keys: whether a primary key exists, its columns, the columns that
 * identify a row, foreign keys, and the tables that refer to one. Most build a select on the
 * system tables around a qualified name or an object id, and some use a product procedure when it
 * is installed. Arguments left out of a request keep what the block already holds, so many steps
 * here build on the one before. The tests on foreign keys and references also follow the isolation
 * level, which is raised before the id lookup and lowered at the end.
 */
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

// Only the primary key's statement has this condition, which tells it from the similar select for
// unique indexes.
constexpr char primary_key_test[] = "x.status & 2048 = 2048";

using Keys = Schema;

TEST_F(Keys, ArePresentAsTheTablesStatusOrTheProcedureSays) {
  // The quote in the name must be doubled in each statement, or it would end the literal early.
  TavTableRecord* table = make_table(L"it's");
  EXPECT_THAT(request(DBI_HAS_PRIMARY_KEY, {.arg2 = table}), Answered(0));
  server.on("select sysstat2 from dbo.sysobjects where id = object_id('it''s') and (sysstat2 & 8) = 8")
      .returns({{8}});
  // The table is still in the block from the request before.
  EXPECT_THAT(request(DBI_HAS_PRIMARY_KEY), Answered(1));

  install(ProductProc::primary_key_check);
  // The procedure answers by its return status, so the row is passed over and the 3 is handed on
  // as it is.
  server.on("exec sp_zn250pkcheck 'dbo.it''s' ").returns({{"chatter"}}).status(3);
  EXPECT_THAT(request(DBI_HAS_PRIMARY_KEY), Answered(3));

  // Delimited names get double quotes around each part. The procedure receives owner and name, the
  // select on sysobjects the name alone.
  block.Connect->DelimitIdentifier = true;
  server.forget();
  EXPECT_THAT(request(DBI_HAS_PRIMARY_KEY), Answered(0));
  block.Connect->ProductProcs = 0;
  request(DBI_HAS_PRIMARY_KEY);
  EXPECT_THAT(sent(), ElementsAre("exec sp_zn250pkcheck '\"dbo\".\"it''s\"' ", HasSubstr("('\"it''s\"')")));
}

TEST_F(Keys, GiveThePrimaryKeyWithItsNameAndPlacesInTheHostsList) {
  // The term (x.status&16)/16 is 1 when that bit is set and 0 otherwise. With keycnt 3 the
  // condition admits colid 1 to 3 with the bit and 1 to 2 without it.
  server
      .on("SELECT INDEX_COL('anna.orders' ,x.indid,c.colid) FROM sysindexes x, syscolumns c, sysobjects o  "
          "where x.id = object_id('anna.orders') and x.id = o.id and x.id = c.id and "
          "c.colid < x.keycnt+(x.status&16)/16  and x.status & 2048 = 2048 and x.status&2 = 2 and "
          "x.indid > 0 and x.indid < 255 order by c.colid")
      .returns({{"DAY"}, {"unknown"}, {"a_name_that_is_longer_than_thirty"}});
  server.on_prefix("select name from dbo.sysindexes where id=object_id('anna.orders')")
      .returns({{"pk_orders"}});
  TavTableRecord* table = make_table(L"orders");
  // The answer gives places in this list, counted from 1. DAY is found at 3 regardless of case,
  // the long name at 1 after the cut to 30 characters, and the unknown one is left out.
  ZnList* columns = make_columns({L"a_name_that_is_longer_than_thi", L"note", L"day"});

  const auto* key =
      request(DBI_GET_PRIMARY_KEY, {.sql = L"orders", .owner = L"anna", .arg2 = table, .arg3 = columns})
          .result.as<TavKeyRecord>();

  ASSERT_TRUE(key && key->Table == table);
  EXPECT_STREQ(key->Name, L"pk_orders");
  EXPECT_STREQ(key->Owner, L"anna");
  EXPECT_THAT(key_columns_of(*key), ElementsAre(3, 1));

  // Without an owner the user's name qualifies the table, since the statement needs one to find
  // the right object.
  block.OwnerName = nullptr;
  block.UserName = transaction.copy(L"bob");
  server.forget();
  EXPECT_THAT(request(DBI_GET_PRIMARY_KEY), Answered(0));
  // A name with # is answered without a statement, so the list below holds only the one for bob.
  EXPECT_THAT(request(DBI_GET_PRIMARY_KEY, {.sql = L"#work"}), Answered(0));
  EXPECT_THAT(sent(), ElementsAre(HasSubstr("object_id('bob.orders')")));

  // The record holds the current user's name cut; the table is the whole name's.
  const std::string current(40, 'u');
  server.on("select USER_NAME()").returns({{current}});
  ASSERT_THAT(request(DBI_CURRENT_USER), Succeeded());
  server.forget();
  // The owner is still null, so the name comes from the current user that was just read, with all
  // its 40 characters.
  request(DBI_GET_PRIMARY_KEY, {.sql = L"orders"});
  EXPECT_THAT(sent(), Contains(HasSubstr("object_id('" + current + ".orders')")));
}

class KeyColumns : public Schema {
 protected:
  std::vector<std::wstring> list(const wchar_t* table = L"orders") {
    const Outcome outcome = request(DBI_GET_KEY_COLUMNS, {.sql = table, .owner = L"dbo"});
    EXPECT_THAT(outcome, Succeeded());
    return names_in(outcome.result);
  }
};

TEST_F(KeyColumns, AreThePrimaryKeysAsFarAsTheyFit) {
  server.on_containing(primary_key_test).returns({{"day"}, {"id"}});
  EXPECT_THAT(list(), ElementsAre(L"day", L"id"));
  // A primary key settles the matter, and the unique indexes are not asked for.
  EXPECT_THAT(sent(), SizeIs(1));

  // Thirty-two names of 30 characters, 960 in all, just fit.
  Rows rows(31, {std::string(30, 'x')});
  rows.push_back({std::string(30, 'y')});
  server.on_containing(primary_key_test).returns(rows);
  EXPECT_THAT(list(), SizeIs(32));

  // One character more and the last name is dropped. The short z after it is not taken either, so
  // the list is the beginning of the key and has no gap.
  rows.back() = {std::string(31, 'y')};
  rows.push_back({"z"});
  server.on_containing(primary_key_test).returns(rows);
  EXPECT_THAT(list(), SizeIs(31));
}

TEST_F(KeyColumns, AreOtherwiseThoseOfTheFirstUniqueIndex) {
  EXPECT_THAT(request(DBI_GET_KEY_COLUMNS, {.sql = L"orders"}), Answered(0));
  // Rows come ordered by index. Index 1 gives no name and is passed over, index 2 gives day and id
  // around an empty value, and the change to 3 ends the list.
  server
      .on("SELECT INDEX_COL('dbo.orders' ,x.indid,c.colid), x.indid FROM sysindexes x, syscolumns c, "
          "sysobjects o where x.id = object_id('dbo.orders') and x.id = o.id and x.id = c.id and "
          "c.colid < x.keycnt+(x.status&16)/16 and x.status&2 = 2 and x.indid > 0 and x.indid < 255 "
          "order by x.indid asc")
      .returns({{nullptr, 1}, {"day", 2}, {nullptr, 2}, {"id", 2}, {"code", 3}});
  EXPECT_THAT(list(), ElementsAre(L"day", L"id"));

  // With the procedure installed, the first row marked unique wins: plain is skipped, u1 is taken
  // and u2 is no longer considered.
  install(ProductProc::indexes);
  server.on("sp_zn250index 'dbo.orders'")
      .returns({index_row("plain", {"note"}, 0), index_row("u1", {"a", "b"}, 1), index_row("u2", {"c"}, 1)});
  EXPECT_THAT(list(), ElementsAre(L"a", L"b"));

  // For a temporary table the columns themselves are read from tempdb. Empty names are left out,
  // and so is column 33, while 32 is still taken.
  server
      .on("select c.name, c.colid from tempdb.dbo.syscolumns c where c.id = object_id('#work"
          "') and exists (select indid from tempdb.dbo.sysindexes x where x.id = object_id('#work"
          "') and x.status&2 = 2 and x.indid > 0 and x.indid < 255 ) order by c.colid")
      .returns({{"a", 1}, {nullptr, 2}, {"b", 32}, {"c", 33}});
  EXPECT_THAT(list(L"#work"), ElementsAre(L"a", L"b"));

  // A component server is asked for the primary key only; neither the select nor the procedure for
  // unique indexes follows.
  block.Connect->ComponentServer = true;
  server.forget();
  EXPECT_THAT(list(), IsEmpty());
  EXPECT_THAT(sent(), ElementsAre(HasSubstr(primary_key_test)));
}

TEST_F(KeyColumns, AreNotAUniqueIndexWhenThePrimaryKeyCouldNotBeRead) {
  // The unique index is ready to answer. If the failed send were taken for a missing primary key,
  // code would be returned as the key.
  server.on_prefix("SELECT INDEX_COL").returns({{"code", 3}});
  client.fail({.call = "ct_send", .message = false});
  EXPECT_THAT(request(DBI_GET_KEY_COLUMNS, {.sql = L"orders"}), Failed(999));
  EXPECT_FALSE(block.Result);
}

class References : public Schema {
 protected:
  // Both lists begin with this lookup and go on with id 42 in their statements.
  References() { server.on("select object_id('anna.orders')").returns({{42}}); }

  static Row foreign_key_row() {
    // The count 3 says how many of the 16 key columns are valid: 4, 2 and 7. The rest are filled
    // with 9, so that reading past the count would show.
    Row row{"fk_customer", 3, "customers", "bob", 4, 2, 7};
    row.resize(20, 9);
    return row;
  }
};

TEST_F(References, GiveTheForeignKeysOfATable) {
  server
      .on("select o1.name, r.keycnt, o2.name, user_name(o2.uid), r.fokey1, r.fokey2,  r.fokey3,  r.fokey4, "
          "r.fokey5,  r.fokey6, r.fokey7,  r.fokey8,  r.fokey9,  r.fokey10, r.fokey11, r.fokey12, r.fokey13, "
          "r.fokey14, r.fokey15, r.fokey16 from  dbo.sysconstraints c, dbo.sysobjects o1, "
          "dbo.sysreferences r, dbo.sysobjects o2 where c.tableid = 42 and c.status = 64 and "
          "c.constrid = o1.id and o1.type = 'RI' and c.constrid = r.constrid and r.reftabid = o2.id ")
      .returns({foreign_key_row()});
  TavTableRecord* table = make_table(L"orders");

  const auto keys = listed<TavForeignKeyRecord>(
      request(DBI_LIST_FOREIGN_KEYS, {.sql = L"orders", .owner = L"anna", .arg2 = table}));

  ASSERT_THAT(names_of(keys), ElementsAre(L"fk_customer"));
  EXPECT_THAT(key_columns_of(*keys[0]), ElementsAre(4, 2, 7));
  // The fourth place is 0 although the row holds a 9 there, so the count was respected.
  EXPECT_TRUE(keys[0]->KeyColumns[3] == 0 && keys[0]->Table == table);
  // The key's owner is the one given in the request; the row names only the owner of the
  // referenced table.
  EXPECT_STREQ(keys[0]->Owner, L"anna");
  EXPECT_STREQ(keys[0]->RefTable, L"customers");
  EXPECT_STREQ(keys[0]->RefOwner, L"bob");

  // Foreign keys that arrived before an error are thrown away, unlike the referencing tables
  // further down.
  server.on_prefix("select o1.name").returns({foreign_key_row()}).fails(1205, "deadlock");
  EXPECT_THAT(request(DBI_LIST_FOREIGN_KEYS), Failed(1205));
  EXPECT_FALSE(block.Result);

  server.forget();
  // A temporary table has no foreign keys to report, and not even its id is looked up.
  EXPECT_THAT(request(DBI_LIST_FOREIGN_KEYS, {.sql = L"#work"}), Answered(0));
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(References, GiveTheTablesThatReferToOne) {
  // Table names of 60 characters are kept whole, whereas names of keys, columns and indexes are
  // cut to 30.
  const std::string long_name(60, 'x');
  server
      .on("select o.name, o.id, o.type, o.uid, user_name(o.uid) from dbo.sysobjects o, dbo.sysreferences r "
          "where r.reftabid = 42 and r.tableid  = o.id ")
      .returns({{long_name, 7, "U ", 3, "bob"}, {"zncatcol", 8, "U ", 1, "dbo"}});

  const auto tables =
      listed<TavTableRecord>(request(DBI_LIST_REFERENCING_TABLES, {.sql = L"orders", .owner = L"anna"}));

  ASSERT_THAT(names_of(tables), ElementsAre(std::wstring(60, L'x'), L"zncatcol"));
  // The catalog's own table is known by its name. Arg2 is left at the last table of the list.
  EXPECT_TRUE(!tables[0]->IsSystem && tables[1]->IsSystem && block.Arg2 == tables[1]);

  install(ProductProc::referencing_tables);
  // The name orders is still in the block, and the procedure gets it joined with the owner.
  EXPECT_THAT(request(DBI_LIST_REFERENCING_TABLES, {.owner = L"anna"}), Answered(0));
  expect_call("sp_zn250fktable", {"anna.orders"});
  // An empty owner and a null one both give the bare name, without a leading dot.
  request(DBI_LIST_REFERENCING_TABLES, {.owner = L""});
  expect_call("sp_zn250fktable", {"orders"});
  block.OwnerName = nullptr;
  request(DBI_LIST_REFERENCING_TABLES);
  expect_call("sp_zn250fktable", {"orders"});
  // Without a name the procedure is called with no parameter at all, not with an empty one.
  block.SqlText = nullptr;
  request(DBI_LIST_REFERENCING_TABLES);
  expect_call("sp_zn250fktable", {});
}

// Foreign keys are read here, although the same flag silences the list of referencing tables. The
// lookup uses the bare name, and the records take the user's name as their owner.
TEST_F(References, AreReadFromAComponentServerAndOwnedByTheUserWithoutAnOwner) {
  block.Connect->ComponentServer = true;
  block.UserName = transaction.copy(L"carl");
  block.OwnerName = nullptr;
  server.on("select object_id('orders')").returns({{42}});
  server.on_prefix("select o1.name").returns({foreign_key_row()});

  const auto keys = listed<TavForeignKeyRecord>(
      request(DBI_LIST_FOREIGN_KEYS, {.sql = L"orders", .arg2 = make_table(L"orders")}));

  ASSERT_THAT(keys, SizeIs(1));
  EXPECT_STREQ(keys[0]->Owner, L"carl");
}

// The lowering statement succeeds, and yet the request ends with the failure of its reading.
TEST_F(References, KeepTheFailureOfTheirReadingWhileTheLevelIsLowered) {
  transaction.set(&TransactionBlock::LockText, L"0");
  server.on_prefix("select o1.name").returns({foreign_key_row()}).fails(1205, "deadlock");
  server.on_prefix("select o.name").returns({{"items", 7, "U ", 3, "bob"}}).fails(1205, "deadlock");
  // The number is how many records survive the error: foreign keys are dropped, referencing tables
  // keep the one that was read.
  const std::pair<Request, size_t> cases[] = {{DBI_LIST_FOREIGN_KEYS, 0}, {DBI_LIST_REFERENCING_TABLES, 1}};
  for (const auto& [code, kept] : cases) {
    const Outcome outcome =
        request(code, {.sql = L"orders", .owner = L"anna", .arg2 = make_table(L"orders")});
    EXPECT_THAT(outcome, Failed(1205, L"deadlock")) << code;
    EXPECT_THAT(sent(), ElementsAre("set transaction isolation level 1", "select object_id('anna.orders')",
                                    StartsWith("select o"), "set transaction isolation level 0"))
        << code;
    EXPECT_THAT(listed<void>(outcome), SizeIs(kept)) << code;
  }

  // On this road neither the level nor the object id is needed, so the call is the only command,
  // although the lock text is still 0.
  install(ProductProc::referencing_tables);
  server.on("sp_zn250fktable").returns({{"items", 7, "U ", 3, "bob"}}).fails(1205, "deadlock");
  const Outcome outcome = request(DBI_LIST_REFERENCING_TABLES);
  EXPECT_THAT(outcome, Failed(1205, L"deadlock"));
  EXPECT_THAT(listed<TavTableRecord>(outcome), SizeIs(1));
  // The parameter announces a fixed limit, not the 11 characters of anna.orders.
  EXPECT_EQ(server.last_command().parameters.at(0).maxlength, 62);
  EXPECT_THAT(sent(), ElementsAre("sp_zn250fktable"));
}

// A "set" that never went out, or whose results broke, left only a warning, which the host is not told of:
// the keys were not read, and the request says so.
TEST_F(References, FailWhereTheLevelWasNotRaisedAndTheBlockSaysNothing) {
  transaction.set(&TransactionBlock::LockText, L"0");
  // Both readings are ready to succeed, so a request that went on regardless would return a
  // record.
  server.on_prefix("select o1.name").returns({foreign_key_row()});
  server.on_prefix("select o.name").returns({{"items", 7, "U ", 3, "bob"}});
  const std::string raise = "set transaction isolation level 1", lower = "set transaction isolation level 0";
  // When the send fails, nothing has reached the server and nothing is lowered. When the results
  // break, the raise did go out and may have taken effect, so the lowering has to follow.
  const std::pair<std::string, std::vector<std::string>> cases[] = {{"ct_send", {}},
                                                                    {"ct_results", {raise, lower}}};
  for (const Request code : {DBI_LIST_FOREIGN_KEYS, DBI_LIST_REFERENCING_TABLES}) {
    for (const auto& [call, statements] : cases) {
      SCOPED_TRACE(testing::Message() << code << " " << call);
      // The queued warning is what the block finds in place of an error, which is why the request
      // must bring its own text.
      leave_warning_queued(11218);
      client.fail({.call = call, .message = false});
      const Outcome outcome =
          request(code, {.sql = L"orders", .owner = L"anna", .arg2 = make_table(L"orders")});
      EXPECT_THAT(outcome, Failed(rc::failure, L"The isolation level could not be raised to 1."));
      EXPECT_THAT(listed<void>(outcome), IsEmpty());
      // No object id lookup appears in either case: the request stops before it reads anything at
      // the wrong level.
      EXPECT_EQ(sent(), statements);
    }
  }
}

TEST_F(References, OfAMissingTableAreNoneAndTheLevelIsLoweredAgain) {
  transaction.set(&TransactionBlock::LockText, L"0");
  for (const Request code : {DBI_LIST_FOREIGN_KEYS, DBI_LIST_REFERENCING_TABLES}) {
    // The lookup has no scripted answer, so there is no id and the keys are never asked for. That
    // is an empty answer and not a failure, but the early end must still lower the level.
    EXPECT_THAT(request(code, {.sql = L"gone"}), Answered(0));
    EXPECT_THAT(sent(), ElementsAre("set transaction isolation level 1", "select object_id('gone')",
                                    "set transaction isolation level 0"));
  }
}

}  // namespace
}  // namespace tav
