// The tables that a dialog offers, and their columns. Both come from requests of the driver to itself, after
// which the block holds that request's code and outcome, but no pointer to what it gave.
#pragma once

#include <memory>
#include <string>

#include "host/schema_records.h"
#include "host/znshr.h"

namespace tav {

struct TableListDeleter {
  ZnPool* pool = nullptr;
  void operator()(ZnList* tables) const { ZnShrTableListFree(pool, tables); }
};
// Of TavTableRecord, with their columns.
using OwnedTables = std::unique_ptr<ZnList, TableListDeleter>;

// Null after a failure.
OwnedTables request_tables(TransactionBlock& block);

// Gives the table its Columns. False after a failure, which leaves it without any.
bool request_columns(TransactionBlock& block, TavTableRecord& table);

bool is_own_table(const TransactionBlock& block, const TavTableRecord& table);

// owner.name, without any quoting.
std::wstring full_name(const TavTableRecord& table);

// How a table is shown: one of the current user's goes by its name alone.
std::wstring table_text(const TransactionBlock& block, const TavTableRecord& table);

}  // namespace tav
