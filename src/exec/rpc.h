// A remote procedure call with typed arguments. Its rows are dropped, and nothing stays pending.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Calls the procedure Arg3 with the list of ZnRpcParam at Arg2, which also receive the output values. The
// return status goes into Arg6, and into the ZnRpcParam at Arg4 if there is one.
void Sys2_ExecRpcWithParams(TransactionBlock& block);

}  // namespace tav
