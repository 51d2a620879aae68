// What the driver asks a server about itself, each on a block that holds no failure yet. Those that answer
// false have left a failure in the block, and the record's defaults in place.
#pragma once

#include <windows.h>

#include "command/connect_info.h"

namespace tav {

// Puts back the defaults of every fact, before a record that outlived its connection is connected anew. An
// Open Server application that DBParm names stays one.
void forget_server_facts(ConnectInfo& info);

void Sys2_GetDecimalPoint(TransactionBlock& block);
bool Sys2_GetDateFormat(TransactionBlock& block);

// For a connection in UTF-8.
bool Sys2_GetDefaultCharset(TransactionBlock& block);

bool Sys2_GetServerVersion(TransactionBlock& block);
void Sys2_SetTypeCount(TransactionBlock& block);

// Tells a component server and an Open Server application from a database server.
bool Sys2_ProbeServerType(TransactionBlock& block);

// Also false, after a notice to the user, for a server that cannot convert to UTF-8.
bool Sys2_CheckUnicodeServerConfig(TransactionBlock& block, HWND owner);

// The server's date and time, into the value at Arg2.
void Sys2_GetServerDate(TransactionBlock& block);

}  // namespace tav
