#include "host/reentry.h"

#include <windows.h>

#include "host/text.h"

namespace tav {
namespace {

// A pointer in each thread's own storage. The compiler's thread_local would be the run-time's emulated
// storage, which every request would then set up, and whose clean-up at the end of a thread may come after
// the library is unloaded.
class ThreadSlot {
 public:
  ThreadSlot() = default;
  ThreadSlot(const ThreadSlot&) = delete;
  ~ThreadSlot() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }

  // Null in a thread that has set nothing, and in every thread when no slot was left.
  void* get() const { return TlsGetValue(index_); }
  void set(void* value) const { TlsSetValue(index_, value); }

 private:
  DWORD index_ = TlsAlloc();
};

const ThreadSlot innermost;

RunningRequest* innermost_request() { return static_cast<RunningRequest*>(innermost.get()); }

constexpr wchar_t refused_reentry[] =
    L"A request of this transaction is still running, so its connection cannot be ended or replaced now.";

}  // namespace

void refuse_reentry(TransactionBlock& block) { fail(block, refused_reentry); }

bool is_refused_reentry(const TransactionBlock& block) {
  return block.ReturnCode == rc::failure && field_text(block.MessageText) == refused_reentry;
}

RunningRequest::RunningRequest(const TransactionBlock& block) : block_(block), outer_(innermost_request()) {
  innermost.set(this);
}

RunningRequest::~RunningRequest() { innermost.set(outer_); }

void RunningRequest::keep_outcome_before_refusal(const TransactionBlock& block) {
  for (RunningRequest* request = innermost_request(); request; request = request->outer_) {
    if (&request->block_ != &block) continue;
    // After an earlier refusal, what the work left before it is still the outcome to keep.
    if (!is_refused_reentry(block)) request->before_refusal_.emplace(block);
    return;
  }
}

void RunningRequest::put_back_outcome_before_refusal(TransactionBlock& block) {
  for (RunningRequest* request = innermost_request(); request; request = request->outer_) {
    if (&request->block_ != &block) continue;
    if (is_refused_reentry(block) && request->before_refusal_) request->before_refusal_->restore(block);
    return;
  }
}

bool RunningRequest::holds(const TransactionBlock& block) {
  for (const RunningRequest* request = innermost_request(); request; request = request->outer_) {
    if (&request->block_ == &block) return true;
    if (block.ConnectionHandle && request->block_.ConnectionHandle == block.ConnectionHandle) return true;
  }
  return false;
}

}  // namespace tav
