/*
 * Reads table records from the driver and prints them as a list, a description or a script of
 * statements. TableList owns the driver's list; Table picks one record from it, hangs the columns
 * and indexes on that record so that they are freed with the list, and owns the keys itself. Keys
 * and indexes refer to columns by position, which columns_of turns into records. The requests
 * share the block's name and argument fields, so each helper sets the ones it needs just before
 * its request.
 */
#include "standins/console/tables.h"

#include <algorithm>
#include <set>

#include "standins/console/terminal.h"
#include "standins/host/control.h"

namespace standin {
namespace {

using namespace tav;

// The cast is unchecked, so Record has to be the type that the request puts in its list. No list
// gives no records.
template <class Record>
std::vector<Record*> records_in(ZnList* list) {
  std::vector<Record*> records;
  if (!list) return records;
  for (void* element : elements(list)) records.push_back(static_cast<Record*>(element));
  return records;
}

std::wstring full_name(const TavTableRecord& table) {
  return (table.Owner ? table.Owner + std::wstring{L'.'} : L"") + table.Name;
}

// The tables of the current database, with whatever is hung on their records.
class TableList {
 public:
  explicit TableList(Connection& connection) : block_(connection.block) {
    block_.OwnerName = nullptr;  // a dialog may have left one
    list_ = connection.demand(DBI_LIST_TABLES).as<ZnList>();
  }
  TableList(const TableList&) = delete;
  ~TableList() {
    block_.SqlText = block_.OwnerName = nullptr;  // they point into the records
    if (list_) ZnShrTableListFree(block_.Pool, list_);
  }

  std::vector<TavTableRecord*> all() const { return records_in<TavTableRecord>(list_); }

  // Without an owner, the name is looked up as the server would: the user's table, or else the database
  // owner's.
  TavTableRecord& find(const std::wstring& name, const std::wstring& user) const {
    // The order of the candidates decides, not that of the list. For "orders" and the user ann
    // these are orders, ann.orders and dbo.orders; a name with its owner matches at the first.
    for (const std::wstring& candidate : {name, user + L'.' + name, L"dbo." + name}) {
      for (TavTableRecord* table : all()) {
        if (full_name(*table) == candidate) return *table;
      }
    }
    throw Failure{L"There is no table " + name + L'.'};
  }

 private:
  TransactionBlock& block_;
  ZnList* list_;
};

// All that the driver tells of one table. Every key and index names its columns by their positions.
struct Table {
  Table(Connection& connection, const std::wstring& name);

  // The list has to stay declared before the record, which refers to an element of it.
  const TableList list;
  TavTableRecord& record;
  std::vector<TavColumnRecord*> columns;
  std::vector<TavIndexRecord*> indexes;  // without that of the primary key
  Pooled<TavKeyRecord> primary_key;
  std::vector<Pooled<TavForeignKeyRecord>> foreign_keys;

 private:
  HostWord ask(Connection& connection, Request code) const;
  void read_primary_key(Connection& connection);
  void read_foreign_keys(Connection& connection);
};

Table::Table(Connection& connection, const std::wstring& name)
    : list(connection), record(list.find(name, connection.identify_user())) {
  // The columns come first, because ask hands them to the later requests through the record.
  record.Columns = ask(connection, DBI_LIST_COLUMNS).as<ZnList>();
  columns = records_in<TavColumnRecord>(record.Columns);
  // A view keeps its indexes and keys empty, and the printing code relies on that.
  if (record.IsView) return;

  record.Indexes = ask(connection, DBI_LIST_INDEXES).as<ZnList>();
  indexes = records_in<TavIndexRecord>(record.Indexes);
  read_primary_key(connection);
  read_foreign_keys(connection);
}

HostWord Table::ask(Connection& connection, Request code) const {
  // SqlText carries the table's name here. It and the owner stay in the block after the request,
  // until TableList clears them.
  connection.block.SqlText = record.Name;
  connection.block.OwnerName = record.Owner;
  connection.block.Arg1 = 0;  // without the catalog's attributes
  connection.block.Arg2 = &record;
  connection.block.Arg3 = record.Columns;
  return connection.demand(code);
}

// Only the key's index tells whether it is clustered.
void Table::read_primary_key(Connection& connection) {
  primary_key = {ask(connection, DBI_GET_PRIMARY_KEY).as<TavKeyRecord>(), PoolRelease{connection.block.Pool}};
  const auto index = std::ranges::find(indexes, L'Y', [](auto* each) { return each->PrimaryKeyMark; });
  // Without a marked index, Clustered stays as the driver gave it.
  if (!primary_key || index == indexes.end()) return;
  primary_key->Clustered = (*index)->Clustered != 0;
  // Only the vector loses the index. The record stays in record.Indexes and is freed with the
  // list.
  indexes.erase(index);
}

// The driver gives column ids, which have gaps where columns were dropped.
void Table::read_foreign_keys(Connection& connection) {
  const List keys{ask(connection, DBI_LIST_FOREIGN_KEYS).as<ZnList>()};
  for (TavForeignKeyRecord* key : records_in<TavForeignKeyRecord>(keys.get())) {
    // The key is owned from here on, while the list that brought it goes at the end of this
    // method.
    foreign_keys.emplace_back(key, PoolRelease{connection.block.Pool});
    for (int32_t i = 0; i < key->KeyCount; ++i) {
      const auto column =
          std::ranges::find_if(columns, [&](auto* each) { return each->ColId == key->KeyColumns[i]; });
      // If the ids 1, 3 and 4 stand at positions 1, 2 and 3, a key on id 4 gets 3. An unknown id
      // gets 0, which columns_of refuses.
      key->KeyColumns[i] = column == columns.end() ? 0 : (*column)->Position;
    }
  }
}

template <class Key>
std::vector<TavColumnRecord*> columns_of(const Table& table, const Key& key) {
  std::vector<TavColumnRecord*> columns;
  for (int32_t i = 0; i < key.KeyCount; ++i) {
    const int32_t position = key.KeyColumns[i];
    // Positions count from 1, so with three columns 0 and 4 both throw. The lookup below relies on
    // the columns being listed in the order of their positions.
    if (position < 1 || position > std::ssize(table.columns))
      throw Failure{key.Name + std::wstring{L" is not made of the table's columns."}};
    columns.push_back(table.columns[position - 1]);
  }
  return columns;
}

template <class Key>
std::wstring key_text(const Table& table, const Key& key) {
  std::wstring names;
  for (const TavColumnRecord* column : columns_of(table, key))
    names.append(names.empty() ? L"" : L", ").append(column->Name);
  return key.Name + (L" (" + names + L')');
}

std::wstring type_text(Connection& connection, const TavColumnRecord& column) {
  connection.block.Arg1 = static_cast<int32_t>(column.TypeId);
  // The length goes into the low word and the scale into the high one: 10 and 2 give 2 * 65536 +
  // 10 = 131082.
  connection.block.Arg2 = MAKELONG(column.Length, column.Scale);
  connection.block.Arg3 = 0;
  const HostWord name = connection.demand(DBI_TYPE_NAME);
  return name ? name.text() : L"?";
}

std::wstring column_text(Connection& connection, const TavColumnRecord& column) {
  // The inner parentheses matter: Name is a pointer, and adding a character to it directly would
  // move the pointer instead of joining text.
  std::wstring text = column.Name + (L'\t' + type_text(connection, column));
  if (column.TypeId == TypeId::NumericIdentity) text += L" identity";
  text += column.NullFlag == Nulls::forbidden ? L"\tnot null" : L"\tnull";
  return column.Default ? text + L"\tdefault " + column.Default : text;
}

void print_script(Connection& connection, Request code, HostWord subject) {
  // The driver leaves its statements with the host, so those of an earlier request have to go or
  // they would be printed again.
  host().scripts.clear();
  // Only this argument is set; the other fields keep what the last request left in them.
  connection.block.Arg2 = subject;
  connection.demand(code);
  for (const SavedScript& script : host().scripts) {
    for (const ScriptStatement& statement : script.statements)
      print(statement.text.substr(0, statement.text.find_last_not_of(L' ') + 1) + L';');
  }
}

// The driver takes an index as a table that has this one index, and only its columns.
void script_index(Connection& connection, const Table& table, TavIndexRecord index) {
  // The index came by value, so this change does not reach the table's own record.
  index.IsConstraintIndex = false;  // or a unique constraint would be left out
  const List indexes{connection.list({&index})}, columns{connection.list()};
  for (TavColumnRecord* column : columns_of(table, index)) ZnShrListAppend(columns.get(), column);

  // The copy is shallow: it borrows the names and gets the two short lists in place of the full
  // ones. Those lists do not own their elements, so the table's records survive them.
  TavTableRecord part = table.record;
  part.Indexes = indexes.get();
  part.Columns = columns.get();
  print_script(connection, DBI_GEN_CREATE_INDEX, List{connection.list({&part})}.get());
}

}  // namespace

void list_tables(Connection& connection) {
  const TableList tables{connection};
  // The set sorts the lines, whatever order the driver gave, and drops duplicates.
  std::set<std::wstring> lines;
  for (const TavTableRecord* table : tables.all()) {
    if (!table->IsSystem) lines.insert(full_name(*table) + (table->IsView ? L"\tview" : L"\ttable"));
  }
  for (const std::wstring& line : lines) print(line);
}

void describe_table(Connection& connection, const std::wstring& name) {
  const Table table{connection, name};
  for (const TavColumnRecord* column : table.columns) print(column_text(connection, *column));
  if (table.primary_key) print(L"primary key " + key_text(table, *table.primary_key));
  for (const auto& key : table.foreign_keys)
    print(L"foreign key " + key_text(table, *key) + L" references " + key->RefOwner + L'.' + key->RefTable);
  for (const TavIndexRecord* index : table.indexes) {
    print(std::wstring{index->Unique ? L"unique " : L""} + (index->Clustered ? L"clustered " : L"") +
          L"index " + key_text(table, *index));
  }
}

void script_table(Connection& connection, const std::wstring& name) {
  const Table table{connection, name};
  // This comes before any output, so a view leaves no partial script.
  if (table.record.IsView) throw Failure{name + L" is a view."};

  // The temporary list lives until the end of the whole expression, and so through the request.
  // The table is written first because the statements for keys and indexes refer to it.
  print_script(connection, DBI_GEN_CREATE_TABLE, List{connection.list({&table.record})}.get());
  if (table.primary_key) print_script(connection, DBI_GEN_ADD_PRIMARY_KEY, table.primary_key.get());
  for (const auto& key : table.foreign_keys)
    print_script(connection, DBI_GEN_ADD_FOREIGN_KEYS, List{connection.list({key.get()})}.get());
  for (const TavIndexRecord* index : table.indexes) script_index(connection, table, *index);
}

}  // namespace standin
