// The requests that the entry answers itself, from constants and the connection's settings.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// The result of a request that only asks for one; 0 for a request that the driver does not know.
HostWord answer_to(const TransactionBlock& block);

void fill_capability_array(TransactionBlock& block);
void Sys2_QuoteName(TransactionBlock& block);
void Sys2_DateTimeAllowed(TransactionBlock& block);
void Sys2_IsNoTranMessage(TransactionBlock& block);

}  // namespace tav
