// Making and freeing a block's connection record, which lies in the block's pool.
#pragma once

#include "command/connect_info.h"

namespace tav {

// Links a new record, with the block's DBParm applied, into a block that has none. The host's parser may
// leave a failure in the block.
ConnectInfo& Sys2_NewConnectInfo(TransactionBlock& block);

// The same, for a block that shares the connection of the record `owner`.
void new_sharing_record(TransactionBlock& block, const ConnectInfo& owner);

void Sys2_FreeConnectInfo(TransactionBlock& block);

}  // namespace tav
