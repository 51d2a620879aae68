// The step to a command's next result.
#pragma once

#include "client/open_client.h"
#include "host/transaction_block.h"

namespace tav {

// ct_results, except that after a fail-over it has restored the session when it answers CS_RET_HAFAILOVER.
CS_RETCODE Sys2_Results(TransactionBlock& block, CS_COMMAND* command, CS_INT& type);

// Fails the request, whose command went down with the old server, and sets the session up on the new one.
void recover_from_failover(TransactionBlock& block);

}  // namespace tav
