/*
 * Drives the requests that list procedures and triggers, read an object's source and describe
 * parameters, against a scripted server. A test lays down answers for given SQL, sends a request
 * through the block, then compares the records that come back and the commands the server
 * received, in their order. The block lives as long as the test, so a later request takes over
 * fields that an earlier one left. Where a product procedure is installed, the request calls it in
 * place of its select.
 */
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

using ProcedureLists = Schema;

TEST_F(ProcedureLists, SearchTheSystemDatabasesOtherThanTheProfiles) {
  // The row with colid 1 and colid2 0 holds the start of a text, so a source spread over many rows
  // of syscomments still yields one row for each procedure number. The constant at the end becomes
  // the location in the record.
  const std::string own =
      "select o.id, o.name, o.uid, user_name(o.uid), c.number, 1 from dbo.sysobjects o, dbo.syscomments c "
      "where (o.type = 'P' or o.type = 'XP') and o.id = c.id and c.colid = 1 and c.colid2 = 0";
  // Begins with the alias c because the syscomments table, qualified by its database, goes in
  // front of it.
  const std::string system_names =
      " c where (o.type = 'P' or o.type = 'XP') and o.id = c.id and c.colid = 1 and c.colid2 = 0 "
      "and (substring(o.name, 1, 3) = 'sp_' or substring(o.name, 1, 3) = 'xp_')";
  const std::string member = " union select o.id, o.name, o.uid, user_name(o.uid), c.number, ";
  const std::string system =
      member + "2 from sybsystemprocs.dbo.sysobjects o, sybsystemprocs.dbo.syscomments" + system_names;
  const std::string master = member + "3 from master.dbo.sysobjects o, master.dbo.syscomments" + system_names;
  // The first select already covers the profile's own database, so the union leaves that one out:
  // with master as the database, location 3 drops out and location 2 stays. Without a database
  // name both are searched.
  const std::tuple<bool, const wchar_t*, std::string> cases[] = {
      {false, L"shop", own},
      {true, L"shop", own + system + master},
      {true, nullptr, own + system + master},
      {true, L"sybsystemprocs", own + master},
      {true, L"master", own + system},
  };
  for (const auto& [with_system, database, sql] : cases) {
    block.Connect->SystemProcs = with_system;
    block.DatabaseName = database ? transaction.copy(database) : nullptr;
    EXPECT_THAT(request(DBI_LIST_PROCEDURES), Answered(0));
    // Columns 2, 4, 5 and 6 are name, owner, number and location. Copies of one procedure thus
    // come next to each other, the nearest location first.
    EXPECT_THAT(sent(), ElementsAre(sql + " order by 2, 4, 5, 6"));
  }
}

TEST_F(ProcedureLists, ComeFromAProcedureWhereThereIsOne) {
  install(ProductProc::procedures);
  request(DBI_LIST_PROCEDURES);
  expect_call("sp_zn250proclist", {1});

  block.Connect->ComponentServer = true;
  // The procedure's argument follows this setting and turns from 1 to 0.
  block.Connect->SystemProcs = false;
  request(DBI_LIST_PROCEDURES);
  expect_call("sp_zn80proclist", {0});
}

TEST_F(ProcedureLists, HaveEachProcedureOnce) {
  server.on_prefix("select o.id")
      .returns({{1, "report", 3, "anna", 1, 1},
                {1, "report", 3, "anna", 2, 1},
                {2, std::string(800, 'x'), 1, "dbo", 1, 1},
                {3, "sp_who", 3, "anna", 1, 1},
                {4, "sp_who", 1, "dbo", 1, 2},
                {5, "sp_who", 1, "dbo", 1, 3},
                {6, "xp_run", 1, "DBO", 1, 3}});

  const Outcome outcome = request(DBI_LIST_PROCEDURES);

  EXPECT_THAT(outcome, Succeeded());
  using Facts = std::tuple<int, std::wstring, int, std::wstring, int, int, int>;
  const auto facts = [](const TavObjectDesc& p) {
    return Facts{p.ObjectId, p.Name, p.Uid, p.Owner, p.Number, int(p.Location), p.IsSystemProc};
  };
  // Row 2 is missing because 800 characters do not fit into a name, and row 5 because it repeats
  // the name, owner and number of row 4 from a later location. The two rows of report differ in
  // number, so both stay. The sp_who of anna is not a system procedure in spite of its prefix,
  // since its location is 1.
  EXPECT_THAT(each_of(listed<TavObjectDesc>(outcome), facts),
              ElementsAre(Facts{1, L"report", 3, L"anna", 1, 1, 0}, Facts{1, L"report", 3, L"anna", 2, 1, 0},
                          Facts{3, L"sp_who", 3, L"anna", 1, 1, 0}, Facts{4, L"sp_who", 1, L"dbo", 1, 2, 1},
                          Facts{6, L"xp_run", 1, L"DBO", 1, 3, 1}));

  // Before version 15 the notice of the cut name is reported, and the list is discarded.
  block.Connect->ServerVersionClass = ServerVersion::v12_5_2;
  EXPECT_THAT(request(DBI_LIST_PROCEDURES), Failed(client_message::cut));
  EXPECT_FALSE(block.Result);
}

TEST_F(ProcedureLists, AreDiscardedAfterAFailure) {
  // One row arrives before the error. A partial list would look complete to the host, so none is
  // handed over, unlike the table lists, which keep the rows read before a failure.
  server.on_prefix("select o.id").returns({{1, "report", 3, "anna", 1, 1}}).fails(1205, "deadlock");
  EXPECT_THAT(request(DBI_LIST_PROCEDURES), Failed(1205));
  EXPECT_FALSE(block.Result);
}

using TriggerLists = Schema;

TEST_F(TriggerLists, HaveEachTriggerOnceUnderItsFirstEvent) {
  // A row holds the id and name of the insert, delete and update trigger. An id of 0 is an event
  // without a trigger, and an id that came before is skipped, so 7, 8, 7 gives two records.
  const std::pair<Row, std::vector<std::wstring>> cases[] = {
      {{7, "ins", 8, "del", 9, "upd"}, {L"ins", L"del", L"upd"}},
      {{0, nullptr, 0, nullptr, 0, nullptr}, {}},
      {{0, nullptr, 8, "del", 8, "del"}, {L"del"}},
      {{7, "both", 8, "del", 7, "both"}, {L"both", L"del"}},
  };
  TavTableRecord* table = nullptr;
  for (const auto& [row, names] : cases) {
    server
        .on("select instrig, object_name(instrig), deltrig, object_name(deltrig), "
            "updtrig, object_name(updtrig) from sysobjects where id = -5")
        .returns({row});
    table = make_table(L"orders", -5, L"anna");
    EXPECT_THAT(request(DBI_LIST_TRIGGERS, {.arg2 = table}), Answered(0));
    ASSERT_EQ(names_of(records<TavObjectDesc>(table->Triggers)), names);
    // Without triggers the field stays null and does not point to an empty list.
    EXPECT_EQ(table->Triggers == nullptr, names.empty());
  }
  // The table is still that of the last case, so entry 1 is del with id 8.
  const TavObjectDesc& trigger = *records<TavObjectDesc>(table->Triggers)[1];
  // The owners are compared as pointers here: the trigger must hold a text of its own, whose
  // content the next check compares.
  EXPECT_TRUE(trigger.ObjectId == 8 && trigger.Kind == ObjectKind::trigger && trigger.Parent == table &&
              trigger.Location == ObjectLocation::current_database && trigger.Owner != table->Owner);
  EXPECT_STREQ(trigger.Owner, L"anna");
}

TEST_F(TriggerLists, AreDiscardedWhenTheProcedureComplains) {
  install(ProductProc::triggers);
  server.on("sp_zn250triggerlist").returns({{7, "ins", 0, "", 0, ""}}).says({{20001, 16, "no"}}).status(1);
  TavTableRecord* table = make_table(L"orders");
  // The list is set beforehand so that the null at the end proves that the failure cleared the
  // field, not merely that nothing filled it.
  table->Triggers = transaction.list();
  EXPECT_THAT(request(DBI_LIST_TRIGGERS, {.arg2 = table}), Failed(20001));
  expect_call("sp_zn250triggerlist", {42});
  EXPECT_FALSE(table->Triggers);
}

class SourceText : public Schema {
 protected:
  std::wstring read(TavObjectDesc* object) {
    const Outcome outcome = request(DBI_PROCEDURE_TEXT, {.arg2 = object});
    EXPECT_THAT(outcome, Succeeded());
    return outcome.result ? outcome.result.text() : L"(no text)";
  }
};

TEST_F(SourceText, IsReadWhereTheObjectLives) {
  // A number of 0 leaves the number out of the condition. The location chooses the database in
  // front of syscomments, and 0 is treated like 1, the current one.
  const std::tuple<int, int, std::string> cases[] = {
      {0, 1, "dbo.syscomments where id = 7"},
      {2, 1, "dbo.syscomments where (id = 7 and number = 2)"},
      {2, 2, "sybsystemprocs.dbo.syscomments where (id = 7 and number = 2)"},
      {2, 3, "master.dbo.syscomments where (id = 7 and number = 2)"},
      {2, 0, "dbo.syscomments where (id = 7 and number = 2)"},
  };
  for (const auto& [number, location, source] : cases) {
    EXPECT_EQ(read(make_procedure(L"p", 7, number, ObjectLocation{location})), L"");
    EXPECT_THAT(sent(), ElementsAre("select text from " + source));
  }
  // The procedure is told the location as its third argument, so the command names no database.
  install(ProductProc::text);
  read(make_procedure(L"p", 7, 2, ObjectLocation::master));
  EXPECT_THAT(sent(), ElementsAre("sp_zn250text 7, 2, 3 "));
}

TEST_F(SourceText, SurvivesASplitCharacterAndRowsThatGrewInConversion) {
  connect(L"Release='15',utf8=1");
  // Each of these characters takes two bytes in UTF-8, so the 255 characters come as a row of 510
  // bytes. The euro sign is e2 82 ac, cut after its second byte: the rows must be joined as bytes
  // before they are converted. The blank that ends the second row belongs to the source and must
  // stay.
  const std::wstring umlauts(255, L'\u00e4');
  server.on_prefix("select text").returns({{"cost \xe2\x82"}, {"\xac "}, {encode(umlauts, CodePage::utf8)}});
  EXPECT_EQ(read(make_procedure(L"p", 7)), L"cost \u20ac " + umlauts);
}

TEST_F(SourceText, IsLookedUpInTheCurrentDatabaseAndThenInMaster) {
  server.on_prefix("select text").returns({{"source"}});
  server.on("select object_id('anna.p')").returns({{7}});
  TavObjectDesc* own = make_procedure(L"p", 0);
  own->Owner = transaction.copy(L"anna");
  EXPECT_EQ(read(own), L"source");
  // An id of 0 makes the request look the object up. The id found is written back to the record,
  // and the block's owner becomes the very pointer of the record.
  EXPECT_TRUE(own->ObjectId == 7 && own->Location == ObjectLocation::current_database && !own->IsSystemProc &&
              block.OwnerName == own->Owner);
  server.forget();

  const std::string look_up = "select object_id('sp_x')";
  // The same lookup runs twice, first in the current database, where it finds null, and then in
  // master, where it finds 8. Both answers are used up afterwards, so the next read finds the
  // procedure in neither place.
  server.on(look_up).returns({{nullptr}}).once();
  server.on(look_up).returns({{8}}).once();
  TavObjectDesc* system = make_procedure(L"sp_x", 0);
  EXPECT_EQ(read(system), L"source");
  // The last command matters as much as the text: without it the session would stay in master and
  // later requests would run there. It is sent even when master has no such object either.
  EXPECT_THAT(sent(), ElementsAre(look_up, "use master ", look_up, HasSubstr("master.dbo"), "use shop "));
  EXPECT_TRUE(system->ObjectId == 8 && system->IsSystemProc && !block.OwnerName);

  EXPECT_EQ(read(make_procedure(L"sp_x", 0)), L"");
  EXPECT_THAT(sent(), ElementsAre(look_up, "use master ", look_up, "use shop "));

  // With this flag the search ends in the current database, and no use command is sent.
  block.Connect->OpenServer = true;
  EXPECT_EQ(read(make_procedure(L"sp_x", 0)), L"");
  EXPECT_THAT(sent(), ElementsAre(look_up));
}

TEST_F(SourceText, IsCachedOnceItWasReadWhole) {
  // The first select breaks off after half of the text, and that half must not be cached. The
  // second request selects again, and the third is served from the record, which makes two selects
  // for three requests.
  server.on_prefix("select text").returns({{"half"}}).fails(1205, "deadlock").once();
  server.on_prefix("select text").returns({{"whole"}});
  TavObjectDesc* procedure = make_procedure(L"p", 7);

  EXPECT_THAT(request(DBI_CACHE_OBJECT_TEXT, {.arg2 = procedure}), Failed(1205));
  EXPECT_THAT(request(DBI_CACHE_OBJECT_TEXT), Answered(0));
  EXPECT_THAT(request(DBI_CACHE_OBJECT_TEXT), Answered(0));
  EXPECT_STREQ(procedure->Text, L"whole");
  EXPECT_THAT(sent(), SizeIs(2));
}

TEST_F(SourceText, OfAViewBeginsAtItsSelect) {
  // The search is for the whole word in any case, outside comments. It passes over pre_select, the
  // select in the comment and @selected, and a source without a select gives an empty text.
  const std::pair<const char*, const wchar_t*> cases[] = {
      {"create view v as SELECT\r\na from t", L"SELECT\r\na from t"},
      {"create view pre_select as /* select 1 */ select\ta from t", L"select\ta from t"},
      {"create rule r as @selected > 0", L""},
  };
  server.on("select object_id('anna.v')").returns({{7}});
  for (const auto& [source, query] : cases) {
    server.on("select text from dbo.syscomments where id = 7").returns({{source}});
    EXPECT_STREQ(request(DBI_VIEW_TEXT, {.sql = L"v", .owner = L"anna"}).result.text(), query);
  }

  install(ProductProc::text);
  // Name and owner are still those of the last case. A view has neither a number nor a location to
  // pass, so both go as NULL.
  EXPECT_THAT(request(DBI_VIEW_TEXT), Answered(0));
  EXPECT_EQ(server.last_command().text, "sp_zn250text 7, NULL, NULL ");
  EXPECT_THAT(request(DBI_VIEW_TEXT, {.sql = L"gone"}), Failed(999, HasSubstr(L"does not exist")));
  // A lookup that fails must report the server's own error and not claim that the view does not
  // exist.
  server.on_prefix("select object_id").fails(229, "denied");
  EXPECT_THAT(request(DBI_VIEW_TEXT), Failed(229));
}

class Parameters : public Schema {
 protected:
  static constexpr char parameter_select[] = "select name, type";

  Parameters() {
    server.on_prefix(parameter_select).returns({{"@id", 56, 4, 1, 0, 0}, {"@sum", 60, 8, 2, 0, 0}});
  }

  // The parameters come back in the block's ColumnList and not as the request's result.
  std::vector<TavColumnRecord*> describe(TavObjectDesc* procedure) {
    EXPECT_THAT(request(DBI_DESCRIBE_PROCEDURE, {.arg2 = procedure}), Answered(0));
    return records<TavColumnRecord>(block.ColumnList);
  }
  std::vector<int32_t> output_marks(TavObjectDesc* procedure) {
    return each_of(describe(procedure), [](auto& parameter) { return parameter.IsOutput; });
  }
};

TEST_F(Parameters, MapEachType) {
  using Type = std::array<int, 3>;  // host type, length, scale
  // Type 45 becomes host type 18 only if the parameter is called timestamp, in any case, and is 8
  // long. Either condition alone leaves it at 15, as @binary and the shorter @timestamp show.
  const struct {
    const char* name;
    int type, length;
    Type expected;
  } cases[] = {
      {"@image", 34, 16, {15, 16, 0}},   {"@text", 35, 16, {14, 16, 0}},    {"@binary", 45, 8, {15, 8, 0}},
      {"@TimeStamp", 45, 8, {18, 8, 0}}, {"@timestamp", 45, 4, {15, 4, 0}}, {"@tiny", 48, 1, {11, 1, 0}},
      {"@date", 49, 4, {7, 4, 0}},       {"@bit", 50, 1, {16, 1, 0}},       {"@time", 51, 4, {8, 4, 0}},
      {"@small", 52, 2, {6, 2, 0}},      {"@numeric", 108, 6, {4, 10, 2}},  {"@moment", 58, 4, {9, 4, 0}},
      {"@real", 59, 4, {21, 4, 0}},      {"@money", 122, 4, {17, 4, 0}},    {"@double", 62, 8, {3, 8, 0}},
      {"@ubig", 67, 8, {4, 10, 2}},      {"@varchar", 39, 40, {1, 40, 0}},  {"@usmall", 65, 2, {19, 2, 0}},
      {"@uint", 66, 4, {20, 4, 0}},
  };
  Rows rows;
  // Each row has precision 10 and scale 2, so a type that wrongly took them over would show. Only
  // @numeric and @ubig, both host type 4, take them as length and scale.
  for (const auto& [name, type, length, expected] : cases) rows.push_back({name, type, length, 1, 10, 2});
  server.on_prefix(parameter_select).returns(rows);

  const auto types = each_of(describe(make_procedure(L"p", 7)), [](auto& parameter) {
    return Type{int(parameter.HostType), parameter.Length, parameter.Scale};
  });
  ASSERT_EQ(types.size(), std::size(cases));
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(types[i], cases[i].expected) << cases[i].name;

  block.Connect->ServerVersionClass = ServerVersion::v12_5_2;
  // The last row is @uint, type 66, which is not mapped for a server of this version.
  EXPECT_TRUE(describe(make_procedure(L"p", 7)).back()->HostType == ZnHostType::None);
}

TEST_F(Parameters, KeepTheirAtSignAndAreLookedUpInExtendedMode) {
  const auto plain = describe(make_procedure(L"p", 7, 2));
  ASSERT_THAT(names_of(plain), ElementsAre(L"id", L"sum"));
  EXPECT_EQ(+plain[1]->Position, 2);
  EXPECT_THAT(sent(), ElementsAre("select name, type, length, colid, prec, scale from dbo.syscolumns "
                                  "where (id = 7 and number = 2)"));

  block.ExtendedMode = 1;
  server.on("select object_id('anna.p')").returns({{8}});
  // An id of -1 leads to a lookup by name, and a number of 0 is sought as 1.
  TavObjectDesc* procedure = make_procedure(L"p", -1, 0);
  procedure->Owner = transaction.copy(L"anna");
  EXPECT_THAT(names_of(describe(procedure)), ElementsAre(L"@id", L"@sum"));
  EXPECT_THAT(server.last_command().text, EndsWith("(id = 8 and number = 1)"));
  // This lookup uses the record's owner without leaving it in the block, unlike the reading of a
  // source.
  EXPECT_FALSE(block.OwnerName);
}

TEST_F(Parameters, AreMarkedOutputWhenTheSourceCanBeRead) {
  block.ScanProcOutput = 1;
  // The marks are an extra: if the source is denied, the description still succeeds with every
  // mark at 0 and no message left behind. TextScanned stays unset, so the next request tries
  // again.
  server.on_prefix("select text").fails(229, "denied").once();
  // The word output is split between two rows, so the scan must see the joined text.
  server.on_prefix("select text").returns({{"create proc p @id int, @sum money out"}, {"put as return"}});
  TavObjectDesc* procedure = make_procedure(L"p", 7);

  EXPECT_THAT(output_marks(procedure), ElementsAre(0, 0));
  EXPECT_TRUE(!block.MessageText[0] && !procedure->TextScanned);
  EXPECT_THAT(output_marks(procedure), ElementsAre(0, 1));
  EXPECT_TRUE(procedure->TextKind == 5 && procedure->TextScanned == 1);
}

TEST_F(Parameters, FailWhenTheScanIsStrandedInMaster) {
  block.ScanProcOutput = 1;
  // With an id of 0 the search for the source goes on to master. A failed way back cannot be
  // passed over like a denied source, because the session would be left in the wrong database.
  server.on("use shop ").fails(911, "no such database");
  EXPECT_THAT(request(DBI_DESCRIBE_PROCEDURE, {.arg2 = make_procedure(L"p", 0)}), Failed(911));
}

TEST_F(Parameters, OfASystemProcedureAreSoughtInTheSystemDatabases) {
  const std::string call = "sp_zn250procdesc";
  install(ProductProc::parameters);
  // The name lacks the sp_ prefix, so an unsuccessful call ends the search at once.
  EXPECT_THAT(describe(make_procedure(L"report", 7, 2)), IsEmpty());
  expect_call(call, {7, 2});
  EXPECT_THAT(sent(), SizeIs(1));

  describe(make_procedure(L"sp_x", 7));
  EXPECT_THAT(sent(), ElementsAre(call, "use sybsystemprocs ", call, "use master ", call, "use shop "));

  // A status without a result set means not found here, so the search goes on. The second call
  // finds the parameters in sybsystemprocs, and master is not asked.
  server.on(call).status(0).once();
  server.on(call).returns({{"@id", 56, 4, 1, 0, 0}}).once();
  EXPECT_THAT(describe(make_procedure(L"sp_x", 7)), SizeIs(1));
  EXPECT_THAT(sent(), ElementsAre(call, "use sybsystemprocs ", call, "use shop "));

  server.on(call).returns(columns_for({{"@id", 56, 4, 1, 0, 0}}), {}).once();
  EXPECT_THAT(describe(make_procedure(L"sp_x", 7)), IsEmpty());
  EXPECT_THAT(sent(), ElementsAre(call)) << "an empty result set is a procedure without parameters";

  // The profile's database is recognised in any case and not searched twice, while the way back
  // uses the name as the profile spells it.
  transaction.set(&TransactionBlock::DatabaseName, L"SybSystemProcs");
  describe(make_procedure(L"sp_x", 7));
  EXPECT_THAT(sent(), ElementsAre(call, "use master ", call, "use SybSystemProcs "));

  // The name of the current database has to be asked for before the first use command, as it could
  // not be found out afterwards.
  block.DatabaseName = nullptr;
  server.on("select db_name()").returns({{"work"}});
  describe(make_procedure(L"sp_x", 7));
  EXPECT_THAT(sent(), ElementsAre(call, "select db_name()", "use sybsystemprocs ", call, "use master ", call,
                                  "use work "))
      << "without a profile database, the search ends where it began";

  block.Connect->OpenServer = true;
  describe(make_procedure(L"sp_x", 7));
  EXPECT_THAT(sent(), ElementsAre(call));
}

}  // namespace
}  // namespace tav
