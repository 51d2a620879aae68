// The columns of a table.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Of the table at Arg2, which SqlText and OwnerName name; with Arg1, together with the catalog's attributes.
// A table that seems to have none may have been made anew, and is tried once more under its present id.
void list_columns(TransactionBlock& block);

}  // namespace tav
