// The host may send requests from inside a modal loop of a request that is still running, with the same block
// or another: from a dialog, a box or a wait.
#pragma once

#include <optional>

#include "host/borrowed.h"
#include "host/outcome.h"
#include "host/transaction_block.h"

namespace tav {

// A request that is running on this thread, from its start until it returns, or for the length of a box that
// a request outside the chain shows. The chain is innermost first.
class RunningRequest {
 public:
  explicit RunningRequest(const TransactionBlock& block);
  RunningRequest(const RunningRequest&) = delete;
  ~RunningRequest();

  // Whether a running request holds the block's record, or the connection that the block uses: its own, or
  // the one that it shares with the block of that request.
  static bool holds(const TransactionBlock& block);

  // Before a request of the host that will be refused with the block's running request: keeps what that
  // request's work has left in the block, which the refusal writes over.
  static void keep_outcome_before_refusal(const TransactionBlock& block);
  // Puts it back, where the block holds a refusal.
  static void put_back_outcome_before_refusal(TransactionBlock& block);

 private:
  const TransactionBlock& block_;
  RunningRequest* outer_;
  std::optional<SavedOutcome> before_refusal_;
};

// Refuses a request that would end or replace the connection that a running request holds.
[[gnu::cold]] void refuse_reentry(TransactionBlock& block);
// Whether the block's outcome is such a refusal.
bool is_refused_reentry(const TransactionBlock& block);

// The fields that the host sets in the block for each request it sends, put back when the scope ends.
class HostsFields {
 public:
  explicit HostsFields(TransactionBlock& block)
      : request_(block.RequestCode), argument_(block.Arg2), result_(block.Result) {}

 private:
  Borrowed<Request> request_;
  Borrowed<HostWord> argument_;
  Borrowed<HostWord> result_;
};

// For a scope that only lets the host work, and whose request goes on afterwards as it was: what the host's
// requests with this same block leave in it, their outcome too, is put back when the scope ends. Their
// refusals are not the running request's outcome.
class HostsTurn {
 public:
  explicit HostsTurn(TransactionBlock& block) : block_(block), outcome_(block), fields_(block) {}
  HostsTurn(const HostsTurn&) = delete;
  ~HostsTurn() { outcome_.restore(block_); }

 private:
  TransactionBlock& block_;
  SavedOutcome outcome_;
  HostsFields fields_;
};

// A box that the driver shows in the middle of a request. Its modal loop runs the host's requests, and the
// block counts as running meanwhile, also for a request outside the chain.
class ModalBox {
 public:
  explicit ModalBox(TransactionBlock& block) : running_(block), turn_(block) {}

 private:
  RunningRequest running_;
  HostsTurn turn_;
};

}  // namespace tav
