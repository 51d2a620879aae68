// The statements that store a column's attributes in zncatcol. They key its row by the column's Position, not
// by its ColId, as the rows that databases already hold are keyed.
#pragma once

#include "host/schema_records.h"
#include "sql/script.h"

namespace tav {

Statement Sys2_InsertColumnExtAttrs(const TransactionBlock& block, const TavTableRecord& table,
                                    const TavColumnRecord& column);
Statement Sys2_UpdateColumnExtAttrs(const TransactionBlock& block, const TavTableRecord& table,
                                    const TavColumnRecord& column);

}  // namespace tav
