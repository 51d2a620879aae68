/*
 * Covers the requests about single objects and the server at large: object ids, the owner that
 * qualifies a name, identifiers, databases and web services. The lookups and lists are checked by
 * the SQL or procedure call that reaches the server and the records made from its answer. Web
 * services are added and removed differently: their statements go to the host's script writer and
 * not to the server. Those tests run once for each kind of writer, since a writer that keeps its
 * statements runs out of room sooner.
 */
#include "tests/schema/schema_fixture.h"
#include "tests/support/scripts.h"

namespace tav {
namespace {

using ObjectIds = Schema;

TEST_F(ObjectIds, AreLookedUpByName) {
  // An object id of -1 asks for the id of the named object. With any other id, 0 included, the
  // name is that of a column in that object. The owner then plays no part, and quotes in either
  // name are doubled.
  const struct {
    const wchar_t *name, *owner;
    int32_t object_id;
    const char* sql;
  } cases[] = {
      {L"it's", L"o'neil", -1, "select object_id('o''neil.it''s')"},
      {L"orders", L"", -1, "select object_id('orders')"},
      {L"orders", L" anna", -1, "select object_id('orders')"},
      {L"it's", L"anna", 42, "select colid from syscolumns where name = 'it''s' and id = 42"},
      {L"id", L"", 0, "select colid from syscolumns where name = 'id' and id = 0"},
  };
  for (const auto& [name, owner, object_id, sql] : cases) {
    server.on(sql).returns({{7}}).once();
    EXPECT_THAT(request(DBI_GET_OBJECT_ID, {.sql = name, .owner = owner, .arg2 = object_id}), Answered(7))
        << sql;
  }
  // A null from the server means that there is no such object and becomes 0.
  server.on_prefix("select").returns({{nullptr}});
  EXPECT_THAT(request(DBI_GET_OBJECT_ID), Answered(0));
}

// The host gives no owner argument as NULL, as an empty text or as one that begins with a blank, to every
// lookup alike. A table record's owner is the table's, as it stands.
TEST_F(ObjectIds, AreQualifiedOnlyByAnOwnerThatTheHostGives) {
  install(ProductProc::referencing_tables);
  install(ProductProc::indexes);
  block.UserName = transaction.copy(L"bob");
  TavTableRecord* table = make_table(L"orders");
  const std::pair<const wchar_t*, std::string> owners[] = {
      {nullptr, ".orders"}, {L"", ".orders"}, {L" anna", " anna.orders"}, {L"anna", "anna.orders"}};
  for (const auto& [owner, table_argument] : owners) {
    // Of the four owners, only the one that begins with its letter counts as given.
    const bool given = owner && owner[0] == L'a';
    SCOPED_TRACE(given ? "given" : "none");
    // The block and the table record get the same text, so that the commands differ only by how
    // each request treats its owner.
    block.OwnerName = table->Owner = owner ? transaction.copy(owner) : nullptr;
    server.forget();

    request(DBI_GET_OBJECT_ID, {.sql = L"orders", .arg2 = -1});
    request(DBI_GET_KEY_COLUMNS);
    request(DBI_LIST_REFERENCING_TABLES);
    request(DBI_LIST_INDEXES, {.arg2 = table});
    const std::string qualified = given ? "anna.orders" : "orders";
    const auto commands = server.commands();
    // Four requests make five commands, since the key columns take two. The check must stop the
    // test here, because the lines below index into the list.
    ASSERT_THAT(commands, SizeIs(5));
    EXPECT_EQ(commands[3].parameter_values(), Row{qualified});
    EXPECT_EQ(commands[4].parameter_values(), Row{table_argument});
    // Without an owner, the index procedure for the key columns falls back on the user bob, while
    // the select before it gets an empty owner in front of the dot.
    const std::string owned = given ? qualified : "bob.orders";
    const std::string primary_key = "SELECT INDEX_COL('" + (given ? qualified : ".orders") + "' ,x.indid";
    EXPECT_THAT(sent(), ElementsAre("select object_id('" + qualified + "')", StartsWith(primary_key),
                                    "sp_zn250index '" + owned + "'", "sp_zn250fktable", "sp_zn250index"));
  }
}

using Identifiers = Loaded;

TEST_F(Identifiers, AreCheckedWithoutAServer) {
  for (const wchar_t* name : {L"orders", L"#work", L"_a1#$", L"\u00e4rger"})
    EXPECT_THAT(request(DBI_CHECK_IDENTIFIER, {.arg2 = name}), Succeeded()) << testing::PrintToString(name);
  // A digit, $ or @ may not come first. Further on, digits, # and $ are allowed, but @, a blank or
  // a dot is not.
  for (const wchar_t* name : {L"", L"1st", L"$a", L"a b", L"@a", L"a@b", L"a.b"}) {
    EXPECT_THAT(request(DBI_CHECK_IDENTIFIER, {.arg2 = name}), EndedWith(rc::not_found))
        << testing::PrintToString(name);
  }
}

using Databases = Schema;

TEST_F(Databases, AreListedExceptThoseWhoseNameDoesNotFit) {
  EXPECT_THAT(request(DBI_LIST_DATABASES), Answered(0));
  expect_call("sp_databases", {});

  Rows rows(20, {std::string(30, 'x'), 1024});
  rows.insert(rows.begin(), {{"master", 2048}, {std::string(31, 'y'), 1}});
  server.on("sp_databases").returns(rows).status(0);
  // 21 entries are master and the twenty names of 30 characters. The name of 31 characters is left
  // out whole and not cut.
  std::vector<std::wstring> expected(21, std::wstring(30, L'x'));
  expected[0] = L"master";
  EXPECT_EQ(names_in(request(DBI_LIST_DATABASES).result), expected);
  EXPECT_THAT(request(DBI_COMMIT), Succeeded()) << "the notice of the cut is gone";
}

class WebServices : public WithEachScriptWriter<Schema> {
 protected:
  void publish(const Rows& rows) {
    server
        .on("select sa1.object, object_name(sa1.object), sa1.char_value, user_name(sa2.object_info1), "
            "sa1.object_info1, sa2.text_value from sysattributes sa1, sysattributes sa2"
            " where sa1.class=18 and sa1.char_value!= null  and sa1.object_cinfo = sa2.object_cinfo"
            " and sa1.object_type='P'  and sa2.object_type='WF'"
            " order by sa1.object_cinfo, (object_name(sa1.object))desc")
        .returns(rows);
  }
};

TEST_P(WebServices, AreAppendedToTheHostsListOrANewOne) {
  EXPECT_THAT(request(DBI_LIST_WEB_SERVICES), Answered(0));
  // The row has no procedure name and is skipped. The answer is then an empty list, whereas no
  // rows at all give 0 and no list.
  publish({{8, nullptr, "gone", "dbo", 1, "x"}});
  const Outcome empty = request(DBI_LIST_WEB_SERVICES);
  EXPECT_TRUE(empty.result && listed<TavTableRecord>(empty).empty());

  publish({{7, "get_quote", "Quotes", "anna", 3, std::string(2000, 't')}});
  // The host passes a list that already has an entry. The same list must come back, with the
  // service after that entry.
  ZnList* list = transaction.list({make_table(L"orders")});
  EXPECT_THAT(request(DBI_LIST_WEB_SERVICES, {.arg2 = list}), Answered(list));

  const auto entries = records<TavTableRecord>(list);
  ASSERT_THAT(names_of(entries), ElementsAre(L"orders", L"get_quote"));
  const TavTableRecord& service = *entries[1];
  EXPECT_TRUE(service.ObjectId == 7 && service.WebServiceInfo == 3 && service.IsWebService == 1);
  EXPECT_STREQ(service.Owner, L"anna");
  EXPECT_STREQ(service.WebServiceName, L"Quotes");
  // The description of 2000 characters is cut to 1023, without an error.
  EXPECT_EQ(std::wstring{service.Comment}, std::wstring(1023, L't'));
}

TEST_P(WebServices, AreAddedAndRemovedByScripts) {
  // Clears the scripts first, so that what it returns comes from this request alone.
  const auto script_of = [&](Request code) {
    host().scripts.clear();
    EXPECT_THAT(request(code, {.arg2 = L"it's"}), Answered(0));
    return scripted_statements();
  };
  const wchar_t* add = L"exec sp_webservices 'add', 'it''s'";
  EXPECT_THAT(script_of(DBI_ADD_WEB_SERVICE), ElementsAre(add, L"DBI 71"));

  // Adding a service must run with quoted_identifier off, so the script switches it off and on
  // again around the statement. Removing one leaves the setting alone.
  block.Connect->DelimitIdentifier = true;
  EXPECT_THAT(script_of(DBI_ADD_WEB_SERVICE),
              ElementsAre(L"set quoted_identifier off ", add, L"DBI 71", L"set quoted_identifier on "));
  EXPECT_THAT(script_of(DBI_REMOVE_WEB_SERVICE),
              ElementsAre(L"exec sp_webservices 'remove', 'it''s'", L"DBI 71"));
  EXPECT_THAT(sent(), IsEmpty());

  // A host may keep each statement in the buffer, and none may be left out, lest the session stay changed.
  host().scripts.clear();
  // The four statements have 26, 34, 6 and 25 characters. Each fits by itself, but together they
  // make 91, one more than the capacity.
  host().script_capacity = 90;
  EXPECT_THAT(request(DBI_ADD_WEB_SERVICE), Failed(999, HasSubstr(L"too long")));
  EXPECT_THAT(scripted_statements(), IsEmpty());

  // Without a change to the session, only a host that keeps the first statement has no room for the second.
  const bool keeps = keeps_statements();
  host().scripts.clear();
  // The two statements have 37 and 6 characters, so each fits into 40 but both together do not.
  host().script_capacity = 40;
  EXPECT_THAT(request(DBI_REMOVE_WEB_SERVICE), keeps ? Failed(999, HasSubstr(L"too long")) : Answered(0));
  EXPECT_THAT(scripted_statements(), SizeIs(keeps ? 1 : 2));
}

TEST_P(WebServices, AreScriptedInABufferRestartedForEachStatement) {
  block.Connect->DelimitIdentifier = true;
  block.Arg1 = 0x7001;
  // The buffer is opened once and restarted before each further statement: three times for the
  // four statements of an add, once for the two of a remove.
  for (const auto& [code, expected] :
       {std::pair{DBI_ADD_WEB_SERVICE, L"opened restarted restarted restarted"},
        std::pair{DBI_REMOVE_WEB_SERVICE, L"opened restarted"}}) {
    host().scripts.clear();
    EXPECT_THAT(request(code, {.arg2 = L"s", .arg5 = 0x30002}), Answered(0));
    EXPECT_THAT(beginnings(), ElementsAre(expected));
    // The 2 is the low part of 0x30002 in the fifth argument, whose high bits do not reach the
    // script. The 0x7001 is the first argument, unchanged.
    EXPECT_THAT(host().scripts, ElementsAre(testing::FieldsAre(20, 0x7001, 2, _, _)));
  }

  host().scripts.clear();
  host().gives_script_writer = false;
  EXPECT_THAT(request(DBI_ADD_WEB_SERVICE), Failed(rc::failure, HasSubstr(L"script writer")));
  EXPECT_THAT(host().scripts, IsEmpty());
}

FOR_EACH_SCRIPT_WRITER(WebServices);

}  // namespace
}  // namespace tav
