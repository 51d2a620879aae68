// The tables that a dialog offers, and their columns. Both come from requests of the driver to itself, after
// which the block holds that request's code and outcome, but no pointer to what it gave.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Of the current user. A record holds its owner's name cut to 30 bytes.
bool is_own_table(const TransactionBlock& block, const TavTableRecord& table);

// A table's names as the server holds them. The host's records hold no more than 30 characters of a name,
// which in a statement could name another table or column.
struct WholeTable {
  std::wstring owner, name;
  std::vector<std::wstring> columns;  // in the order of the record's Columns
};

// Asks the server only for what a record may hold cut. None after a failure, which is in the block.
std::optional<WholeTable> read_whole_names(TransactionBlock& block, const TavTableRecord& table);

// How a table is shown: one of the current user's goes by its name alone.
std::wstring table_text(const TransactionBlock& block, const TavTableRecord& table);

}  // namespace tav
