#include "command/wait.h"

#include <optional>
#include <utility>

#include "client/process_context.h"
#include "client/texts.h"
#include "command/command.h"
#include "command/results.h"
#include "command/session.h"
#include "host/borrowed.h"
#include "host/outcome.h"
#include "host/reentry.h"
#include "res/strings.h"

namespace tav {
namespace {

constexpr CS_INT poll_milliseconds = 1;
constexpr UINT slice_milliseconds = 100;
constexpr WPARAM ctrl_c = 3;

// How long a server has to acknowledge an attention cancel, in all, and how long each poll for it waits.
constexpr uint64_t acknowledgement_milliseconds = 5000;
constexpr CS_INT acknowledgement_poll_milliseconds = 10;

CS_RETCODE set_io(CS_CONNECTION* connection, CS_INT mode, void* on_completion) {
  const CS_RETCODE code = client().ct_con_props(connection, CS_SET, CS_NETIO, &mode, CS_UNUSED, nullptr);
  return code == CS_SUCCEED
             ? client().ct_callback(nullptr, connection, CS_SET, CS_COMPLETION_CB, on_completion)
             : code;
}

CS_RETCODE Sys2_SetAsyncIO(CS_CONNECTION* connection) {
  return set_io(connection, CS_DEFER_IO, reinterpret_cast<void*>(Tav0_AsyncHandler));
}

// A connection that was given up is left as it is.
bool Sys2_SetSyncIO(TransactionBlock& block) {
  return !is_given_up(block) &&
         insist(block, [&] { return set_io(block.ConnectionHandle, CS_SYNC_IO, nullptr); });
}

CS_RETCODE poll(CS_CONNECTION* connection, CS_INT milliseconds, CS_RETCODE& status) {
  CS_COMMAND* command;
  CS_INT function;
  return client().ct_poll(nullptr, connection, milliseconds, nullptr, &command, &function, &status);
}

// The code with which the outstanding call ended, or nothing when it has not ended by the deadline.
std::optional<CS_RETCODE> await_acknowledgement(CS_CONNECTION* connection, uint64_t deadline) {
  do {
    CS_RETCODE status;
    const CS_RETCODE code = poll(connection, acknowledgement_poll_milliseconds, status);
    if (code != CS_PENDING && code != CS_TIMED_OUT) return code;
  } while (GetTickCount64() < deadline);
  return std::nullopt;
}

// Marks the connection as awaited by the block, for every block that uses it, while the object lives.
class ConnectionAwaited {
 public:
  explicit ConnectionAwaited(const TransactionBlock& block) : user_data_(user_data_of(block)) {
    if (user_data_) earlier_ = std::exchange(user_data_->Awaiting, &block);
  }
  ConnectionAwaited(const ConnectionAwaited&) = delete;
  ~ConnectionAwaited() {
    if (user_data_) user_data_->Awaiting = earlier_;
  }

 private:
  TavConnUserData* user_data_;
  const TransactionBlock* earlier_ = nullptr;
};

constexpr const wchar_t* given_up_text =
    L"The server did not acknowledge the cancel, and the connection was closed. Disconnect, and connect "
    L"again.";

// The connection of a server that did not acknowledge a cancel is closed at once, so that its command can go.
// The mark is the connection's own, so that it holds for every block that uses it. Each of them keeps its
// record and its handle until the host disconnects it.
void give_up_connection(TransactionBlock& block) {
  TavConnUserData* user_data = Sys2_GetConnectionUserData(block.ConnectionHandle);
  // Without the connection's word, a block that does not share knows the record as its own.
  if (!user_data && !block.Connect->SharedConnection) user_data = block.Connect->UserData;
  insist(block, [&] { return client().ct_close(block.ConnectionHandle, CS_FORCE_CLOSE); });
  if (!user_data) return;
  user_data->Connected = false;
  user_data->GivenUp = true;
}

// Makes the outstanding ct_results end, and waits until it has, or until the server is given up.
void interrupt(TransactionBlock& block, CS_COMMAND* command) {
  insist(block, [&] { return client().ct_cancel(nullptr, command, CS_CANCEL_ATTN); });
  const uint64_t deadline = GetTickCount64() + acknowledgement_milliseconds;
  std::optional<CS_RETCODE> code;
  insist(block, [&] {
    code = await_acknowledgement(block.ConnectionHandle, deadline);
    return code == CS_FAIL ? CS_FAIL : CS_SUCCEED;
  });
  if (code) return;
  give_up_connection(block);
  refuse_given_up(block);
}

// Runs one message of the host's VM, and tells whether more are waiting.
bool Sys2_ExecuteSingleHostMessage(void* vm) {
  auto* run = find_vm_export<decltype(ob_execute_single_message)>("ob_execute_single_message");
  BOOL more = run != nullptr;
  if (run) run(vm, 0, 0, &more);
  return more;
}

class SliceTimer {
 public:
  SliceTimer() : id_(SetTimer(nullptr, 0, slice_milliseconds, nullptr)) {}
  SliceTimer(const SliceTimer&) = delete;
  ~SliceTimer() {
    if (id_) KillTimer(nullptr, id_);
  }

  explicit operator bool() const { return id_ != 0; }
  bool sent(const MSG& message) const {
    return message.message == WM_TIMER && !message.hwnd && message.wParam == id_;
  }

 private:
  UINT_PTR id_;
};

class Wait {
 public:
  Wait(TransactionBlock& block, CS_COMMAND*& command) : block_(block), command_(command) {}

  // The code with which the outstanding ct_results completed.
  CS_RETCODE run() {
    for (CS_RETCODE status; !cancelled();) {
      const CS_RETCODE polled = poll(block_.ConnectionHandle, poll_milliseconds, status);
      if (polled == CS_SUCCEED) return status;
      if (polled == CS_FAIL) {
        report_failure(block_);
        interrupt(block_, command_);
        return CS_FAIL;
      }
      if (is_overdue()) {
        cancel_wait(block_);
        return cancelled_with(module_string(IDS_TIME_EXCEEDED));
      }
      let_host_work();
    }
    return cancelled_with(message_text(L"TAV_REQUEST_CANCELLED"));
  }

  // The quit message that the wait took from the queue is the host's: its own loop must still end.
  ~Wait() {
    if (quit_code_) PostQuitMessage(*quit_code_);
  }

 private:
  CS_RETCODE cancelled_with(std::wstring_view text) {
    is_given_up(block_) ? refuse_given_up(block_) : fail(block_, text);
    return CS_FAIL;
  }

  bool cancelled() const { return command_ == nullptr; }

  bool is_overdue() const {
    const int64_t seconds = block_.Connect->DBGetTime;
    return seconds > 0 && GetTickCount64() - start_ > static_cast<uint64_t>(seconds * 1000);
  }

  // The host may send requests with this same block meanwhile. Their refusal is not this request's outcome.
  void let_host_work() {
    const HostsTurn turn{block_};
    while (block_.HostVm && !cancelled() && Sys2_ExecuteSingleHostMessage(block_.HostVm)) {
    }
    dispatch_window_messages();
  }

  void dispatch_window_messages() {
    const SliceTimer timer;
    MSG message;
    while (timer && !cancelled()) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) quit_code_ = static_cast<int>(message.wParam);
      if (got <= 0 || timer.sent(message)) return;
      if (message.message == WM_CHAR && message.wParam == ctrl_c) return cancel_wait(block_);
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  TransactionBlock& block_;
  CS_COMMAND*& command_;
  std::optional<int> quit_code_;
  uint64_t start_ = GetTickCount64();  // unlike GetTickCount, it does not wrap
};

}  // namespace

CS_RETCODE Sys2_WaitResults(TransactionBlock& block, CS_COMMAND*& command, CS_INT& type) {
  ConnectInfo& info = *block.Connect;
  if (!block.AsyncAllowed || !info.Async) return Sys2_Results(block, command, type);

  check(block, Sys2_SetAsyncIO(block.ConnectionHandle));
  block.PendingState = Pending::response;
  CS_RETCODE code = client().ct_results(command, &type);
  if (code == CS_PENDING) {
    const Borrowed awaited{info.Awaited, &command};
    const ConnectionAwaited awaiting{block};
    code = Wait{block, command}.run();
  }
  if (!command) return CS_FAIL;

  block.PendingState = Pending::none;
  const bool is_synchronous = Sys2_SetSyncIO(block);
  if (code == CS_RET_HAFAILOVER) recover_from_failover(block);
  return is_synchronous ? code : CS_FAIL;
}

void cancel_wait(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  if (!info.Awaited || !*info.Awaited) return;

  // Another statement may be kept beside the one awaited, such as a cursor, a prepared select or a call whose
  // status is still due. Only the awaited one goes.
  const bool is_pending = info.Awaited == &info.Command;
  CS_COMMAND* command = std::exchange(*info.Awaited, nullptr);
  interrupt(block, command);
  block.PendingState = Pending::cancelled;
  Sys2_SetSyncIO(block);
  // Closing the connection has cancelled what a server that was given up had not.
  if (!is_given_up(block)) insist(block, [&] { return client().ct_cancel(nullptr, command, CS_CANCEL_ALL); });
  insist(block, [&] { return client().ct_cmd_drop(command); });
  is_pending ? close_pending(block) : end_format_only(block);
  // Left in the queue, what was said of the abandoned statement would fail the next.
  drop_message(block);
}

void refuse_given_up(TransactionBlock& block) { fail(block, given_up_text); }

void refuse_awaited(TransactionBlock& block) { fail_with_key(block, L"TAV_RESPONSE_PENDING"); }

void refuse_rows_pending(TransactionBlock& block) { fail_with_key(block, L"TAV_ROWS_PENDING"); }

bool admits_statement(TransactionBlock& block) {
  if (is_given_up(block)) {
    refuse_given_up(block);
    return false;
  }
  if (is_awaited(block)) {
    refuse_awaited(block);
    return false;
  }
  // After a fail-over, the rows went with the old server, and the session is restored on the new one.
  if (block.PendingState == Pending::rows && !(block.Connect && block.Connect->FailingOver)) {
    refuse_rows_pending(block);
    return false;
  }
  return true;
}

CS_RETCODE CS_PUBLIC Tav0_AsyncHandler(CS_CONNECTION* connection, CS_COMMAND*, CS_INT function,
                                       CS_RETCODE status) {
  const TavConnUserData* user_data = Sys2_GetConnectionUserData(connection);
  if (ConnectInfo* info = user_data ? user_data->Request->Connect : nullptr) {
    info->AsyncFunction = function;
    info->LastRetCode = status;
  }
  return CS_SUCCEED;
}

}  // namespace tav
