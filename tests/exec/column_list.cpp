/*
 * Plays the host in a design-time fetch: it has the pending result described, gives each column a
 * buffer and binds them, and afterwards shows the fetched values as text.
 */
#include "tests/exec/column_list.h"

#include "host/pool.h"

namespace tav {
namespace {

// On this path a bit is narrow text, and a tinyint one byte.
std::wstring value_of(const TavColumnRecord& column) {
  // A nonzero indicator, such as that of a null, goes to shown() whatever the type.
  const int32_t indicator = *column.HostIndicator;
  const auto* bytes = static_cast<const unsigned char*>(column.HostData);
  // Reads at most two characters, so a text without a terminator cannot run on.
  if (indicator == 0 && column.HostType == ZnHostType::Bit) return {bytes, std::find(bytes, bytes + 2, 0)};
  if (indicator == 0 && column.HostType == ZnHostType::TinyInt) return std::to_wstring(*bytes);
  return shown(column.HostType, column.HostData, indicator);
}

}  // namespace

// The outcome member is initialized before transaction_, hence the use of the parameter here.
ColumnList::ColumnList(TestTransaction& transaction, const Adjust& adjust)
    : outcome(transaction.request(DBI_DESCRIBE, {.arg1 = 1})), transaction_(transaction) {
  if (outcome.code != rc::ok) return;
  ZnPool* pool = transaction.block.Pool;
  columns = records<TavColumnRecord>(transaction.block.ColumnList);
  // Changes come before the allocation, so a changed Length decides the buffer's size.
  if (adjust) adjust(columns);
  for (TavColumnRecord* column : columns) {
    // Length counts bytes for LongBinary and characters otherwise: 10 gives 10 or 20 bytes.
    const size_t unit = column->HostType == ZnHostType::LongBinary ? 1 : sizeof(wchar_t);
    column->HostData = pool_alloc(pool, static_cast<size_t>(column->Length) * unit);
    column->HostIndicator = static_cast<int32_t*>(pool_alloc(pool, sizeof(int32_t)));
  }
  outcome = transaction.request(DBI_BIND_COLUMNS);
}

std::wstring ColumnList::row() const {
  std::wstring text;
  for (const TavColumnRecord* column : columns)
    text += (column == columns[0] ? L"" : L"|") + value_of(*column);
  return text;
}

}  // namespace tav
