// The one Open Client context of the process, and the connections allocated from it.
#pragma once

#include "client/client_lib.h"
#include "host/transaction_block.h"

namespace tav {

// Stored with each connection as CS_USERDATA. It holds the connection's reference to the context.
struct TavConnUserData {
  CS_CONTEXT* Context;
  CS_CONNECTION* Connection;
  TransactionBlock* Request;  // the block that made the connection, and whose pool holds this record
  bool Connected;             // ct_connect has succeeded, and the connection has not been closed
  bool GivenUp;  // closed after a cancel that the server did not acknowledge: only freeing is left
  // The block, this one or one that shares the connection, whose request awaits the connection's outstanding
  // call. Null while none does.
  const TransactionBlock* Awaiting;
};

// Allocates a connection, first loading the libraries and making the context where that is still to be done.
// Null after a failure, which is then in the block.
TavConnUserData* Sys2_AllocContextAndConnection(TransactionBlock& block, Release release);

TavConnUserData* Sys2_GetConnectionUserData(CS_CONNECTION* connection);

// For when the connection has been dropped. The context stays for the next connect.
void Sys2_FreeConnectionUserData(TavConnUserData* user_data);

}  // namespace tav
