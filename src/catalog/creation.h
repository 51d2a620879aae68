// Creating the extended attribute catalog in the current database.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Creates each missing table with its index, default rows and grant, and stops at the first failure without
// undoing anything. Where the host forbids creation, a missing table sets CatalogUnavailable and is no
// failure. A block that is not connected is left as it is.
void Sys2_CreateExtCatalog(TransactionBlock& block);

}  // namespace tav
