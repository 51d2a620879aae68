// From an allocated connection to an open one.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Sets the login's properties and logs in. False after a failure, which is in the block. What the server said
// at a login that it accepted is still queued.
bool log_in(TransactionBlock& block);

}  // namespace tav
