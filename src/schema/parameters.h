// The parameters of a stored procedure, from which the host builds a call.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Replaces ColumnList by the parameters of the procedure at Arg2.
void Sys2_DescribeProcForCall(TransactionBlock& block);

}  // namespace tav
