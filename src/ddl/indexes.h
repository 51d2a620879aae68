// Scripts that create and drop the first index of a request's table.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// The table's column list is the index's key. An index that comes with a constraint needs no script.
void Sys2_GenCreateIndex(TransactionBlock& block);

void Sys2_GenDropIndex(TransactionBlock& block);

}  // namespace tav
