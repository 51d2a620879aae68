// Requests that answer with one value. A block that is not connected sends nothing and gets none.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// The first column of all the rows of the query at Arg2, joined into one pool text; null when that is empty.
void Sys2_ExecTextQuery(TransactionBlock& block);

// The connection's latest identity value, into the buffer at Arg2: as a ZnDecimal when Arg6 is that host type
// and Arg5 the buffer's size, otherwise as a 32-bit integer.
void Sys2_GetIdentityValue(TransactionBlock& block);

// Copies the literal at SqlText to Arg2, which the host makes large enough.
void Sys2_BinaryLiteral(TransactionBlock& block);

}  // namespace tav
