// DBParm, the host's string of connection parameters. An unknown keyword or value is passed over.
#pragma once

#include "command/connect_info.h"

namespace tav {

// Applies every keyword of the block's DBParm string to a new record.
void read_dbparm(TransactionBlock& block, ConnectInfo& info);

// Applies the keywords that can change at run time, from the host's list at Arg2.
void change_dbparm(TransactionBlock& block);

// Each makes the open connection follow its keyword. The second is false after a failure, which is in the
// block.
void Sys2_SetKeepAlive(TransactionBlock& block);
bool set_quoted_identifiers(TransactionBlock& block);

// Tells the host whether identifiers are quoted.
void publish_identifier_quote(TransactionBlock& block);

}  // namespace tav
