// The scripts that store and remove the catalog rows of tables and their columns.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Inserts or updates the rows of the first table in the list at Arg2, and stops at a failure.
void Sys2_WriteExtAttrs(TransactionBlock& block);

// Deletes the rows of that table by its name, since it may be gone when the script runs. Here and in the
// purge, the second statement is handed over even when the first has failed.
void Sys2_DeleteExtAttrs(TransactionBlock& block);

// Deletes the rows of all tables that no longer exist.
void Sys2_PurgeExtAttrs(TransactionBlock& block);

}  // namespace tav
