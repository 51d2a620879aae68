// Deleting a user, a group or a login, once the person at the screen has confirmed it.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Arg2 is the name, and Arg5 the user's or the group's record. The return code is rc::nothing_deleted when
// there is no record, no login name or no confirmation.
void Tav7_DropUser(TransactionBlock& block);
void Tav7_DropGroup(TransactionBlock& block);  // its members move to "public"
void Tav7_DropLogin(TransactionBlock& block);

}  // namespace tav
