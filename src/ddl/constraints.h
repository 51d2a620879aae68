// What the statements for primary and foreign keys have in common. As in names.h, whatever is missing fails
// the request.
#pragma once

#include <string_view>

#include "ddl/hand_over.h"
#include "host/schema_records.h"
#include "host/text.h"

namespace tav {

// What a TavKeyRecord and a TavForeignKeyRecord both say.
struct Constraint {
  explicit Constraint(const auto& key)
      : table(key.Table), name(field_text(key.Name)), column_count(key.KeyCount) {
    for (size_t i = 0; i < max_key_columns; ++i) positions[i] = key.KeyColumns[i];
  }

  const TavTableRecord* table;
  std::wstring_view name;
  int32_t column_count;
  int32_t positions[max_key_columns];  // in the table's column list, from 1
};

// The statement up to the constraint's name.
Draft begin_add_constraint(TransactionBlock& block, const Constraint& key);

// The names of the key's columns, without parentheses.
void write_key_columns(TransactionBlock& block, Statement& statement, const Constraint& key);

// The table's owner is left out when it is `implied_owner`.
Draft drop_constraint(TransactionBlock& block, const Constraint& key, std::wstring_view implied_owner = {});

}  // namespace tav
