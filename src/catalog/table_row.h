// The statements that store a table's fonts and comment in zncattbl.
#pragma once

#include "host/schema_records.h"
#include "sql/script.h"

namespace tav {

Statement Sys2_InsertTableExtAttrs(const TransactionBlock& block, const TavTableRecord& table);

// When none of the table's fonts has a weight, the stored fonts stay.
Statement Sys2_UpdateTableExtAttrs(const TransactionBlock& block, const TavTableRecord& table);

}  // namespace tav
