// The administration commands in a painter's menu. The host carries out a chosen one itself, by its request
// or by running the exported dialog procedure.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Arg1 is the menu. Only the database owner gets all the commands.
void Tav5_BuildAdminMenu(TransactionBlock& block);

}  // namespace tav
