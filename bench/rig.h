// The driver, connected to a server of its own, with the stand-ins' recording, poisoning and object checks
// turned off.
#pragma once

#include <functional>
#include <stdexcept>

#include "standins/client/scripted_server.h"
#include "standins/host/control.h"
#include "standins/host/transaction.h"

namespace bench {

using namespace standin;
using namespace tav;

inline void ensure(bool holds, const char* complaint) {
  if (!holds) throw std::runtime_error(complaint);
}

// Later connections of the client library reach the server of the rig that was made last.
class Rig {
 public:
  Rig();
  ~Rig();

  // Goes through the driver's export, and throws when the request fails.
  void request(Request code) {
    transaction.request(code);
    if (block.SqlCode < 0) throw_failure();
  }

  // Runs both, and throws unless the server receives the same statements, parameters and data from them.
  void ensure_same_commands(const std::function<void()>& first, const std::function<void()>& second);

  ScriptedServer server;
  Transaction transaction;
  TransactionBlock& block = transaction.block;

 private:
  [[noreturn]] void throw_failure() const;
};

}  // namespace bench
