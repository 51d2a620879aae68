// The rows of the pending statement for the host's design tools, through the list of TavColumnRecord at
// ColumnList. The describe makes that list, and the host attaches its buffers before the bind.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// With Arg1 0 the statement was only described, and is closed.
void DESCRIBE(TransactionBlock& block);

void Sys2_BindSelectBuffers(TransactionBlock& block);
void FETCHNEXT(TransactionBlock& block);

}  // namespace tav
