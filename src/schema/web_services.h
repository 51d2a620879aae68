// The stored procedures that the server publishes as web services.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Appends a table record for each to the list at Arg2, or without one to a new list.
void Sys2_GetWebServiceList(TransactionBlock& block);

// Scripts that publish and withdraw the service named at Arg2.
void add_web_service(TransactionBlock& block);
void remove_web_service(TransactionBlock& block);

}  // namespace tav
