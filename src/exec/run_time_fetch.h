// The rows of the pending statement for a running application, through the host's array of TavSelectColumn.
// The host asks for the count, the description and the binding of each result set, and then for its rows.
#pragma once

#include "client/open_client.h"
#include "host/transaction_block.h"

namespace tav {

void Sys2_GetResultColumnCount(TransactionBlock& block);
void GETSELINFO(TransactionBlock& block);

// Costs nothing for a column that is unchanged, so the host may ask for it before every fetch.
void BINDSELBUFFER(TransactionBlock& block);

// On a scrollable cursor, a scroll to the next row.
void RTFETCHNEXT(TransactionBlock& block);

// `direction` is CS_FIRST, CS_NEXT, CS_PREV or CS_LAST.
void RTCURSORFETCH(TransactionBlock& block, CS_INT direction);

}  // namespace tav
