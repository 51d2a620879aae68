#include "tests/ddl/painter.h"

namespace tav {
namespace {

class KeyScripts : public Painter {
 protected:
  KeyScripts() { primary_key_query().returns({{"id"}}); }

  TavTableRecord* t = table(L"dbo", L"t", {column(L"a"), column(L"b"), column(L"c")});
  TavKeyRecord* old_key = key(t, L"pk_old", {1});
  TavKeyRecord* new_key = key(t, L"pk_t", {2, 1});
};

TEST_P(KeyScripts, AddAPrimaryKey) {
  new_key->Clustered = 1;
  EXPECT_THAT(scripts(DBI_GEN_ADD_PRIMARY_KEY, new_key),
              ElementsAre(L"7 <alter table dbo.t |add constraint pk_t primary key  clustered |(b, |a) >"));

  delimit_identifiers();
  new_key->Clustered = 0;
  EXPECT_THAT(
      scripts(DBI_GEN_ADD_PRIMARY_KEY, new_key),
      ElementsAre(
          LR"(7 <alter table "dbo"."t" |add constraint "pk_t" primary key  nonclustered |("b", |"a") >)"));
}

TEST_P(KeyScripts, LeaveOutAnOwnerThatIsEmptyOrMissing) {
  TavForeignKeyRecord* foreign = foreign_key(t, L"fk", {1});
  for (wchar_t* owner : {transaction.copy(L""), static_cast<wchar_t*>(nullptr)}) {
    t->Owner = owner;
    EXPECT_THAT(scripts(DBI_GEN_ADD_PRIMARY_KEY, key(t, L"pk_t", {})),
                ElementsAre(L"5 <alter table t |add constraint pk_t primary key  nonclustered |() >"));
    EXPECT_THAT(scripts(DBI_GEN_CHANGE_PRIMARY_KEY, 0, old_key),
                ElementsAre(L"3 <alter table t| drop constraint pk_old>"));
    EXPECT_THAT(
        scripts(DBI_GEN_ADD_FOREIGN_KEYS, list({foreign})),
        ElementsAre(
            L"6 <alter table t |add constraint fk foreign key (|a)| references dbo.customers |(id) >"));
    EXPECT_THAT(scripts(DBI_GEN_SYNC_FOREIGN_KEYS, 0, list({foreign})),
                ElementsAre(L"3 <alter table t| drop constraint fk>"));
  }
}

TEST_P(KeyScripts, ChangeAPrimaryKey) {
  const std::wstring drop = L"3 <alter table dbo.t| drop constraint pk_old>";
  const std::wstring add = L"7 <alter table dbo.t |add constraint pk_t primary key  nonclustered |(b, |a) >";
  TavKeyRecord* no_columns = key(t, L"", {});
  const struct {
    const wchar_t* user;
    TavKeyRecord *from, *to;
    Texts expected;
  } cases[] = {
      {L"joe", old_key, new_key, {drop, add}},
      {L"DBO", old_key, nullptr, {drop}},
      {L"dbo", old_key, new_key, {L"3 <alter table t| drop constraint pk_old>", add}},
      {L"joe", key(nullptr, L"pk_old", {1}), no_columns, {drop}},
      {L"joe", nullptr, new_key, {add}},
      {L"joe", nullptr, no_columns, {}},
  };
  for (const auto& [user, from, to, expected] : cases) {
    transaction.set(&TransactionBlock::UserName, user);
    EXPECT_EQ(scripts(DBI_GEN_CHANGE_PRIMARY_KEY, to, from), expected);
  }

  delimit_identifiers();
  const struct {
    const wchar_t* user;
    std::wstring expected;
  } delimited[] = {{L"joe", LR"(3 <alter table "dbo"."t"| drop constraint "pk_old">)"},
                   {L"dbo", LR"(3 <alter table "t"| drop constraint "pk_old">)"}};
  for (const auto& [user, expected] : delimited) {
    transaction.set(&TransactionBlock::UserName, user);
    EXPECT_THAT(scripts(DBI_GEN_CHANGE_PRIMARY_KEY, 0, old_key), ElementsAre(expected));
  }
}

TEST_P(KeyScripts, AddForeignKeysWithTheReferencedColumns) {
  TavForeignKeyRecord* unqualified = foreign_key(t, L"fk_2", {3, 1});
  unqualified->RefOwner[0] = L'\0';
  primary_key_query().returns({{"id"}}).once();
  primary_key_query().returns({{"x"}, {"y"}}).once();
  ZnList* keys = list({foreign_key(t, L"fk_o", {2}), unqualified});
  EXPECT_THAT(
      scripts(DBI_GEN_ADD_FOREIGN_KEYS, keys),
      ElementsAre(
          L"6 <alter table dbo.t |add constraint fk_o foreign key (|b)| references dbo.customers |(id) >",
          L"7 <alter table dbo.t |add constraint fk_2 foreign key (|c, |a)| references customers |(x, |y) "
          L">"));
  EXPECT_THAT(server.statements(), ElementsAre(HasSubstr("object_id('dbo.customers')"), _));

  delimit_identifiers();
  EXPECT_THAT(scripts(DBI_GEN_ADD_FOREIGN_KEYS, keys),
              ElementsAre(LR"(6 <alter table "dbo"."t" |add constraint "fk_o" foreign key (|"b")|)"
                          LR"( references "dbo"."customers" |("id") >)",
                          _));
  EXPECT_THAT(scripts(DBI_GEN_ADD_FOREIGN_KEYS, 0), IsEmpty());
}

TEST_P(KeyScripts, LeaveOutReferencedColumnsThatAreNotKnownInFull) {
  ZnList* keys = list({foreign_key(t, L"k1", {1}), foreign_key(t, L"k2", {1})});
  const auto without_columns = EndsWith(L"references dbo.customers |>");

  primary_key_query().returns({{"half"}}).fails(1205, "deadlock").once();
  EXPECT_THAT(scripts(DBI_GEN_ADD_FOREIGN_KEYS, keys, 0, Failed(1205, L"deadlock")),
              ElementsAre(without_columns, EndsWith(L"(id) >")));

  primary_key_query().affects(0);
  EXPECT_THAT(scripts(DBI_GEN_ADD_FOREIGN_KEYS, keys), ElementsAre(without_columns, without_columns));
  request(DBI_DISCONNECT);
  EXPECT_THAT(scripts(DBI_GEN_ADD_FOREIGN_KEYS, keys), ElementsAre(without_columns, without_columns));
}

TEST_P(KeyScripts, DropRemovedForeignKeysFirstAndThenFollowTheEditedList) {
  transaction.set(&TransactionBlock::UserName, L"dbo");
  TavForeignKeyRecord* k1 = foreign_key(t, L"k1", {1});
  TavForeignKeyRecord* removed = foreign_key(t, L"k2", {1});
  removed->Partner = k1;
  ZnList* earlier = list({k1, removed, foreign_key(t, L"same", {1}), foreign_key(t, L"marked", {1})});

  TavTableRecord* edited_table = table(L"dbo", L"t", {column(L"a")});
  TavForeignKeyRecord* respelt = foreign_key(edited_table, L"K1", {1});
  TavForeignKeyRecord* marked = foreign_key(edited_table, L"marked", {1});
  marked->Changed = records<TavForeignKeyRecord>(earlier).back()->Changed = 1;
  ZnList* edited =
      list({respelt, foreign_key(edited_table, L"k3", {1}), foreign_key(edited_table, L"same", {1}), marked});

  const auto drops = [](std::wstring name) {
    return L"3 <alter table dbo.t| drop constraint " + name + L">";
  };
  const auto adds = [](std::wstring name) { return HasSubstr(L"add constraint " + name + L" foreign key"); };
  EXPECT_THAT(
      scripts(DBI_GEN_SYNC_FOREIGN_KEYS, edited, earlier),
      ElementsAre(drops(L"k2"), drops(L"k1"), adds(L"K1"), adds(L"k3"), drops(L"marked"), adds(L"marked")));
  EXPECT_TRUE(k1->Partner == respelt && respelt->Partner == k1 && !removed->Partner);
  EXPECT_TRUE(k1->Table == t && respelt->Table == edited_table);
  EXPECT_EQ(marked->Changed, 0);

  EXPECT_THAT(scripts(DBI_GEN_SYNC_FOREIGN_KEYS, 0, list({k1, removed})),
              ElementsAre(drops(L"k1"), drops(L"k2")));

  delimit_identifiers();
  transaction.set(&TransactionBlock::UserName, L"dbo");
  EXPECT_THAT(scripts(DBI_GEN_SYNC_FOREIGN_KEYS, 0, list({removed})),
              ElementsAre(LR"(3 <alter table "dbo"."t"| drop constraint "k2">)"));
}

// The host may give a script that expects fewer lines less room than the first had.
TEST_P(KeyScripts, MeasureEachScriptThatExpectsFewerLinesThanTheFirst) {
  TavForeignKeyRecord* marked = foreign_key(t, L"fk", {1});
  marked->Changed = 1;
  const Texts handed_over =
      scripts(DBI_GEN_SYNC_FOREIGN_KEYS, list({foreign_key(t, L"fk_new", {1, 2}), marked}),
              list({foreign_key(t, L"fk", {1})}));
  EXPECT_THAT(handed_over,
              ElementsAre(L"7", L"3", L"6", StartsWith(L"7 <"), StartsWith(L"3 <"), StartsWith(L"6 <")));
}

TEST_P(KeyScripts, NeverDropAKeyWhoseReplacementIsFaulty) {
  const auto spoil = [](auto* faulty, int fault) {
    switch (fault) {
      case 0: faulty->KeyColumns[0] = 0; break;
      case 1: faulty->KeyColumns[0] = 4; break;
      case 2: faulty->KeyCount = -1; break;
      case 3: faulty->KeyCount = max_key_columns + 1; break;
      case 4: faulty->Table = nullptr; break;
      default: faulty->Name[0] = L'\0';
    }
    return faulty;
  };
  ZnList* earlier = list({foreign_key(t, L"fk", {2})});
  for (int fault = 0; fault <= 5; ++fault) {
    SCOPED_TRACE(fault);
    expect_refused(DBI_GEN_ADD_PRIMARY_KEY, spoil(key(t, L"pk", {1}), fault));
    expect_refused(DBI_GEN_CHANGE_PRIMARY_KEY, spoil(key(t, L"pk", {1}), fault), old_key);
    ZnList* edited = list({foreign_key(t, L"sound", {1}), spoil(foreign_key(t, L"fk", {1}), fault)});
    expect_refused(DBI_GEN_ADD_FOREIGN_KEYS, edited);
    expect_refused(DBI_GEN_SYNC_FOREIGN_KEYS, edited, earlier);
  }
  expect_refused(DBI_GEN_ADD_PRIMARY_KEY, 0);
  expect_refused(DBI_GEN_CHANGE_PRIMARY_KEY, 0, key(nullptr, L"pk_old", {1}));
}

TEST_P(KeyScripts, NeverDropAKeyWhoseReplacementDoesNotFit) {
  host().script_capacity = 60;
  EXPECT_THAT(scripts(DBI_GEN_CHANGE_PRIMARY_KEY, 0, old_key), SizeIs(1));
  expect_refused(DBI_GEN_CHANGE_PRIMARY_KEY, new_key, old_key);

  TavForeignKeyRecord* marked = foreign_key(t, L"fk", {1});
  marked->Changed = 1;
  expect_refused(DBI_GEN_SYNC_FOREIGN_KEYS, list({marked}), list({foreign_key(t, L"fk", {1})}));
  EXPECT_EQ(marked->Changed, 1);
}

// A host that sizes each script by the lines that it expects gives an add more room than the drop before it,
// and one that indents its new lines may then take the add where the drop was given up.
TEST_P(KeyScripts, NeverAddAKeyWhoseDropWasGivenUp) {
  const std::wstring name(90, L'n');
  TavTableRecord* wide = table(name, name, {column(name)});
  TavForeignKeyRecord* marked = foreign_key(wide, name, {1});
  marked->Changed = 1;
  const struct {
    Request code;
    HostWord arg2, arg5;
  } pairs[] = {{DBI_GEN_CHANGE_PRIMARY_KEY, key(wide, name, {1}), key(wide, name, {1})},
               {DBI_GEN_SYNC_FOREIGN_KEYS, list({marked}), list({foreign_key(wide, name, {1})})}};
  for (const auto& [code, arg2, arg5] : pairs) {
    SCOPED_TRACE(testing::Message() << "request " << code);
    scripts(code, arg2, arg5);
    const Texts whole = marked_statements();
    ASSERT_THAT(whole, SizeIs(2));
    for (host().script_capacity_per_line = 1;; ++host().script_capacity_per_line) {
      ASSERT_LT(host().script_capacity_per_line, 200u);
      scripts(code, arg2, arg5, _);
      if (block.ReturnCode == rc::ok) break;
      EXPECT_THAT(marked_statements(), AnyOf(IsEmpty(), ElementsAre(whole[0])))
          << "in " << host().script_capacity_per_line << " characters a line";
    }
    host().script_capacity_per_line = 0;
  }
}

FOR_EACH_SCRIPT_WRITER(KeyScripts);

}  // namespace
}  // namespace tav
