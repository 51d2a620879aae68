// The host's records of tables, columns, keys and procedures, made in a transaction's pool.
#pragma once

#include "host/schema_records.h"
#include "host/text.h"
#include "tests/support/fixture.h"

namespace tav {

// It has no list of columns yet.
inline TavTableRecord* make_table(TestTransaction& transaction, std::wstring_view name, int32_t id = 42,
                                  std::wstring_view owner = L"dbo") {
  auto* table = transaction.make<TavTableRecord>();
  copy_text(table->Name, name);
  table->ObjectId = id;
  table->Owner = transaction.copy(owner);
  return table;
}

inline TavColumnRecord* make_column(TestTransaction& transaction, std::wstring_view name) {
  auto* column = transaction.make<TavColumnRecord>();
  column->Name = transaction.copy(name);
  return column;
}

// Its Position is its place in the list.
inline TavColumnRecord* append_column(TestTransaction& transaction, ZnList* columns, std::wstring_view name) {
  TavColumnRecord* column = make_column(transaction, name);
  ZnShrListAppend(columns, column);
  column->Position = ZnShrListCount(columns);
  return column;
}

// A TavKeyRecord or a TavForeignKeyRecord.
template <class Key>
Key* make_key(TestTransaction& transaction, TavTableRecord* table, std::wstring_view name,
              std::initializer_list<int32_t> positions) {
  Key* key = transaction.make<Key>();
  copy_text(key->Name, name);
  key->Table = table;
  for (const int32_t position : positions) key->KeyColumns[key->KeyCount++] = position;
  return key;
}

inline TavObjectDesc* make_procedure(TestTransaction& transaction, std::wstring_view name, int32_t id,
                                     int32_t number = 1, ObjectLocation location = ObjectLocation::unknown) {
  auto* procedure = transaction.make<TavObjectDesc>();
  copy_text(procedure->Name, name);
  procedure->ObjectId = id;
  procedure->Number = number;
  procedure->Location = location;
  return procedure;
}

}  // namespace tav
