// Scripts that create, extend and drop the table of a request, and that drop a trigger.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// While the block is not connected, it first gives each column the type that suits its host type.
void Sys2_GenCreateTable(TransactionBlock& block);

void Sys2_GenAddColumns(TransactionBlock& block);

// Also for a view.
void Sys2_GenDropTable(TransactionBlock& block);

// Arg2 is the trigger's TavObjectDesc.
void Sys2_GenDropTrigger(TransactionBlock& block);

}  // namespace tav
