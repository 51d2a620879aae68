/*
 * Runs the column list request against a scripted server and checks the statements sent, the
 * records returned and the outcome. The request reads from syscolumns or from a product procedure,
 * turns each row into a column record, and may add extended attributes by further statements. It
 * also writes to the table record and the block, so the tests look at both afterwards. Commands
 * recorded by the server are taken by sent(), so each check sees only what went out since the one
 * before.
 */
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

// The two prefixes tell the reading of columns from the lookup of the table by name, which follows
// when no columns come back.
constexpr char column_select[] = "select c.colid";
constexpr char table_select[] = "select o.name";

// The values stand in the order of the select list: colid, status, type, length, name, usertype,
// prec, scale, default text and status3. A row that is out of step with that list would be read
// into the wrong fields.
Row int_column(int id, const char* name, Value default_text = nullptr, int status3 = 0) {
  return {id, 0, 56, 4, name, 7, nullptr, nullptr, default_text, status3};
}

class ColumnLists : public Schema {
 protected:
  // Name and owner are passed beside the record because the request also works with the block's
  // own SqlText and OwnerName.
  Outcome list(TavTableRecord* table, bool with_attributes = false) {
    return request(DBI_LIST_COLUMNS,
                   {.sql = table->Name, .owner = table->Owner, .arg1 = with_attributes, .arg2 = table});
  }
};

TEST_F(ColumnLists, TakeTheRoadOfTheServerAndTheTable) {
  server.on_prefix(column_select).returns({int_column(1, "id")});
  // The procedure and the older server deliver nine columns, without status3 at the end.
  Row without_status3 = int_column(1, "id");
  without_status3.pop_back();

  // The id is written unsigned: -2 becomes 4294967296 - 2 = 4294967294. The union takes columns
  // without a default from its first half and those with one from its second, where m.colid = 1
  // keeps a default text of several pieces from repeating the column.
  list(make_table(L"orders", -2));
  EXPECT_THAT(sent(),
              ElementsAre("select c.colid, c.status, c.type, c.length, c.name, c.usertype, c.prec, c.scale, "
                          "NULL, c.status3 from dbo.syscolumns c where c.id = 4294967294 and c.cdefault = 0 "
                          "union select c.colid, c.status, c.type, c.length, c.name, c.usertype, c.prec, "
                          "c.scale, m.text, c.status3 from dbo.syscolumns c, dbo.syscomments m "
                          "where c.id = 4294967294 and c.cdefault = m.id  and m.colid = 1 order by 1"));

  install(ProductProc::columns);
  server.on("sp_zn250column").returns({without_status3}).status(0);
  EXPECT_THAT(listed<TavColumnRecord>(list(make_table(L"orders"))), SizeIs(1));
  expect_call("sp_zn250column", {42});
  // Drops the recorded procedure call, so that sent() below holds just the one select.
  server.forget();

  // For this version class the statement leaves out status3. The name with # moves it to the
  // tables of tempdb, and the catalog is read although the procedure is still installed.
  block.Connect->ServerVersionClass = ServerVersion::v12_5_2;
  server.on_prefix(column_select).returns({without_status3});
  TavTableRecord* temporary = make_table(L"#work");
  EXPECT_THAT(list(temporary, true), Succeeded());
  EXPECT_THAT(sent(),
              ElementsAre("select c.colid, c.status, c.type, c.length, c.name, c.usertype, c.prec, c.scale, "
                          "NULL from tempdb.dbo.syscolumns c where c.id = 42 and c.cdefault = 0 "
                          "union select c.colid, c.status, c.type, c.length, c.name, c.usertype, c.prec, "
                          "c.scale, m.text from tempdb.dbo.syscolumns c, tempdb.dbo.syscomments m "
                          "where c.id = 42 and c.cdefault = m.id  and m.colid = 1 order by 1"));
  // Attributes were asked for, yet none are read for a temporary table, and the record must not
  // claim that they were.
  EXPECT_TRUE(temporary->IsTemporary && !temporary->ExtAttrsRead);
}

TEST_F(ColumnLists, MapEachType) {
  // Type id, host type, whether it has a length, length, scale, null flag, identity.
  using Type = std::array<int, 7>;
  // Server type, length, user type and precision decide together. Type 38 gives id 17, 9 or 21 for
  // length 2, 4 or 1, and type 62 gives 6 without a precision but 7 with precision 20. Decimals
  // report precision and scale, so decimal(12,4) has length 12 and not its 7 bytes. Status 8 turns
  // the null flag from 21 to 20, except for bit, and 0x80 marks an identity, which mostly has a
  // type id of its own.
  const struct {
    const char* name;
    int status, type, length, user_type, precision, scale;
    Type expected;
  } cases[] = {
      {"int null", 8, 38, 4, 7, 0, 0, {9, 5, 0, 0, 0, 20, 0}},
      {"int identity", 0x80, 56, 4, 7, 0, 0, {69, 5, 0, 0, 0, 21, 1}},
      {"tinyint null", 8, 38, 1, 5, 0, 0, {21, 11, 0, 0, 0, 20, 0}},
      {"smallint null", 8, 38, 2, 6, 0, 0, {17, 6, 0, 0, 0, 20, 0}},
      {"bigint identity", 0x80, 38, 8, 43, 0, 0, {68, 23, 0, 0, 0, 21, 1}},
      {"tinyint identity", 0x80, 48, 1, 5, 0, 0, {71, 11, 0, 0, 0, 21, 1}},
      {"smallint identity", 0x80, 52, 2, 6, 0, 0, {70, 6, 0, 0, 0, 21, 1}},
      {"unsigned smallint identity", 0x80, 65, 2, 44, 0, 0, {74, 19, 0, 0, 0, 21, 1}},
      {"unsigned int identity", 0x80, 66, 4, 45, 0, 0, {73, 20, 0, 0, 0, 21, 1}},
      {"unsigned bigint identity", 0x80, 67, 8, 46, 0, 0, {72, 25, 0, 0, 0, 21, 1}},
      {"datetime null", 8, 111, 8, 12, 0, 0, {4, 9, 0, 0, 0, 20, 0}},
      {"decimal(12,4) null", 8, 106, 7, 26, 12, 4, {5, 4, 1, 12, 4, 20, 0}},
      {"univarchar(10)", 0, 155, 20, 35, 0, 0, {28, 2, 1, 20, 0, 21, 0}},
      {"unitext null", 8, 174, 16, 36, 0, 0, {29, 14, 0, 0, 0, 20, 0}},
      {"unsigned smallint", 8, 68, 2, 44, 0, 0, {33, 19, 0, 0, 0, 20, 0}},
      {"unsigned int", 8, 68, 4, 45, 0, 0, {32, 20, 0, 0, 0, 20, 0}},
      {"unsigned bigint", 8, 68, 8, 46, 0, 0, {31, 25, 0, 0, 0, 20, 0}},
      {"numeric(10,2)", 8, 108, 6, 10, 10, 2, {13, 4, 1, 10, 2, 20, 0}},
      {"numeric(10,0) identity", 0x80, 63, 6, 10, 10, 0, {14, 4, 1, 10, 0, 21, 1}},
      {"numeric(10,2) identity", 0x80, 63, 6, 28, 10, 2, {13, 4, 1, 10, 2, 21, 1}},
      {"user's decimal(9,3)", 8, 106, 5, 101, 9, 3, {5, 4, 1, 9, 3, 20, 0}},
      {"money null", 8, 110, 8, 11, 0, 0, {10, 17, 0, 0, 4, 20, 0}},
      {"smallmoney null", 8, 110, 4, 21, 0, 0, {18, 17, 0, 0, 4, 20, 0}},
      {"double precision", 0, 62, 8, 8, 0, 0, {6, 3, 0, 0, 0, 21, 0}},
      {"float(20)", 0, 62, 8, 8, 20, 0, {7, 3, 1, 20, 0, 21, 0}},
      {"real", 0, 59, 4, 23, 0, 0, {15, 21, 0, 0, 0, 21, 0}},
      {"float(5)", 0, 59, 4, 23, 5, 0, {7, 21, 1, 5, 0, 21, 0}},
      {"bit", 8, 50, 1, 16, 0, 0, {3, 16, 0, 0, 0, 21, 0}},
      {"char(5) null", 8, 39, 5, 1, 0, 0, {1, 1, 1, 5, 0, 20, 0}},
      {"varchar(40)", 0, 39, 40, 2, 0, 0, {23, 2, 1, 40, 0, 21, 0}},
      {"nchar(6)", 0, 47, 6, 24, 0, 0, {11, 1, 1, 6, 0, 21, 0}},
      {"nvarchar(7)", 0, 39, 7, 25, 0, 0, {12, 2, 1, 7, 0, 21, 0}},
      {"unichar(4) null", 8, 155, 8, 34, 0, 0, {27, 1, 1, 8, 0, 20, 0}},
      {"binary(3) null", 8, 37, 3, 3, 0, 0, {-2, 14, 1, 3, 0, 20, 0}},
      {"varbinary(9)", 0, 37, 9, 4, 0, 0, {-3, 14, 1, 9, 0, 21, 0}},
      {"text", 0, 35, 16, 19, 0, 0, {19, 14, 0, 32767, 0, 21, 0}},
      {"smalldatetime null", 8, 111, 4, 22, 0, 0, {16, 9, 0, 0, 0, 20, 0}},
      {"timestamp", 8, 37, 8, 80, 0, 0, {20, 18, 0, 0, 0, 20, 0}},
  };
  Rows rows;
  for (const auto& c : cases)
    rows.push_back({1, c.status, c.type, c.length, c.name, c.user_type, c.precision, c.scale, nullptr, 0});
  server.on_prefix(column_select).returns(rows);

  // Each record is reduced to plain integers, so that a failed comparison prints all seven values.
  const auto types = each_of(listed<TavColumnRecord>(list(make_table(L"orders"))), [](auto& c) {
    return Type{int(c.TypeId), int(c.HostType), c.HasLength, c.Length,
                c.Scale,       int(c.NullFlag), c.IsIdentity};
  });

  // The loop below indexes both lists by the same number, so a lost row has to stop the test here.
  ASSERT_EQ(types.size(), std::size(cases));
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(types[i], cases[i].expected) << cases[i].name;
  // Arg1 went in as false and comes out as 16, the id expected for smalldatetime. The timestamp
  // row after it does not leave its own 20 there.
  EXPECT_EQ(+block.Arg1, 16) << "the last type that was looked up";
}

TEST_F(ColumnLists, NumberTheVisibleColumnsAndGiveTheirDefaults) {
  // The second row has status3 = 1 and is hidden. The last name has 33 characters and is cut to
  // 30.
  server.on_prefix(column_select)
      .returns({int_column(1, "id", "DEFAULT  0 "), int_column(2, "hidden", nullptr, 1),
                int_column(5, "a_name_that_is_longer_than_thirty", "create default zero as 0")});
  TavTableRecord* table = make_table(L"orders");

  const auto columns = listed<TavColumnRecord>(list(table));

  ASSERT_THAT(names_of(columns), ElementsAre(L"id", L"a_name_that_is_longer_than_thi"));
  // ColId keeps the server's number 5, while Position counts visible columns only and is 2.
  EXPECT_TRUE(columns[1]->ColId == 5 && columns[1]->Position == 2 && columns[1]->Table == table);
  // The word DEFAULT and the blanks after it are removed, but the trailing blank stays. A text
  // that begins with "create default" gives no default at all.
  EXPECT_STREQ(columns[0]->Default, L"0 ");
  EXPECT_STREQ(columns[1]->Default, nullptr);
  EXPECT_EQ(+table->ColumnCount, 2);
}

TEST_F(ColumnLists, MarkTheColumnsOfSystemAndCatalogTables) {
  server.on_prefix(column_select).returns({int_column(1, "znt_tid"), int_column(2, "added")});
  // The caller sets IsSystem, because the marks depend on it as well as on the names of table and
  // column.
  const auto marks = [&](TavTableRecord* table, bool is_system) {
    table->IsSystem = is_system;
    return each_of(listed<TavColumnRecord>(list(table)), [](auto& column) { return column.IsCatalogColumn; });
  };
  // A column name from the catalog means nothing in a user's table. In sysobjects every column is
  // marked, whatever its name.
  EXPECT_THAT(marks(make_table(L"orders"), false), ElementsAre(0, 0));
  EXPECT_THAT(marks(make_table(L"sysobjects"), true), ElementsAre(1, 1));

  TavTableRecord* catalog = make_table(L"zncattbl");
  // In a catalog table the names decide: znt_tid belongs to it, added does not.
  EXPECT_THAT(marks(catalog, true), ElementsAre(1, 0));
  // Arg2 carried the table in and now holds the text of the last column's name, so a caller cannot
  // take the table from it afterwards.
  EXPECT_STREQ(block.Arg2.text(), L"added");
  EXPECT_TRUE(block.SqlText == catalog->Name && block.OwnerName == catalog->Owner);
}

TEST_F(ColumnLists, ReadAttributesUpToTheFirstFailure) {
  server.on_prefix(column_select).returns({int_column(1, "a"), int_column(2, "b"), int_column(3, "c")});
  // The attributes of the second column fail, so those of the third are never asked for.
  server.on_containing("znc_cid = 2").fails(229, "denied");
  TavTableRecord* table = make_table(L"orders");

  const Outcome outcome = list(table, true);
  EXPECT_THAT(outcome, Failed(229));
  // The columns were complete before their attributes were read, so all three stay in the list
  // beside the failure.
  EXPECT_THAT(listed<TavColumnRecord>(outcome), SizeIs(3));
  EXPECT_THAT(sent(), ElementsAre(EndsWith("znt_tid = 42"), StartsWith(column_select),
                                  EndsWith("znc_cid = 1"), EndsWith("znc_cid = 2")));
  // The mark stands for the table's own attributes, which were read before the failure.
  EXPECT_EQ(+table->ExtAttrsRead, 1);

  // The table's attributes come first, so a failure there ends the request before any column is
  // read.
  server.on_containing("zncattbl").fails(208, "no catalog");
  EXPECT_THAT(list(table, true), Failed(208));
  EXPECT_THAT(sent(), SizeIs(1));

  // Both failing scripts are still in place. The request succeeds because it no longer asks for
  // attributes.
  block.CatalogUnavailable = 1;
  EXPECT_THAT(list(table, true), Succeeded());
}

TEST_F(ColumnLists, FindATableThatWasMadeAnew) {
  // Twenty-one empty values put the text in the 22nd place of the row.
  Row attributes(21);
  attributes.push_back("All orders");
  server.on_containing("zncattbl").returns({attributes});
  // The pattern search may return more than one table. Here the first row agrees in name and
  // owner, so id 77 replaces the stale 42, and the row of dbo2 is not taken.
  server.on_prefix(table_select).returns({{"orders", 77, "U ", 1, "dbo"}, {"orders", 78, "U ", 3, "dbo2"}});
  server.on_containing("c.id = 77").returns({int_column(1, "id")});
  TavTableRecord* table = make_table(L"orders");

  const Outcome outcome = list(table, true);

  EXPECT_THAT(outcome, Succeeded());
  EXPECT_THAT(listed<TavColumnRecord>(outcome), SizeIs(1));
  // The empty reading for id 42 leads to the lookup by name, after which attributes and columns
  // are read again from the start with id 77.
  EXPECT_THAT(sent(),
              ElementsAre(EndsWith("znt_tid = 42"), HasSubstr("c.id = 42"),
                          EndsWith("like 'orders' and user_name(o.uid) like 'dbo'"), EndsWith("znt_tid = 77"),
                          HasSubstr("c.id = 77"), EndsWith("znc_tid = 77 and znc_cid = 1")));
  // The lookup in between has to leave the block's table and owner as the host gave them.
  EXPECT_TRUE(block.Arg2 == table);
  EXPECT_STREQ(block.OwnerName, L"dbo");
}

TEST_F(ColumnLists, DoNotTakeTheIdOfATableThatOnlyMatchesThePattern) {
  // The underscore is a wildcard in a like pattern, so my_table finds myxtable too. Only an equal
  // name may change the id.
  server.on_prefix(table_select).returns({{"myxtable", 77, "U ", 1, "dbo"}});
  TavTableRecord* table = make_table(L"my_table");
  EXPECT_THAT(list(table), Answered(0));
  EXPECT_EQ(+table->ObjectId, 42);
}

TEST_F(ColumnLists, LookUpATableWithoutAnId) {
  server.on_prefix(column_select).returns({int_column(1, "id")});
  server.on("select object_id('dbo.orders')").returns({{9}});
  // With id 0 the request asks object_id first and stores the answer in the record.
  TavTableRecord* table = make_table(L"orders", 0);
  EXPECT_THAT(list(table), Succeeded());
  EXPECT_EQ(+table->ObjectId, 9);

  EXPECT_THAT(list(make_table(L"gone", 0)), Failed(404, L"Table gone was not found."));

  // object_id finds nothing here, but the search by name does. The outcome must then carry no text
  // from the first, fruitless lookup.
  server.on_prefix(table_select).returns({{"odd name", 77, "U ", 1, "dbo"}});
  EXPECT_THAT(list(make_table(L"odd name", 0)), AllOf(Succeeded(), Field(&Outcome::text, IsEmpty())));
}

TEST_F(ColumnLists, NeverTakeAFailureForAMissingTable) {
  server.on_prefix("select object_id").fails(229, "denied");
  EXPECT_THAT(list(make_table(L"orders", 0)), Failed(229));

  // The table could be found again with the same id 42, but the deadlock must be reported and not
  // be covered by the lookup.
  server.on_prefix(column_select).fails(1205, "deadlock").once();
  server.on_prefix(table_select).returns({{"orders", 42, "U ", 1, "dbo"}});
  EXPECT_THAT(list(make_table(L"orders")), Failed(1205));

  // The column reading is now empty without an error, so the lookup by name runs, and its own
  // failure is the one to report.
  server.on_prefix(table_select).fails(1204, "no locks");
  EXPECT_THAT(list(make_table(L"orders")), Failed(1204));
}

}  // namespace
}  // namespace tav
