// The host's secure login profile, whose values take the place of the block's.
#pragma once

#include "host/secret.h"
#include "host/transaction_block.h"

namespace tav {

struct SecureProfile {
  // All values are empty when the block uses no such profile.
  explicit SecureProfile(const TransactionBlock& block);

  Secret database, isolation_level, login, password, server;
};

}  // namespace tav
