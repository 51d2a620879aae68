// The server's plan for a statement.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Answers with the plan of SqlText as a pool text, without running it; with none while not connected.
void Sys2_ExplainSql(TransactionBlock& block);

}  // namespace tav
