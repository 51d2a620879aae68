#include "tests/exec/select_list.h"

#include "host/pool.h"

namespace tav {

SelectList::SelectList(TestTransaction& transaction, const Adjust& adjust)
    : outcome(transaction.request(DBI_RESULT_COLUMN_COUNT)), transaction_(transaction) {
  if (outcome.code != rc::ok) return;
  TransactionBlock& block = transaction.block;
  block.SelectColumnCount = outcome.result.number();
  columns.resize(static_cast<size_t>(block.SelectColumnCount));
  block.SelectColumns = columns.data();
  outcome = transaction.request(DBI_GET_SELECT_INFO);
  if (outcome.code != rc::ok) return;

  if (adjust) adjust(columns);
  indicators_.assign(columns.size(), 0x55555555);
  for (size_t i = 0; i < columns.size(); ++i) {
    columns[i].Data = pool_alloc(block.Pool, static_cast<size_t>(columns[i].Length));
    columns[i].Indicator = &indicators_[i];
  }
  outcome = transaction.request(DBI_BIND_SELECT_BUFFER);
}

SelectList::~SelectList() {
  TransactionBlock& block = transaction_.block;
  for (const TavSelectColumn& column : columns) pool_free(block.Pool, column.Data);
  if (block.SelectColumns != columns.data()) return;
  block.SelectColumns = nullptr;
  block.SelectColumnCount = 0;
}

std::wstring SelectList::row() const {
  std::wstring text;
  for (const TavSelectColumn& column : columns) {
    if (&column != columns.data()) text += L'|';
    text += shown(column.HostType, column.Data, *column.Indicator);
  }
  return text;
}

}  // namespace tav
