// Reading the display formats, validation rules and edit styles that columns refer to by name.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Each gives a keyed collection of TavCatalogAttr. Once the select is sent there is one, even after a
// failure.
void read_formats(TransactionBlock& block);
void read_validation_rules(TransactionBlock& block);
void read_edit_styles(TransactionBlock& block);

}  // namespace tav
