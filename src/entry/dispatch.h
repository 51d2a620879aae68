// From a request code to its handler.
#pragma once

#include "host/transaction_block.h"

namespace tav {

void dispatch(TransactionBlock& block);

}  // namespace tav
