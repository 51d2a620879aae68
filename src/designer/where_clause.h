// The rows of a WHERE or HAVING clause, as the query designer asks for them.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Answers with a list of TavWherePredicate for the clause of SqlText that Arg5 selects, and with none when
// rows cannot represent it. After an outer join that is a failure, with the rows so far and no text.
void Sys2_ParseWhereClause(TransactionBlock& block);

}  // namespace tav
