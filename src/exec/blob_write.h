// Writing one text, image or binary value whole.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Writes the ZnBlob at Arg2 into the column Arg3 of the table Arg4, in the row that the FROM and WHERE
// clauses in SqlText pick. RowsAffected tells whether there was such a row.
void Sys2_WriteBlob(TransactionBlock& block);

}  // namespace tav
