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

// The block's field holds the current user's name cut, which may be the whole name of another owner.
TEST_P(KeyScripts, LeaveOutOnlyTheWholeNameOfTheCurrentUserAsOwner) {
  const std::wstring current(40, L'u');
  server.on("select USER_NAME()").returns({{std::string(40, 'u')}});
  ASSERT_THAT(request(DBI_CURRENT_USER), Succeeded());
  for (const std::wstring& owner : {current.substr(0, 30), current}) {
    TavTableRecord* owned = table(owner.c_str(), L"t", {column(L"a")});
    const std::wstring qualifier = owner == current ? L"" : owner + L".";
    EXPECT_THAT(scripts(DBI_GEN_CHANGE_PRIMARY_KEY, 0, key(owned, L"pk_old", {1})),
                ElementsAre(L"3 <alter table " + qualifier + L"t| drop constraint pk_old>"));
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

// The two ways in which a host may size its scripts, each to be swept from a character up to the largest.
const struct {
  const char* sizing;
  size_t Host::*size;
  size_t largest;
} sizings[] = {{"characters", &Host::script_capacity, 600},
               {"characters a line", &Host::script_capacity_per_line, 200}};

// The host may run each statement as it is handed over, and a drop alone loses the key. A host that sizes
// each script by the lines that it expects gives an add more room than the drop before it, and one that
// indents its new lines spends more on them than the measure of CR LF at each break point: so in buffers of
// every size, both ways, a key's change is handed over whole or not at all, and whole in every buffer larger
// than one that takes it.
TEST_P(KeyScripts, NeverHandOverAKeysDropWithoutItsAdd) {
  const std::wstring name(90, L'n');
  TavTableRecord* wide = table(name, name, {column(name)});
  TavForeignKeyRecord* marked = foreign_key(wide, name, {1});
  const struct {
    Request code;
    HostWord arg2, arg5;
  } pairs[] = {{DBI_GEN_CHANGE_PRIMARY_KEY, key(wide, name, {1}), key(wide, name, {1})},
               {DBI_GEN_SYNC_FOREIGN_KEYS, list({marked}), list({foreign_key(wide, name, {1})})}};
  const auto ask = [&](Request code, HostWord arg2, HostWord arg5) {
    marked->Changed = 1;  // which a request that hands the key's change over clears
    scripts(code, arg2, arg5, AnyOf(Succeeded(), Failed(rc::failure, HasSubstr(L"too long"))));
    return marked_statements();
  };
  for (const auto& [code, arg2, arg5] : pairs) {
    const Texts whole = ask(code, arg2, arg5);
    ASSERT_THAT(whole, SizeIs(2));
    for (const auto& [sizing, size, largest] : sizings) {
      const size_t given = host().*size;
      bool taken = false;
      for (host().*size = 1; host().*size <= largest; ++(host().*size)) {
        SCOPED_TRACE(testing::Message() << "request " << code << " in " << host().*size << " " << sizing);
        const Texts handed_over = ask(code, arg2, arg5);
        taken = taken || block.ReturnCode == rc::ok;
        ASSERT_EQ(handed_over, taken ? whole : Texts{});
      }
      EXPECT_TRUE(taken) << "request " << code << " in " << sizing;
      host().*size = given;
    }
  }
}

// A statement waits on nothing but its key's add: where the host took each statement of a request alone
// in buffers of some size, it takes them together, and a request that fails hands over whole keys' changes.
// The cost of the measure is that of a key's add counted at the host's cost for a new line at each of its
// break points, where it wraps at fewer: those sizes are the ones listed.
TEST_P(KeyScripts, HandOverEveryStatementThatFitsAloneAndNoDropWithoutItsAdd) {
  const std::wstring n(90, L'n'), m(90, L'm');
  TavTableRecord* wide = table(n, n, {column(n), column(m)});
  TavTableRecord* narrow = table(L"dbo", L"t", {column(L"a"), column(L"b")});  // whose drops wrap nowhere
  const std::wstring c(118, L'c');                                             // a line of its own for each
  TavTableRecord* tall = table(L"dbo", L"t", {column(c), column(c), column(c)});
  // A new key first, whose add wraps and so shows what a new line costs before the first drop goes out.
  TavForeignKeyRecord* fresh = foreign_key(narrow, m, {1, 2});
  std::vector<TavForeignKeyRecord*> changed{
      foreign_key(wide, n, {1}),          foreign_key(wide, m, {1, 2}), foreign_key(narrow, n, {1}),
      foreign_key(narrow, L"k", {2}),     foreign_key(narrow, n, {1}),  foreign_key(narrow, m, {1}),
      foreign_key(tall, L"fk", {1, 2, 3})};
  struct Alone {
    Request code;
    HostWord arg2, arg5;
  };
  const auto drop = [&](TavTableRecord* on, std::wstring_view name) {
    return Alone{DBI_GEN_SYNC_FOREIGN_KEYS, 0, list({foreign_key(on, name, {1})})};
  };
  const auto add = [&](TavTableRecord* on, std::wstring_view name, std::initializer_list<int32_t> columns) {
    return Alone{DBI_GEN_ADD_FOREIGN_KEYS, list({foreign_key(on, name, columns)}), 0};
  };
  // The sizes in which each statement was handed over alone, but not all together.
  struct Lost {
    const char* sizing;
    bool indents;
    std::vector<size_t> sizes{};
  };
  const auto from_to = [](size_t first, size_t last) {
    std::vector<size_t> sizes;
    for (size_t size = first; size <= last; ++size) sizes.push_back(size);
    return sizes;
  };
  const struct {
    const char* name;
    Request code;
    HostWord arg2, arg5;
    std::vector<Alone> alone;  // a request for each statement of it by itself
    std::vector<Lost> lost;
  } cases[] = {
      {"209 with two changed keys",
       DBI_GEN_SYNC_FOREIGN_KEYS,
       list({changed[0], changed[1]}),
       list({foreign_key(wide, n, {1}), foreign_key(wide, m, {1})}),
       {drop(wide, n), add(wide, n, {1}), drop(wide, m), add(wide, m, {1, 2})},
       {{"characters", true, from_to(546, 557)}}},
      {"209 with two changed keys whose drops wrap nowhere",
       DBI_GEN_SYNC_FOREIGN_KEYS,
       list({changed[4], changed[5]}),
       list({foreign_key(narrow, n, {1}), foreign_key(narrow, m, {1})}),
       {drop(narrow, n), add(narrow, n, {1}), drop(narrow, m), add(narrow, m, {1})},
       {{"characters", true, from_to(179, 194)}}},
      {"209 with a new key and two changed keys whose drops wrap nowhere",
       DBI_GEN_SYNC_FOREIGN_KEYS,
       list({fresh, changed[2], changed[3]}),
       list({foreign_key(narrow, n, {1}), foreign_key(narrow, L"k", {1})}),
       {add(narrow, m, {1, 2}), drop(narrow, n), add(narrow, n, {1}), drop(narrow, L"k"),
        add(narrow, L"k", {2})},
       {{"characters", true, from_to(184, 194)}}},
      // Its drop wraps nowhere, and its add more often than the measure of CR LF allows for: only the new
      // key's wraps tell what the add will need.
      {"209 with a new key and a changed key whose add wraps at each column",
       DBI_GEN_SYNC_FOREIGN_KEYS,
       list({foreign_key(tall, m, {1, 2}), changed[6]}),
       list({foreign_key(tall, L"fk", {1})}),
       {add(tall, m, {1, 2}), drop(tall, L"fk"), add(tall, L"fk", {1, 2, 3})},
       {{"characters", true, from_to(458, 475)}}},
      {"208 with several keys",
       DBI_GEN_ADD_FOREIGN_KEYS,
       list({foreign_key(wide, n, {1}), foreign_key(wide, m, {1, 2}), foreign_key(narrow, L"k", {2})}),
       0,
       {add(wide, n, {1}), add(wide, m, {1, 2}), add(narrow, L"k", {2})},
       {}},
  };
  const auto ask = [&](Request code, HostWord arg2, HostWord arg5) {
    for (TavForeignKeyRecord* key : changed) key->Changed = 1;  // which a request that hands it over clears
    scripts(code, arg2, arg5, AnyOf(Succeeded(), Failed(rc::failure, HasSubstr(L"too long"))));
    return marked_statements();
  };
  for (const auto& [name, code, arg2, arg5, alone, lost] : cases) {
    const Texts whole = ask(code, arg2, arg5);
    ASSERT_THAT(whole, SizeIs(alone.size())) << name;
    for (const auto& [sizing, size, largest] : sizings) {
      const size_t given = host().*size;
      std::vector<size_t> not_together;
      for (host().*size = 1; host().*size <= largest; ++(host().*size)) {
        SCOPED_TRACE(testing::Message() << name << " in " << host().*size << " " << sizing);
        const bool each_alone = std::ranges::all_of(alone, [&](const Alone& one) {
          ask(one.code, one.arg2, one.arg5);
          return block.ReturnCode == rc::ok;
        });
        const Texts handed_over = ask(code, arg2, arg5);
        if (block.ReturnCode == rc::ok) {
          ASSERT_EQ(handed_over, whole);
          continue;
        }
        ASSERT_LT(handed_over.size(), whole.size());
        ASSERT_EQ(handed_over, Texts(whole.begin(), whole.begin() + std::ssize(handed_over)));
        EXPECT_TRUE(handed_over.empty() || handed_over.back().find(L"drop constraint") == std::wstring::npos)
            << "a drop without its add";
        if (each_alone) not_together.push_back(host().*size);
      }
      host().*size = given;
      const auto pinned = std::ranges::find_if(lost, [&](const Lost& cost) {
        return cost.sizing == std::string_view{sizing} && cost.indents == GetParam().indents;
      });
      EXPECT_EQ(not_together, pinned == lost.end() ? std::vector<size_t>{} : pinned->sizes)
          << name << " in " << sizing;
    }
  }
}

// Where the drop begins no new line, the driver cannot know beforehand what the host spends on one: a host
// that indents may then leave the add too little room after the drop went out, and the request says so.
TEST_P(KeyScripts, SayThatTheDropWentOutWithoutTheAddWhereNoWrapOfItTold) {
  const std::wstring name(118, L'c');  // a line of its own for each
  TavTableRecord* wide = table(L"dbo", L"t", {column(name), column(name), column(name)});
  TavForeignKeyRecord* marked = foreign_key(wide, L"fk", {1, 2, 3});
  const struct {
    Request code;
    HostWord arg2, arg5;
  } pairs[] = {{DBI_GEN_CHANGE_PRIMARY_KEY, key(wide, L"pk", {1, 2, 3}), old_key},
               {DBI_GEN_SYNC_FOREIGN_KEYS, list({marked}), list({foreign_key(t, L"fk", {1})})}};
  for (const auto& [code, arg2, arg5] : pairs) {
    const auto ask = [&] {
      marked->Changed = 1;
      scripts(code, arg2, arg5, _);
      return marked_statements();
    };
    const Texts whole = ask();
    ASSERT_THAT(whole, SizeIs(2));
    const size_t given = host().script_capacity;
    std::vector<size_t> drop_alone;
    for (host().script_capacity = 1;; ++host().script_capacity) {
      SCOPED_TRACE(testing::Message()
                   << "request " << code << " in " << host().script_capacity << " characters");
      ASSERT_LT(host().script_capacity, 1000u);
      const Texts handed_over = ask();
      if (block.ReturnCode == rc::ok) {
        EXPECT_EQ(handed_over, whole);
        break;
      }
      ASSERT_EQ(int32_t{block.ReturnCode}, rc::failure);
      if (handed_over.empty()) {
        EXPECT_THAT(text_of(block.MessageText), HasSubstr(L"too long"));
      } else {
        EXPECT_THAT(handed_over, ElementsAre(whole[0]));
        EXPECT_EQ(
            std::wstring{text_of(block.MessageText)},
            L"The statement that drops the key was handed over, but the one that adds the key is too long "
            L"for the script and was not.");
        drop_alone.push_back(host().script_capacity);
      }
    }
    EXPECT_EQ(drop_alone.empty(), !GetParam().indents) << "request " << code;
    host().script_capacity = given;
  }
}

FOR_EACH_SCRIPT_WRITER(KeyScripts);

}  // namespace
}  // namespace tav
