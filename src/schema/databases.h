// The databases of the server.
#pragma once

#include <string>
#include <vector>

#include "host/transaction_block.h"

namespace tav {

// A name of more than 30 bytes is left out. After a failure, which is in the block, those read so far.
std::vector<std::wstring> database_names(TransactionBlock& block);

// The same as a multi-string.
void Sys2_ListDatabases(TransactionBlock& block);

}  // namespace tav
