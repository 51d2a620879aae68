// Scripts that add, replace and remove a table's foreign keys. The lists hold TavForeignKeyRecord, and a
// missing one is empty.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Adds the keys in Arg2.
void Sys2_GenAddForeignKeys(TransactionBlock& block);

// Turns the keys in Arg5 into those in Arg2. It leaves keys of the same name linked by Partner, and clears
// Changed on each key that it has replaced.
void Sys2_GenSyncForeignKeys(TransactionBlock& block);

}  // namespace tav
