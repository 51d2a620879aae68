#include "schema/table_list.h"

#include "catalog/recognition.h"

namespace tav {

TavTableRecord& TableList::add(const TableRow& row) {
  TavTableRecord& table = tables_.append();
  row.name.wide_into(table.Name);
  table.ObjectId = row.id.value();
  table.Owner = pool_text(block_.Pool, row.owner.wide());
  table.Uid = row.uid.value();
  table.IsView = row.type.narrow().starts_with('V');

  const bool is_the_servers = row.type.narrow().starts_with('S');
  table.IsSystem = is_the_servers || is_catalog_table(table.Owner, table.Name);
  if (!is_the_servers) last_user_table_ = &table;
  return table;
}

void TableList::hand_over() {
  if (last_user_table_) {
    block_.Arg2 = last_user_table_;
    block_.OwnerName = last_user_table_->Owner;
  }
  block_.Result = tables_.hand_over();
}

}  // namespace tav
