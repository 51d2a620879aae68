// The references between tables, seen from either end. SqlText and OwnerName name the table.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// The keys that the table, whose record is at Arg2, declares. After a failed reading there is no list.
void Sys2_GetForeignKeys(TransactionBlock& block);

// The tables that refer to it, each once for every key by which it does.
void Sys2_ListReferencingTables(TransactionBlock& block);

}  // namespace tav
