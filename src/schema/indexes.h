// The indexes of a table.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Of the table at Arg2. After a failure, those that were read whole.
void Sys2_GetIndexList(TransactionBlock& block);

}  // namespace tav
