// Reading one text, image or binary value whole.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Selects the column Arg3 with the FROM and WHERE clauses in SqlText. The result is a ZnBlob from the pool
// Arg5, with the flags Arg7, or 0 for an empty value. A connection that is busy or shared is left alone, and
// another one does the reading.
void Sys2_ReadBlob(TransactionBlock& block);

}  // namespace tav
