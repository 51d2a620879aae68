// Asking for the network security and directory services, and checking what the connection really got.
// Those that answer false have refused the connection, with the reason in the block.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Before the connection is opened.
bool Sys2_SetSecurity(TransactionBlock& block);
bool Sys2_SetDirectory(TransactionBlock& block);

// Refuses a connection on which a requested service is off or cannot be read back. Any other difference from
// DBParm is only noted in the trace.
bool Sys2_VerifySecurity(TransactionBlock& block);

void Sys2_TraceDirectory(TransactionBlock& block);

}  // namespace tav
