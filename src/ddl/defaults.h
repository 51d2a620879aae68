// The default values of columns.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Answers with a list of the keywords that the host may offer as a default.
void Sys2_ListDefaultKeywords(TransactionBlock& block);

// A script that replaces the default of every column in the list of the request's table.
void Sys2_GenChangeDefaults(TransactionBlock& block);

}  // namespace tav
