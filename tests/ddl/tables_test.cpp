#include "tests/ddl/painter.h"

namespace tav {
namespace {

class TableScripts : public Painter {
 protected:
  TableScripts() {
    id->NullFlag = Nulls::forbidden;
    name->TypeId = TypeId::VarChar;
    name->Length = 40;
    name->Default = transaction.copy(L"'x'");
    t->StoredName = transaction.copy(L"old_t");
  }

  TavColumnRecord* id = renamed_column(L"a", L"id");
  TavColumnRecord* name = renamed_column(L"c", L"name");
  TavTableRecord* t = table(L"dbo", L"t", {id, name});
  TavIndexRecord* index = add_index(t, L"ix1");
  ZnList* tables = list({t});
};

TEST_P(TableScripts, AreExactWithBareAndWithDelimitedNames) {
  const struct {
    Request code;
    HostWord subject;
    std::wstring bare, delimited;
  } cases[] = {
      {DBI_GEN_CREATE_TABLE, tables,
       L"12 <create table dbo.t |(id int not null, |name varchar(40) default 'x' null)>",
       LR"(12 <create table "dbo"."t" |("id" int not null, |"name" varchar(40) default 'x' null)>)"},
      {DBI_GEN_ADD_COLUMNS, tables,
       L"12 <alter table dbo.t  add |id int not null,|name varchar(40) default 'x' null>",
       LR"(12 <alter table "dbo"."t"  add |"id" int not null,|"name" varchar(40) default 'x' null>)"},
      {DBI_GEN_DROP_TABLE, tables, L"10 <drop table dbo.t>", LR"(10 <drop table "dbo"."t">)"},
      {DBI_GEN_RENAME_TABLE, tables, L"10 <execute sp_rename old_t, t>",
       LR"(10 <execute sp_rename "old_t", t>)"},
      {DBI_GEN_RENAME_COLUMNS, tables, L"12 <execute sp_rename 't.a' , id> <execute sp_rename 't.c' , name>",
       L"12 <execute sp_rename 't.a' , id> <execute sp_rename 't.c' , name>"},
      {DBI_GEN_CREATE_INDEX, tables, L"12 <create nonclustered index ix1| on dbo.t |(id , |name )>",
       LR"(12 <create nonclustered index ix1| on "dbo"."t" |("id" , |"name" )>)"},
      {DBI_GEN_DROP_INDEX, tables, L"10 <drop index t.ix1>", LR"(10 <drop index "t".ix1>)"},
      {DBI_GEN_CHANGE_DEFAULTS, tables,
       L"11 <alter table dbo.t | replace id| default null > <alter table dbo.t | replace name| default 'x' >",
       LR"(11 <alter table "dbo"."t" | replace "id"| default null > )"
       LR"(<alter table "dbo"."t" | replace "name"| default 'x' >)"},
      {DBI_GEN_DROP_TRIGGER, trigger(t, L"trg"), L"10 <drop trigger dbo.trg>",
       LR"(10 <drop trigger "dbo"."trg">)"},
      {DBI_GEN_DROP_TRIGGER, trigger(nullptr, L"trg"), L"10 <drop trigger trg>",
       LR"(10 <drop trigger "trg">)"},
  };
  for (const auto& each : cases) EXPECT_THAT(scripts(each.code, each.subject), ElementsAre(each.bare));
  delimit_identifiers();
  for (const auto& each : cases) EXPECT_THAT(scripts(each.code, each.subject), ElementsAre(each.delimited));
  EXPECT_THAT(server.statements(), IsEmpty());
}

TEST_P(TableScripts, FollowTheFlagsOfViewsAndIndexes) {
  t->IsView = index->Unique = index->Clustered = 1;
  EXPECT_THAT(scripts(DBI_GEN_DROP_TABLE, tables), ElementsAre(L"10 <drop view dbo.t>"));
  EXPECT_THAT(scripts(DBI_GEN_CREATE_INDEX, tables),
              ElementsAre(StartsWith(L"12 <create unique clustered index ix1|")));

  index->IsConstraintIndex = 1;
  EXPECT_THAT(scripts(DBI_GEN_CREATE_INDEX, tables), IsEmpty());
  EXPECT_THAT(scripts(DBI_GEN_DROP_INDEX, tables), SizeIs(1));
  t->Indexes = nullptr;
  EXPECT_THAT(scripts(DBI_GEN_CREATE_INDEX, tables), IsEmpty());
}

TEST_P(TableScripts, WriteIdentityAndUnknownTypes) {
  const struct {
    TypeId type;
    std::wstring created, added;
  } cases[] = {
      {TypeId::NumericIdentity, L"id numeric(10,0) identity", L"id numeric(10,0) identity"},
      {TypeId::IntIdentity, L"id int identity not null", L"id int identity not null"},
      {TypeId{500}, L"id ????? not null", L"id  not null"},
  };
  id->Length = 10;
  for (const auto& [type, created, added] : cases) {
    id->TypeId = type;
    EXPECT_THAT(scripts(DBI_GEN_CREATE_TABLE, tables), ElementsAre(HasSubstr(L"(" + created + L",")));
    EXPECT_THAT(scripts(DBI_GEN_ADD_COLUMNS, tables), ElementsAre(HasSubstr(L"|" + added + L",")));
  }
}

TEST_P(TableScripts, TakeTypesFromHostTypesOnlyToCreateATableWithoutAConnection) {
  request(DBI_DISCONNECT);
  id->HostType = ZnHostType::Bit;
  scripts(DBI_GEN_ADD_COLUMNS, tables);
  block.SkipHostTypeMapping = 1;
  scripts(DBI_GEN_CREATE_TABLE, tables);
  EXPECT_EQ(TypeId{id->TypeId}, TypeId::Int);

  block.SkipHostTypeMapping = 0;
  EXPECT_THAT(scripts(DBI_GEN_CREATE_TABLE, tables),
              ElementsAre(HasSubstr(L"(id bit not null, |name ????? ")));
  EXPECT_EQ(TypeId{id->TypeId}, TypeId::Bit);

  id->HostType = static_cast<ZnHostType>(0x50000 | static_cast<int32_t>(ZnHostType::Money));
  EXPECT_THAT(scripts(DBI_GEN_CREATE_TABLE, tables), ElementsAre(HasSubstr(L"(id money not null, ")));

  // A host that gives no writer finds its records as they were.
  host().gives_script_writer = false;
  id->HostType = ZnHostType::Bit;
  scripts(DBI_GEN_CREATE_TABLE, tables, 0, Failed(rc::failure, HasSubstr(L"script writer")));
  EXPECT_EQ(TypeId{id->TypeId}, TypeId::Money);
}

TEST_P(TableScripts, NameEveryTypeWithItsLengthOrPrecisionAndScale) {
  const std::pair<int32_t, const wchar_t*> cases[] = {
      {1, L"char(12)"},
      {-2, L"binary(12)"},
      {3, L"bit"},
      {4, L"datetime"},
      {5, L"decimal(12,3)"},
      {6, L"double precision"},
      {7, L"float(12)"},
      {8, L"image"},
      {9, L"int"},
      {10, L"money"},
      {11, L"nchar(12)"},
      {12, L"nvarchar(12)"},
      {13, L"numeric(12,3)"},
      {14, L"numeric(12,3) identity"},
      {15, L"real"},
      {16, L"smalldatetime"},
      {17, L"smallint"},
      {18, L"smallmoney"},
      {19, L"text"},
      {20, L"timestamp"},
      {21, L"tinyint"},
      {-3, L"varbinary(12)"},
      {23, L"varchar(12)"},
      {24, L"java.lang.Object"},
      {27, L"unichar(12)"},
      {28, L"univarchar(12)"},
      {25, L"date"},
      {26, L"time"},
      {29, L"unitext"},
      {30, L"bigint"},
      {31, L"unsigned bigint"},
      {33, L"unsigned smallint"},
      {32, L"unsigned int"},
      {68, L"bigint identity"},
      {69, L"int identity"},
      {70, L"smallint identity"},
      {71, L"tinyint identity"},
      {72, L"unsigned bigint identity"},
      {73, L"unsigned int identity"},
      {74, L"unsigned smallint identity"},
  };
  id->Length = 12;
  id->Scale = 3;
  id->NullFlag = Nulls::allowed;
  for (const auto& [type, text] : cases) {
    id->TypeId = TypeId{type};
    const std::wstring clause = std::wstring{L"(id "} + text + (type == 14 ? L", |" : L" null, |");
    EXPECT_THAT(scripts(DBI_GEN_CREATE_TABLE, tables), ElementsAre(HasSubstr(clause))) << type;
  }
}

TEST_P(TableScripts, StayWellFormedWithoutAnOwnerAndWithWrongCounts) {
  t->Owner = nullptr;
  for (const int32_t count : {0, 5}) {
    t->ColumnCount = index->KeyCount = count;
    EXPECT_THAT(scripts(DBI_GEN_CREATE_TABLE, tables),
                ElementsAre(L"12 <create table t |(id int not null, |name varchar(40) default 'x' null)>"));
    EXPECT_THAT(scripts(DBI_GEN_CREATE_INDEX, tables), ElementsAre(EndsWith(L" on t |(id , |name )>")));
  }
}

TEST_P(TableScripts, TakeAnEmptyColumnList) {
  t->Columns = list({});
  EXPECT_THAT(scripts(DBI_GEN_CREATE_TABLE, tables), ElementsAre(L"10 <create table dbo.t |()>"));
  EXPECT_THAT(scripts(DBI_GEN_ADD_COLUMNS, tables), ElementsAre(L"10 <alter table dbo.t  add |>"));
  EXPECT_THAT(scripts(DBI_GEN_RENAME_COLUMNS, tables), ElementsAre(L"10"));
  EXPECT_THAT(scripts(DBI_GEN_CHANGE_DEFAULTS, tables), ElementsAre(L"5"));
}

TEST_P(TableScripts, AreRefusedWhenARecordOrANameIsMissing) {
  const Request with_columns[] = {DBI_GEN_CREATE_TABLE, DBI_GEN_ADD_COLUMNS, DBI_GEN_RENAME_COLUMNS,
                                  DBI_GEN_CREATE_INDEX, DBI_GEN_CHANGE_DEFAULTS};
  const Request without_columns[] = {DBI_GEN_DROP_TABLE, DBI_GEN_RENAME_TABLE, DBI_GEN_DROP_INDEX};
  const auto expect_all_refused = [&](HostWord subject) {
    for (const Request code : with_columns) expect_refused(code, subject);
    for (const Request code : without_columns) expect_refused(code, subject);
  };
  expect_all_refused(0);
  expect_all_refused(list({}));
  t->Name[0] = L'\0';
  expect_all_refused(tables);
  t->Name[0] = L't';

  name->PreviousName = t->StoredName = nullptr;
  expect_refused(DBI_GEN_RENAME_COLUMNS, tables);
  expect_refused(DBI_GEN_RENAME_TABLE, tables);

  name->PreviousName = std::exchange(name->Name, nullptr);
  for (const Request code : with_columns) expect_refused(code, tables);

  index->Name[0] = L'\0';
  expect_refused(DBI_GEN_DROP_INDEX, tables);
  t->Indexes = nullptr;
  expect_refused(DBI_GEN_DROP_INDEX, tables);
  expect_refused(DBI_GEN_DROP_TRIGGER, 0);
  expect_refused(DBI_GEN_DROP_TRIGGER, trigger(t, L""));
}

TEST_P(TableScripts, HoldBackEveryStatementWhenALaterOneDoesNotFit) {
  name->Name = transaction.copy(std::wstring(100, L'n'));
  host().script_capacity = 100;
  expect_refused(DBI_GEN_RENAME_COLUMNS, tables);
  expect_refused(DBI_GEN_CHANGE_DEFAULTS, tables);
}

// Each of the two statements fits the buffer alone, and not after the other: a host that restarts at each
// hand-over takes both, and one that keeps them runs out of room for the second.
TEST_P(TableScripts, LeaveOutOnlyAStatementForWhichTheHostHasNoRoomLeft) {
  const bool keeps = keeps_statements();
  for (const auto& [code, capacity] :
       {std::pair{DBI_GEN_RENAME_COLUMNS, size_t{40}}, std::pair{DBI_GEN_CHANGE_DEFAULTS, size_t{60}}}) {
    host().script_capacity = capacity;
    scripts(code, tables, 0, keeps ? Failed(rc::failure, HasSubstr(L"too long")) : Answered(0));
    EXPECT_THAT(scripted_statements(), SizeIs(keeps ? 1 : 2)) << "request " << code;
  }
}

// On a host that keeps its statements, the first and the third fit, and the second not after the first: the
// break points and the line that the host began for it must not land in the third.
TEST_P(TableScripts, LeaveNothingOfAStatementLeftOutInTheOnesAfterIt) {
  name->Default = transaction.copy(L"'" + std::wstring(20, L'x') + L"'");
  const std::wstring wide_name(90, L't');
  host().script_capacity = 287;
  scripts(DBI_GEN_CHANGE_DEFAULTS, list({table(L"dbo", wide_name, {id, name, column(L"c")})}), 0,
          keeps_statements() ? Failed(rc::failure, HasSubstr(L"too long")) : Answered(0));

  const std::wstring alter = L"alter table dbo." + wide_name + L" | replace ";
  const std::wstring first = alter + L"id| default null ;", third = alter + L"c| default null ;";
  if (keeps_statements()) {
    EXPECT_THAT(marked_statements(), ElementsAre(first, third));
  } else {
    EXPECT_THAT(marked_statements(), ElementsAre(first, HasSubstr(L"name| default 'xxx"), third));
  }
}

TEST_P(TableScripts, GoOnAfterAStatementThatTheHostFailedToRunAndKeepThatFailure) {
  refuse_statements_from(1, 1);
  scripts(DBI_GEN_RENAME_COLUMNS, tables, 0, FailedAtStatement(1));
  EXPECT_THAT(scripted_statements(), SizeIs(2));
}

// A host that remembers where the last hand-over ended shows how each statement follows the one before.
TEST_P(TableScripts, BeginOnANewLineOnlyWhereTheyRestartTheBuffer) {
  const std::wstring later = keeps_statements() ? L"on" : L"restarted";
  scripts(DBI_GEN_CHANGE_DEFAULTS, tables);
  EXPECT_THAT(beginnings(), ElementsAre(L"opened " + later));
  scripts(DBI_GEN_RENAME_COLUMNS, tables);
  EXPECT_THAT(beginnings(), ElementsAre(L"opened restarted"));
  for (const Request code : {DBI_GEN_CREATE_TABLE, DBI_GEN_ADD_COLUMNS, DBI_GEN_DROP_TABLE,
                             DBI_GEN_RENAME_TABLE, DBI_GEN_CREATE_INDEX, DBI_GEN_DROP_INDEX}) {
    scripts(code, tables);
    EXPECT_THAT(beginnings(), ElementsAre(L"opened")) << "request " << code;
  }
}

// The line that the host wraps shows where the statements of one buffer meet.
TEST_P(TableScripts, LeaveTheHostsLinesToTheHost) {
  TavTableRecord* wide = table(L"dbo", std::wstring(90, L't'), {id, name});
  const auto wraps = [&](Request code) {
    scripts(code, list({wide}));
    std::vector<std::vector<size_t>> all;
    for (const ScriptStatement& statement : host().scripts.at(0).statements) all.push_back(statement.wraps);
    return all;
  };
  using Wraps = std::vector<std::vector<size_t>>;
  // Its first line is shorter: the 108 characters before the first break point pass it, but no full line.
  EXPECT_EQ(wraps(DBI_GEN_CREATE_TABLE), (Wraps{{108}}));
  const Wraps on_one_line{{107}, {107}}, on_two{{107}, {}};
  EXPECT_EQ(wraps(DBI_GEN_CHANGE_DEFAULTS), keeps_statements() ? on_one_line : on_two);
}

TEST_P(TableScripts, OfferTheDefaultKeywords) {
  const Outcome outcome = request(DBI_DEFAULT_KEYWORDS);
  ASSERT_THAT(outcome, Succeeded());
  const std::vector<wchar_t*> keywords = records<wchar_t>(outcome.result.as<ZnList>());
  EXPECT_THAT(Texts(keywords.begin(), keywords.end()), ElementsAre(L"user", L"null", L""));

  fail_allocation(block.Pool);
  EXPECT_THAT(request(DBI_DEFAULT_KEYWORDS), Answered(0)) << "no list";
  fail_allocation(block.Pool, 2);
  EXPECT_THAT(request(DBI_DEFAULT_KEYWORDS), Failed(rc::failure, HasSubstr(L"memory"))) << "no keyword";
}

FOR_EACH_SCRIPT_WRITER(TableScripts);

}  // namespace
}  // namespace tav
