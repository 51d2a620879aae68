// Waiting for a statement's first result while the host's windows stay alive and the user can cancel.
#pragma once

#include "client/open_client.h"
#include "client/process_context.h"
#include "command/connect_info.h"
#include "host/transaction_block.h"

namespace tav {

// As Sys2_Results, which it is unless DBParm Async and the host both allow the wait. A cancel drops the
// command and sets the variable to null; the answer is then CS_FAIL, with the failure in the block.
CS_RETCODE Sys2_WaitResults(TransactionBlock& block, CS_COMMAND*& command, CS_INT& type);

// The entry asks these of every request, each fetch of a row included, so they are here to be inlined.

// Whether the block is in a wait, during which it takes no request but a cancel. A window procedure may
// cancel, and reset PendingState, while the request that waited has yet to return.
inline bool is_waiting(const TransactionBlock& block) {
  return block.PendingState == Pending::response || (block.Connect && block.Connect->Awaited);
}

// The record of the connection itself, which its owner holds. Null when the block has none, and for a sharer
// whose owner is no longer known to hold the connection.
inline TavConnUserData* user_data_of(const TransactionBlock& block) {
  const ConnectInfo* holder = holder_of(block);
  return holder ? holder->UserData : nullptr;
}

// Whether a request of any block that uses the connection, the block's own or one that it shares, waits on
// it. The connection then takes nothing but the cancel of the block that waits.
inline bool is_awaited(const TransactionBlock& block) {
  const TavConnUserData* user_data = user_data_of(block);
  return is_waiting(block) || (user_data && user_data->Awaiting);
}

// Cancels the running wait. The entry then turns every request away until the host resets PendingState.
void cancel_wait(TransactionBlock& block);

// Whether the connection that the block uses, its own or the one it shares, was closed because its server did
// not acknowledge a cancel. Nothing more is called on it but what frees it: requests are refused, nothing is
// cancelled, and neither its options nor its I/O are switched back.
inline bool is_given_up(const TransactionBlock& block) {
  const TavConnUserData* user_data = user_data_of(block);
  return user_data && user_data->GivenUp;
}

// Fails a request on such a connection with the text that says so.
[[gnu::cold]] void refuse_given_up(TransactionBlock& block);

// Fail a request with the entry's texts for a connection that is awaited, and for a block whose rows the host
// has yet to read.
[[gnu::cold]] void refuse_awaited(TransactionBlock& block);
[[gnu::cold]] void refuse_rows_pending(TransactionBlock& block);

// Whether a statement may start on the block's connection: not when it was given up, nor while it is
// awaited, nor while the block's rows are pending (unless they went with a server that failed over). The
// host's requests meet these rules at the entry; this holds them for every road by which a statement starts,
// also the dialogs and editors that the host calls directly. A refusal calls nothing, and is in the block.
bool admits_statement(TransactionBlock& block);

extern "C" CS_RETCODE CS_PUBLIC Tav0_AsyncHandler(CS_CONNECTION* connection, CS_COMMAND* command,
                                                  CS_INT function, CS_RETCODE status);

}  // namespace tav
