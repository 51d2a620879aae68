/*
 * Has the driver write scripts that create, index, constrain, rename and drop tables, runs them on
 * the embedded server, and then asks the driver to describe the result. Records from the host's
 * side go in and records from the driver come out; both are reduced to plain facts or short texts,
 * so that a round trip is a simple comparison. Most names are hostile ones, which makes a missing
 * quote show up as a failed statement or a wrong name.
 */
#include "host/text.h"
#include "tests/end_to_end/shop.h"
#include "tests/support/records.h"

namespace tav {
namespace {

// A name that ends a literal, a delimited name and a statement for whoever does not quote it.
const std::wstring hostile = L"o'x\" ); drop --\u00e9";

// The part of a column record that must survive a round trip. It is used both to build a table and
// to compare its description, so the values in a test have to be those that the driver reports,
// such as scale 4 for money.
struct ColumnFacts {
  std::wstring name;
  TypeId type;
  int32_t length = 0, scale = 0;
  Nulls nulls = Nulls::allowed;
  std::wstring default_value{};

  bool operator==(const ColumnFacts&) const = default;
};

// Without this, a failed comparison would print the bytes of the struct. The enumerations are cast
// because they have no printed form of their own.
std::ostream& operator<<(std::ostream& out, const ColumnFacts& column) {
  return out << testing::PrintToString(std::tuple{column.name, static_cast<int>(column.type), column.length,
                                                  column.scale, static_cast<int>(column.nulls),
                                                  column.default_value});
}

std::vector<ColumnFacts> columns_of(const TavTableRecord& table) {
  std::vector<ColumnFacts> facts;
  for (const TavColumnRecord* column : records<TavColumnRecord>(table.Columns)) {
    // A column without a default gives an empty string here, which matches the empty default_value
    // of a column that was created without one.
    facts.push_back({column->Name, column->TypeId, column->Length, column->Scale, column->NullFlag,
                     std::wstring{text_of(column->Default)}});
  }
  return facts;
}

// Like "name 2 1", with the positions of the columns.
std::wstring key_text(const auto& key) {
  std::wstring text{field_text(key.Name)};
  // Positions count from 1 and follow the order of the key, not of the table: an index on the
  // fourth and then the second column reads "by_rate 4 2".
  for (int32_t i = 0; i < key.KeyCount; ++i) text += L' ' + std::to_wstring(key.KeyColumns[i]);
  return text;
}

template <class Key>
Texts key_texts(ZnList* keys) {
  Texts texts;
  for (const Key* key : records<Key>(keys)) texts.push_back(key_text(*key));
  return texts;
}

class Definitions : public Shop {
 protected:
  TavTableRecord* new_table(std::wstring_view name, const std::vector<ColumnFacts>& columns) {
    TavTableRecord* table = make_table(transaction, name, 0);
    table->Columns = transaction.list();
    for (const ColumnFacts& facts : columns) {
      TavColumnRecord* column = append_column(transaction, table->Columns, facts.name);
      column->TypeId = facts.type;
      column->Length = facts.length;
      column->Scale = facts.scale;
      column->NullFlag = facts.nulls;
      // An empty text means no default at all, so the field is left as it was made.
      if (!facts.default_value.empty()) column->Default = transaction.copy(facts.default_value);
    }
    return table;
  }

  // Sends one set of arguments that serves the several requests about keys. The table's Columns
  // must be filled in beforehand, which describe and new_table both do.
  Outcome ask_about(Request code, TavTableRecord& table) {
    const Outcome outcome = request(code, {.sql = std::wstring{field_text(table.Name)},
                                           .owner = L"dbo",
                                           .arg2 = &table,
                                           .arg3 = table.Columns});
    EXPECT_THAT(outcome, Succeeded());
    return outcome;
  }

  Texts foreign_keys(TavTableRecord& table) {
    return key_texts<TavForeignKeyRecord>(ask_about(DBI_LIST_FOREIGN_KEYS, table).result.as<ZnList>());
  }
};

TEST_F(Definitions, OfTheSampleAreDescribed) {
  EXPECT_THAT(names_in(request(DBI_LIST_DATABASES).result), Contains(L"shop"));
  Texts tables;
  for (const TavTableRecord* table : records<TavTableRecord>(request(DBI_LIST_TABLES).result.as<ZnList>())) {
    // SetUp has already created the driver's catalog, yet only the four tables of the sample may
    // remain once system tables are skipped.
    if (!table->IsSystem) tables.emplace_back(field_text(table->Name));
  }
  EXPECT_THAT(tables, ElementsAre(L"customers", L"products", L"orders", L"order_lines"));

  TavTableRecord& lines = describe(L"order_lines");
  EXPECT_THAT(names_in(ask_about(DBI_GET_KEY_COLUMNS, lines).result), ElementsAre(L"order_id", L"line"));
  EXPECT_THAT(foreign_keys(lines),
              testing::UnorderedElementsAre(L"order_lines_order 1", L"order_lines_product 3"));
  EXPECT_THAT(key_texts<TavIndexRecord>(describe(L"orders").Indexes),
              ElementsAre(L"orders_pk 1", L"orders_by_date 3"));
}

TEST_F(Definitions, OfATableAndItsIndexComeBackAsTheyWereWritten) {
  // The last two columns are added by a second script, so their place at the end matters. Both
  // allow nulls and have no default.
  const std::vector<ColumnFacts> columns = {
      {L"id", TypeId::NumericIdentity, 9, 0, Nulls::forbidden},
      {hostile, TypeId::VarChar, 20, 0, Nulls::forbidden, L"'it''s'"},
      {L"select", TypeId::Char, 3},
      {L"rate", TypeId::Decimal, 7, 3, Nulls::allowed, L"-1.5"},
      {L"price", TypeId::Money, 0, 4},
      {L"since", TypeId::DateTime, 0, 0, Nulls::forbidden, L"getdate()"},
      {L"flag", TypeId::Bit, 0, 0, Nulls::forbidden},
      {L"many", TypeId::UnsignedBigInt},
      {L"ratio", TypeId::Double},
      {L"raw", TypeId::VarBinary, 16},
      {L"picture", TypeId::Image},
  };
  // The first nine of the eleven columns are created with the table; raw and picture follow
  // through the script for added columns.
  run_script(DBI_GEN_CREATE_TABLE,
             transaction.list({new_table(hostile, {columns.begin(), columns.end() - 2})}));
  run_script(DBI_GEN_ADD_COLUMNS, transaction.list({new_table(hostile, {columns.end() - 2, columns.end()})}));

  // The index record gets no key columns of its own: they come from the columns of this table
  // record, in their order. Here that is rate and then the hostile name, which are columns 4 and 2
  // of the real table.
  TavTableRecord* indexed = new_table(hostile, {columns[3], columns[1]});
  auto* index = transaction.make<TavIndexRecord>();
  copy_text(index->Name, L"by_rate");
  index->Unique = index->Clustered = 1;
  indexed->Indexes = transaction.list({index});
  run_script(DBI_GEN_CREATE_INDEX, transaction.list({indexed}));

  const TavTableRecord& described = describe(hostile);
  EXPECT_THAT(columns_of(described), ElementsAreArray(columns));
  ASSERT_THAT(key_texts<TavIndexRecord>(described.Indexes), ElementsAre(L"by_rate 4 2"));
  // The ASSERT above has made sure that there is exactly one index to look at.
  const TavIndexRecord& found = *records<TavIndexRecord>(described.Indexes)[0];
  EXPECT_TRUE(found.Unique && found.Clustered && !found.IsConstraintIndex);

  run_script(DBI_GEN_DROP_INDEX, transaction.list({indexed}));
  // A table without indexes has a null list, not an empty one.
  EXPECT_EQ(describe(hostile).Indexes, nullptr);
  run_script(DBI_GEN_DROP_TABLE, transaction.list({indexed}));
  EXPECT_THAT(request(DBI_LIST_TABLES_LIKE, {.sql = hostile}), Answered(0));
}

TEST_F(Definitions, OfKeysAreEnforcedUntilTheyAreDropped) {
  ASSERT_THAT(execute(L"create table visits (day int, customer int) insert visits values (1, 1)"),
              Succeeded());
  TavTableRecord& visits = describe(L"visits");
  // The key names the second column before the first, so that the description shows whether the
  // order is kept.
  auto* primary = make_key<TavKeyRecord>(transaction, &visits, hostile, {2, 1});
  auto* foreign = make_key<TavForeignKeyRecord>(transaction, &visits, L"visitor", {2});
  copy_text(foreign->RefOwner, L"dbo");
  copy_text(foreign->RefTable, L"customers");
  run_script(DBI_GEN_ADD_PRIMARY_KEY, primary);
  run_script(DBI_GEN_ADD_FOREIGN_KEYS, transaction.list({foreign}));

  const auto* described = ask_about(DBI_GET_PRIMARY_KEY, visits).result.as<TavKeyRecord>();
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(key_text(*described), hostile + L" 2 1");
  EXPECT_THAT(foreign_keys(visits), ElementsAre(L"visitor 2"));
  // The row (1, 1) is there already and breaks the primary key. The next one, (1, 99), is a new
  // key, but there is no customer 99, so it breaks the foreign key instead.
  EXPECT_THAT(execute(L"insert visits values (1, 1)"), Failed(2601));
  EXPECT_THAT(execute(L"insert visits values (1, 99)"), Failed(546));

  // The wanted state is the first argument and the stored one the second. No primary key and an
  // empty list of foreign keys therefore mean that the existing ones are dropped.
  run_script(DBI_GEN_CHANGE_PRIMARY_KEY, 0, primary);
  run_script(DBI_GEN_SYNC_FOREIGN_KEYS, transaction.list(), transaction.list({foreign}));
  // These are the two rows refused above, so each shows that one of the constraints is gone.
  EXPECT_THAT(execute(L"insert visits values (1, 1) insert visits values (1, 99)"), Succeeded());
}

TEST_F(Definitions, KeepTheirIdAndRowsThroughARename) {
  const int32_t id = describe(L"customers").ObjectId;
  TavTableRecord* table = new_table(L"o'clients", {{hostile, TypeId::VarChar}});
  // StoredName and PreviousName hold the names the server still knows, while the record itself
  // carries the new ones. The table is renamed first, so the script for the columns already has to
  // address it by its new name.
  table->StoredName = transaction.copy(L"customers");
  records<TavColumnRecord>(table->Columns)[0]->PreviousName = transaction.copy(L"city");
  run_script(DBI_GEN_RENAME_TABLE, transaction.list({table}));
  run_script(DBI_GEN_RENAME_COLUMNS, transaction.list({table}));

  const TavTableRecord& renamed = describe(L"o'clients");
  EXPECT_EQ(renamed.ObjectId, id);
  // The record for the rename lists a single column, but in the table it is the third, after id
  // and name.
  EXPECT_EQ(columns_of(renamed).at(2).name, hostile);
  EXPECT_THAT(rows(L"select * from [o'clients] where id = 1"), ElementsAre(L"1|Ada Byrne|Leeds|GB"));
}

TEST_F(Definitions, KeepTheirAttributesInTheCatalog) {
  run_script(DBI_GEN_CREATE_TABLE,
             transaction.list({new_table(hostile, {{L"plain", TypeId::Int}, {hostile, TypeId::Int}})}));

  // The first round inserts the catalog's rows, and the second updates them.
  for (const std::wstring& text : {hostile, std::wstring{L"', znt_tid = 0 /* %s\r\n\u65e5\u672c"}}) {
    TavTableRecord& table = describe(hostile);
    TavColumnRecord& column = *records<TavColumnRecord>(table.Columns).at(1);
    // The driver's own texts are handed to the transaction first, because the next line overwrites
    // the only pointers to them in the records. The three fields then share one copy.
    for (wchar_t* read : {table.Comment, column.Label, column.Comment}) transaction.keep(read);
    table.Comment = column.Label = column.Comment = transaction.copy(text);
    table.DataFont.lfWeight = FW_BOLD;
    copy_text(table.DataFont.lfFaceName, L"Jo's Hand");
    run_script(DBI_WRITE_TABLE_ATTRS, transaction.list({&table}));

    const TavTableRecord& saved = describe(hostile);
    const auto columns = records<TavColumnRecord>(saved.Columns);
    EXPECT_THAT(
        (std::array{text_of(saved.Comment), text_of(columns.at(1)->Label), text_of(columns.at(1)->Comment)}),
        Each(std::wstring_view{text}));
    // The column next to the changed one still has no label, so the attributes went to the right
    // column.
    EXPECT_EQ(text_of(columns.at(0)->Label), L"");
    EXPECT_EQ(field_text(saved.DataFont.lfFaceName), L"Jo's Hand");
  }

  ASSERT_THAT(request(DBI_CREATE_CATALOG), Succeeded());
  // Both columns still exist, so the purge must leave their two rows. Only after the table has
  // been dropped do they belong to nothing, and the second purge removes them.
  run_script(DBI_PURGE_TABLE_ATTRS, 0);
  EXPECT_THAT(rows(L"select count(*) from zncatcol"), ElementsAre(L"2"));
  run_script(DBI_GEN_DROP_TABLE, transaction.list({&describe(hostile)}));
  run_script(DBI_PURGE_TABLE_ATTRS, 0);
  EXPECT_THAT(rows(L"select count(*) from zncatcol"), ElementsAre(L"0"));
}

}  // namespace
}  // namespace tav
