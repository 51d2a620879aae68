// Whether a table or a column has its row in the catalog, which decides between an insert and an update.
#pragma once

#include "host/schema_records.h"
#include "host/transaction_block.h"

namespace tav {

// The answer means nothing after a failure, which is in the block unless an earlier one is. A block that is
// not connected has no rows.
bool Sys2_TableExtAttrsExist(TransactionBlock& block, const TavTableRecord& table);
bool Sys2_ColumnExtAttrsExist(TransactionBlock& block, const TavTableRecord& table,
                              const TavColumnRecord& column);

}  // namespace tav
