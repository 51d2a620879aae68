// The driver's one entry for requests. The outcome is in the block; the answer is always 0.
#pragma once

#include <windows.h>

#include "host/transaction_block.h"

namespace tav {

extern "C" int32_t WINAPI ZN_DB_Rout(TransactionBlock* block);

}  // namespace tav
