// The parameters of a procedure, as the server's catalog gives them.
#pragma once

#include "exec/call_rewrite.h"
#include "host/transaction_block.h"

namespace tav {

// The name may come with its owner and its database. None for a procedure that is not found; a failure is in
// the block.
std::vector<ProcParam> Sys2_GetProcParams(TransactionBlock& block, std::wstring_view procedure);

}  // namespace tav
