// Scripts that rename the table of a request, or its columns.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// From the record's StoredName to its Name.
void Sys2_GenRenameTable(TransactionBlock& block);

// Every column in the record's list, from its PreviousName to its Name.
void Sys2_GenRenameColumns(TransactionBlock& block);

}  // namespace tav
