// Scripts that add, replace and remove a table's primary key.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Arg2 is the TavKeyRecord.
void Sys2_GenAddPrimaryKey(TransactionBlock& block);

// Drops the key in Arg5, if there is one, and adds the key in Arg2, if there is one and it has columns.
void Sys2_GenChangePrimaryKey(TransactionBlock& block);

}  // namespace tav
