// A list of tables in the making, and the row that every reading of tables answers with.
#pragma once

#include "command/query.h"
#include "host/list.h"
#include "schema/name_column.h"

namespace tav {

struct TableRow {
  // The bytes to fetch of each name, with its terminator.
  explicit TableRow(size_t size) : name{1, size}, owner{5, size} {}

  Query::Columns columns() { return {name, id, type, uid, owner}; }

  NameColumn name;
  IntColumn id{2};
  TextColumn<3> type{3};
  SmallIntColumn uid{4};
  NameColumn owner;
};

// Unless it is handed over, it leaves no trace in the block.
class TableList {
 public:
  explicit TableList(TransactionBlock& block) : block_(block), tables_(block.Pool) {}

  TavTableRecord& add(const TableRow& row);
  TavTableRecord* first() const { return tables_.elements().first(); }

  // Makes the list the block's Result. Arg2 and OwnerName are left at the last table that is not one of the
  // server's own, and at its owner.
  void hand_over();

 private:
  TransactionBlock& block_;
  HostList<TavTableRecord> tables_;
  TavTableRecord* last_user_table_ = nullptr;
};

}  // namespace tav
