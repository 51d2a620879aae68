// The console's one transaction, connected for as long as it lives.
#pragma once

#include <memory>
#include <string>

#include "standins/console/driver.h"
#include "standins/console/options.h"
#include "standins/host/transaction.h"

namespace standin {

struct PoolRelease {
  tav::ZnPool* pool;
  void operator()(void* block) const { tav::ZnShrPoolFree(pool, block); }
};

struct ListRelease {
  void operator()(tav::ZnList* list) const { tav::ZnShrListDestroy(list); }
};

template <class Record>
using Pooled = std::unique_ptr<Record, PoolRelease>;
using List = std::unique_ptr<tav::ZnList, ListRelease>;  // it does not own its elements

// The block's return code and message, as the user reads them.
std::wstring outcome_text(const tav::TransactionBlock& block);

class Connection : public Transaction {
 public:
  Connection(const Driver& driver, const Options& options);
  ~Connection();

  const Driver& driver() const { return driver_; }

  // Gives the request's result, or throws its failure.
  tav::HostWord demand(tav::Request code);

  // False when the request ends with `end_code`, which says that there is nothing more.
  bool advance(tav::Request code, int32_t end_code);

  // Asks who the user is in the current database, and leaves that in the block for the driver.
  std::wstring identify_user();

 private:
  void connect(const Options& options);

  const Driver& driver_;
};

}  // namespace standin
