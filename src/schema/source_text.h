// The source of procedures, triggers and views, as the server keeps it.
#pragma once

#include <string>

#include "command/session.h"
#include "host/schema_records.h"

namespace tav {

// Empty for an object that does not exist; after a failure, what was read. An object without an id is looked
// up, which completes its descriptor, leaves its owner in OwnerName and may take `visit` to master.
std::wstring read_source(TransactionBlock& block, TavObjectDesc& object, DatabaseSwitch& visit);

// Of the object at Arg2: the first answers it, the second keeps it in the descriptor.
void Sys2_GetProcText(TransactionBlock& block);
void Sys2_CacheProcText(TransactionBlock& block);

// The query of the view SqlText.
void Sys2_GetViewSelectText(TransactionBlock& block);

}  // namespace tav
