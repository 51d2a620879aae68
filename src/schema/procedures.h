// The stored procedures that can be called, and the triggers of a table.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// After a failure there is no list.
void Sys2_GetProcList(TransactionBlock& block);

// The list goes into the table's record, which is at Arg2. After a failure there is none.
void Sys2_GetTriggerList(TransactionBlock& block);

}  // namespace tav
