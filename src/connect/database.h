// The session's database, isolation level and user. A block that shares a connection leaves them to its
// owner.
#pragma once

#include <string_view>

#include "host/transaction_block.h"

namespace tav {

// Switches to the profile's database and, if that succeeded, to its isolation level.
void Sys2_UseDatabase(TransactionBlock& block);

// The same with a database that the user has chosen from those that the server listed, which even a secure
// profile does not override.
void use_database(TransactionBlock& block, std::wstring_view chosen);

// Sets the block's UserName: to the login id when the server does not tell. The block has a record.
void Sys2_GetCurrentUserName(TransactionBlock& block);

}  // namespace tav
