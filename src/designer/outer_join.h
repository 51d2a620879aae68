// The text of an outer join's condition, for the query designer.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Whether outer joins take the ANSI form, which the host builds, in place of the marks *= and =*.
bool has_ansi_outer_joins(const TransactionBlock& block);

// SqlText points to a ZnOuterJoinRequest.
void Sys2_BuildOuterJoin(TransactionBlock& block);

}  // namespace tav
