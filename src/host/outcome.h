// The outcome of a request: the block's return code and message text.
#pragma once

#include <exception>
#include <new>
#include <string_view>

#include "host/transaction_block.h"

namespace tav {

inline bool succeeded(const TransactionBlock& block) { return block.ReturnCode == rc::ok; }

inline void clear_outcome(TransactionBlock& block) {
  block.ReturnCode = rc::ok;
  block.MessageText[0] = L'\0';
}

// Ends the request with a failure that the driver found itself. Failures are rare, so this is declared cold,
// as are the other reporters that a fetch may reach: the compiler keeps their calls apart from the paths that
// each row takes.
[[gnu::cold]] void fail(TransactionBlock& block, std::wstring_view text = {}, int32_t code = rc::failure);

[[gnu::cold]] void fail_for_lack_of(TransactionBlock& block, std::wstring_view what);

// Fails the request unless the host gave it `what`: if (!require(block, table, L"a table")) return;
inline bool require(TransactionBlock& block, bool given, const wchar_t* what) {
  if (!given) fail_for_lack_of(block, what);
  return given;
}

// Runs `work` where no exception may pass: in an export, or in a destructor.
void guarded(TransactionBlock& block, auto&& work) noexcept {
  try {
    work();
  } catch (const std::bad_alloc&) {
    fail(block, L"The driver ran out of memory.");
  } catch (const std::exception&) {
    fail(block, L"The driver met an internal error.");
  }
}

// A copy of the outcome, to be put back later.
class SavedOutcome {
 public:
  explicit SavedOutcome(const TransactionBlock& block);

  bool is_failure() const { return code_ != rc::ok && code_ != rc::placeholder; }
  void restore(TransactionBlock& block) const;

 private:
  int32_t code_;
  decltype(TransactionBlock::MessageText) text_;
};

// Lets further work start from return code 0, and afterwards puts back the failure that came before it.
class KeepFirstFailure {
 public:
  explicit KeepFirstFailure(TransactionBlock& block) : block_(block), earlier_(block) {
    block.ReturnCode = rc::ok;
  }
  KeepFirstFailure(const KeepFirstFailure&) = delete;
  ~KeepFirstFailure() {
    if (earlier_.is_failure()) earlier_.restore(block_);
  }

 private:
  TransactionBlock& block_;
  SavedOutcome earlier_;
};

}  // namespace tav
