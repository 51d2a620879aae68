// How the host's painters connect: the user is asked for what the profile lacks, and told what goes wrong.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Arg2 is a TavDialogRequest. Connects, makes a database current, sees to its catalog, and finds out which of
// the product's procedures the server has.
void Tav5_PainterConnect(TransactionBlock& block);

}  // namespace tav
