/*
 * Tests how tables are listed and described. A list request builds its select from the name
 * pattern, the owner, the profile's criteria and the product, or calls a product procedure, and a
 * second query appends temporary tables when the profile shows them. Each row becomes a table
 * record, and the block is left pointing at the last user table. Describing a table goes through
 * the same list and then reads the catalog attributes of its first entry. The tests compare both
 * the SQL sent and the records.
 */
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

const std::string select_from = "select o.name, o.id, o.type, o.uid, user_name(o.uid) from ";
// The type column is padded, as in "U ", so only its first letter is compared. The subselect
// leaves out objects that are published as web services.
const std::string listable =
    "charindex(substring(o.type,1,1), 'SUV') != 0 and "
    " o.id not in  (select sa1.object from sysattributes sa1, sysattributes sa2 "
    " where sa1.class=18 and sa1.char_value!= null  and sa1.object_cinfo = sa2.object_cinfo"
    "  and sa1.object_type='P'  and sa2.object_type='WF') ";

using TableLists = Schema;

TEST_F(TableLists, DescribeEachTableAndLeaveTheLastUserTableInTheBlock) {
  server.on_prefix(select_from)
      .returns({{"orders", 11, "U ", -2, "anna"},
                {"#other", 12, "U ", 1, "dbo"},
                {"open_orders", 13, "V ", 1, "dbo"},
                {"zncattbl", 14, "U ", 3, "anna"},
                {"zncattbl", 15, "U ", 1, "dbo"},
                {"sysobjects", 1, "S ", 1, "dbo"}});

  const Outcome outcome = request(DBI_LIST_TABLES, {.sql = L"ignored"});

  EXPECT_THAT(outcome, Succeeded());
  EXPECT_THAT(sent(), ElementsAre(select_from + " sysobjects o where " + listable));
  const auto tables = listed<TavTableRecord>(outcome);
  using Facts = std::tuple<std::wstring, int, std::wstring, int, int, int>;
  const auto facts = [](const TavTableRecord& table) {
    return Facts{table.Name, table.ObjectId, table.Owner, table.Uid, table.IsView, table.IsSystem};
  };
  // The temporary #other is dropped from the list. The name zncattbl alone does not make a system
  // table: that of dbo is one, that of anna is not.
  ASSERT_THAT(each_of(tables, facts),
              ElementsAre(Facts{L"orders", 11, L"anna", -2, 0, 0}, Facts{L"open_orders", 13, L"dbo", 1, 1, 0},
                          Facts{L"zncattbl", 14, L"anna", 3, 0, 0}, Facts{L"zncattbl", 15, L"dbo", 1, 0, 1},
                          Facts{L"sysobjects", 1, L"dbo", 1, 0, 1}));
  // Entry 3 is the zncattbl of dbo, the last row of type U, as the S row after it does not count.
  // The owner is compared as a pointer, so the block shares the record's text. The pattern is not
  // used and is cleared.
  EXPECT_TRUE(!block.SqlText && block.Arg2 == tables[3] && block.OwnerName == tables[3]->Owner);
}

TEST_F(TableLists, SelectByPattern) {
  const std::string permanent =
      "sysobjects o "
      " where o.name like ";
  const std::string temporary =
      "tempdb..sysobjects o "
      "where substring(o.name, 1, ";
  // An owner in front of the dot wins over the block's. A pattern that begins with # goes to
  // tempdb and is compared with the start of the stored name. The length counts encoded bytes
  // before quotes are doubled: #a'b gives 4, and # with an umlaut gives 1 + 2 = 3.
  const struct {
    const wchar_t *pattern, *owner;
    std::string source;
  } cases[] = {
      {L"ord%", nullptr, permanent + "'ord%'"},
      {L"ord%", L"", permanent + "'ord%'"},  // the host's ways to give no owner
      {L"ord%", L" anna", permanent + "'ord%'"},
      {L"it's", L"o'neil", permanent + "'it''s' and user_name(o.uid) like 'o''neil'"},
      {L"anna.ord%", L"other", permanent + "'ord%' and user_name(o.uid) like 'anna'"},
      {L"a_name_that_is_longer_than_thirty", nullptr, permanent + "'a_name_that_is_longer_than_thirty'"},
      {L"#a'b", nullptr, temporary + "4) = '#a''b'"},
      {L"dbo.#\u00e4", nullptr, temporary + "3) = '#\xc3\xa4' and user_name(o.uid) like 'dbo'"},
  };
  connect(L"Release='15',utf8=1,ShowTempTables=1");
  for (const auto& [pattern, owner, source] : cases) {
    block.OwnerName = owner ? transaction.copy(owner) : nullptr;
    EXPECT_THAT(request(DBI_LIST_TABLES_LIKE, {.sql = pattern}), Answered(0));
    EXPECT_THAT(sent(), ElementsAre(select_from + source));
  }
}

TEST_F(TableLists, ApplyTheCriteriaAndForOtherProductsThePermissions) {
  block.Connect->CriteriaTable = L"o'%";
  block.Connect->CriteriaOwner = L"anna";
  block.Connect->ShowTempTables = true;
  const std::string tests = "o.name like 'o''%' and user_name(o.uid) like 'anna' and " + listable;

  block.ProductFlags = product::report_wright;
  request(DBI_LIST_TABLES);
  // A temporary table belongs in the list only if this session made it. In a stored name such as
  // #my_work_____00000190012345678, 30 characters long, the five from position 16 are 00019, which
  // is the session number 19 to compare with @@spid.
  EXPECT_THAT(
      sent(),
      ElementsAre(select_from + " sysusers u, sysobjects o where " + tests +
                      " and u.uid = user_id() and (suser_id() = 1"
                      " or o.uid = user_id() or ((select max(((sign(uid) * abs(uid-16383)) * 2) + "
                      "(~(protecttype/2))) from sysprotects p where p.id = o.id and (p.uid = 0 or "
                      "p.uid = user_id() or p.uid = u.gid) and (action in (193,224)))&1) = 1) ",
                  select_from + " tempdb..sysobjects o where "
                                " substring(o.name, 1, 1) = '#' and "
                                "substring(o.name, 2, char_length(o.name) - 1) like 'o''%' and "
                                " convert(integer, substring(o.name, char_length(o.name) - 14, 5)) = @@spid "
                                " and o.type = 'U' "));

  block.ProductFlags = product::report_wright | product::unfiltered_tables;
  request(DBI_LIST_TABLES);
  // The second flag removes the join with sysusers and the permission tests. The select for
  // temporary tables still follows.
  EXPECT_THAT(sent(), ElementsAre(select_from + " sysobjects o where " + tests, _));
}

TEST_F(TableLists, CallTheProductProcedures) {
  install(ProductProc::tables);
  install(ProductProc::temporary_tables);
  request(DBI_LIST_TABLES);
  expect_call("sp_zn250table", {});
  request(DBI_LIST_TABLES_LIKE, {.sql = L"ord%"});
  expect_call("sp_zn250table", {"ord%"});
  request(DBI_LIST_TABLES_LIKE, {.sql = L"ord%", .owner = L"bob"});
  expect_call("sp_zn250table", {"ord%", "bob"});
  request(DBI_LIST_TABLES_LIKE, {.sql = L"ord%", .owner = L" bob"});
  expect_call("sp_zn250table", {"ord%"});
  request(DBI_LIST_TABLES_LIKE, {.sql = L"anna.it's"});
  // The pattern is split at the dot as for a select, but travels as a parameter, so its quote is
  // not doubled.
  expect_call("sp_zn250table", {"it's", "anna"});
  request(DBI_LIST_TABLES_LIKE, {.sql = L"#work"});
  // Even with both procedures installed, a pattern for temporary tables is answered by a select.
  EXPECT_THAT(server.last_command().text, StartsWith(select_from + "tempdb"));

  block.Connect->HasTableCriteria = true;
  block.Connect->CriteriaTable = L"o%";
  block.Connect->CriteriaTypes = L"'TABLE'";
  request(DBI_LIST_TABLES);
  // The criteria are passed by position, so the missing owner and the unused third argument go as
  // null to keep the types in fourth place.
  expect_call("sp_zn250table", {"o%", nullptr, nullptr, "'TABLE'"});
  block.Connect->ShowTempTables = true;
  request(DBI_LIST_TABLES);
  expect_call("sp_zn250temptab", {"o%"});
}

// A name may take three bytes for each character in UTF-8. A longer text goes whole.
TEST_F(TableLists, DeclareTheProcedureArgumentsForTheCharacterSet) {
  install(ProductProc::tables);
  block.Connect->HasTableCriteria = true;
  block.Connect->CriteriaTable = L"o%";
  block.Connect->CriteriaOwner = L"anna";
  block.Connect->CriteriaTypes = L"'TABLE'";
  const auto declared = [&] {
    std::vector<CS_INT> lengths;
    for (const auto& parameter : server.last_command().parameters) lengths.push_back(parameter.maxlength);
    return lengths;
  };

  request(DBI_LIST_TABLES);
  // A name is declared as 30 characters and one more, and the null argument as 1.
  EXPECT_THAT(declared(), ElementsAre(31, 31, 1, 100));
  request(DBI_LIST_TABLES_LIKE, {.sql = L"anna." + std::wstring(40, L'x')});
  // The pattern has 40 characters, more than the 31 of a name, so its own length is declared.
  EXPECT_THAT(declared(), ElementsAre(40, 31));

  block.Connect->UTF8 = true;
  request(DBI_LIST_TABLES);
  // 3 * 30 + 1 = 91 for the names. The other two lengths do not depend on the character set.
  EXPECT_THAT(declared(), ElementsAre(91, 91, 1, 100));
}

TEST_F(TableLists, AppendTemporaryTablesUnderTheirGivenNames) {
  block.Connect->ShowTempTables = true;
  server.on_prefix(select_from).returns({{"orders", 1, "U ", 1, "dbo"}});
  // The select from tempdb also begins with select_from, so both answers match it, and the test
  // relies on this one being taken.
  server.on_containing("tempdb").returns(
      {{"#my_work_____00000190012345678", 2, "U ", 1, "dbo"}, {"#exactly_17_chars", 3, "U ", 1, "dbo"}});

  const auto tables = listed<TavTableRecord>(request(DBI_LIST_TABLES));

  // The given name is the stored one without its last 17 characters and the underscores that pad
  // it, so the underscore inside #my_work stays. The other name has just 17 characters, of which
  // nothing would remain, so it is kept whole and not marked as temporary.
  ASSERT_THAT(names_of(tables), ElementsAre(L"orders", L"#my_work", L"#exactly_17_chars"));
  EXPECT_THAT(each_of(tables, [](auto& table) { return table.IsTemporary; }), ElementsAre(0, 1, 0));
  EXPECT_STREQ(tables[0]->StoredName, nullptr);
  EXPECT_STREQ(tables[1]->StoredName, L"#my_work_____00000190012345678");
}

TEST_F(TableLists, CutALongNameWhichOnlyAnOlderServerReports) {
  server.on_prefix(select_from).returns({{std::string(40, 'x'), 1, "U ", 1, "dbo"}});
  const Outcome outcome = request(DBI_LIST_TABLES);
  EXPECT_THAT(outcome, Succeeded());
  EXPECT_THAT(names_of(listed<TavTableRecord>(outcome)), ElementsAre(std::wstring(30, L'x')));

  // The same row now makes the request fail with the notice of the cut, which the newer server
  // class let pass.
  block.Connect->ServerVersionClass = ServerVersion::v12_5_2;
  EXPECT_THAT(request(DBI_LIST_TABLES), Failed(client_message::cut));
}

TEST_F(TableLists, KeepWhatCameBeforeAFailure) {
  block.Connect->ShowTempTables = true;
  server.on_prefix(select_from).returns({{"orders", 1, "U ", 1, "dbo"}}).fails(1205, "deadlock");
  const Outcome outcome = request(DBI_LIST_TABLES);
  EXPECT_THAT(outcome, Failed(1205, L"deadlock"));
  EXPECT_THAT(listed<TavTableRecord>(outcome), SizeIs(1));
  // After the failure the select for temporary tables is not sent, although they are switched on.
  EXPECT_THAT(sent(), SizeIs(1));
}

class TableDescription : public Schema {
 protected:
  TableDescription() {
    server.on_prefix(select_from).returns({{"orders", 11, "U ", 1, "dbo"}, {"orders2", 12, "U ", 1, "dbo"}});
    server.on_containing("tempdb").returns({{"#work________00000190012345678", 2, "U ", 1, "dbo"}});
  }
};

TEST_F(TableDescription, HasTheAttributesOfTheFirstTableAlone) {
  // The comment is the 22nd column, and the 21 before it are null.
  Row attributes(21);
  attributes.push_back("All orders");
  server.on_containing("znt_tid = 11").returns({attributes});

  const auto tables = listed<TavTableRecord>(request(DBI_DESCRIBE_TABLE, {.sql = L"orders%"}));
  ASSERT_THAT(tables, SizeIs(2));
  EXPECT_STREQ(tables[0]->Comment, L"All orders");
  // One select for the tables and one for the attributes of id 11; orders2 gets none.
  EXPECT_THAT(sent(), SizeIs(2));

  EXPECT_THAT(listed<TavTableRecord>(request(DBI_DESCRIBE_TABLE, {.sql = L"#work"})), SizeIs(1));
  block.CatalogUnavailable = 1;
  EXPECT_THAT(listed<TavTableRecord>(request(DBI_DESCRIBE_TABLE, {.sql = L"orders%"})), SizeIs(2));
  // Covers both requests above: neither a temporary table nor a block that marks the catalog as
  // unavailable leads to a catalog query.
  EXPECT_THAT(sent(), Each(StartsWith(select_from)));
}

TEST_F(TableDescription, IsDroppedWithoutATraceWhenTheCatalogFails) {
  server.on_containing("zncattbl").fails(208, "no catalog");
  const Outcome outcome = request(DBI_DESCRIBE_TABLE, {.sql = L"orders%", .owner = L"anna", .arg2 = 7});
  EXPECT_THAT(outcome, Failed(208));
  // The table list had already put its last user table and that table's owner into the block.
  // After the failure the host must find its own 7 and anna there, and no result.
  EXPECT_TRUE(!outcome.result && block.Arg2 == 7);
  EXPECT_STREQ(block.OwnerName, L"anna");
}

}  // namespace
}  // namespace tav
