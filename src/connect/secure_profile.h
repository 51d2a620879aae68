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

// What logs in: the secure profile's values when the block uses one, else the block's own.
struct LoginValues {
  const wchar_t* login;
  const wchar_t* password;  // null for none
  const wchar_t* server;
};
LoginValues login_values(const TransactionBlock& block, const SecureProfile& profile);

}  // namespace tav
