// A command on the block's connection, and the one loop over its results. A reader of rows wants Query,
// and a statement without rows Sys2_NonSelEx; both are built on this.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "command/connect_info.h"
#include "command/report.h"
#include "command/results.h"
#include "host/outcome.h"

namespace tav {

// The format of one value, for a binding, a parameter or a conversion.
inline CS_DATAFMT data_format(CS_INT datatype, size_t max_length, CS_INT format = CS_FMT_UNUSED) {
  CS_DATAFMT described{};
  described.datatype = datatype;
  described.format = format;
  described.maxlength = static_cast<CS_INT>(max_length);
  described.count = 1;
  return described;
}

// A value of fixed size, as the buffer of a parameter.
std::string bytes_of(const auto& value) { return {reinterpret_cast<const char*>(&value), sizeof value}; }

// The reverse, from a buffer that need not be aligned.
template <class Value>
Value value_at(const void* bytes) {
  Value value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// What a rule decides about one result.
enum class Take {
  next,          // the rule has read it, or there is nothing to read
  discard,       // throw its rows away, if it has any
  hold,          // stop here, with its rows unread
  fail_result,   // report a failure, throw this result away and go on
  fail_command,  // report a failure and cancel the rest
};

// The rule for results that nobody reads.
inline Take discard_unless_failed(CS_INT type) {
  return type == CS_CMD_FAIL ? Take::fail_command : Take::discard;
}

// How a walk over the results ended.
enum class Walk { ended, held, aborted };

// Every failure is reported into the block where it is met, and never leaves return code 0. A command whose
// allocation failed, or that a cancel has dropped, fails every further operation without a call.
class Command {
 public:
  // A new command, which is cancelled and dropped with this object unless it is left pending.
  explicit Command(TransactionBlock& block);

  // The command that an earlier request left pending, if any. It stays the connection record's.
  static Command pending(TransactionBlock& block) { return Command{block, *block.Connect}; }

  Command(const Command&) = delete;
  ~Command() {
    if (own_) guarded(block_, [this] { drop(); });
  }

  explicit operator bool() const { return *handle_ != nullptr; }
  CS_COMMAND* handle() const { return *handle_; }
  bool failed() const { return failed_; }
  // What the results step answered last, once a walk has ended: CS_END_RESULTS, CS_FAIL for a failed call or
  // a cancelled walk, or another code for a command that the client library lost.
  CS_RETCODE ended_with() const { return ended_with_; }
  // Whether a fail-over took the command, with what it held, away with the old server.
  bool failed_over() const { return failed_over_; }

  // Any entry point that takes the command first and answers CS_SUCCEED:
  //   command.call(client().ct_describe, 1, &format)
  bool call(auto* entry_point, auto... arguments) {
    if (!*this) return false;
    busy_ = true;
    return entry_point(*handle_, arguments...) == CS_SUCCEED || fail();
  }

  bool set_language(std::wstring_view sql);
  bool set_procedure(std::wstring_view name);
  // Another statement runs, so the host has left the one whose parameters are gone.
  bool send();
  bool send_language(std::wstring_view sql) { return set_language(sql) && send(); }

  // Asks `rule`, a Take(CS_INT type), about each further result.
  Walk walk(auto&& rule) { return walk_on(step(), rule); }
  // The same, but the first result is awaited asynchronously where the connection is set up for that.
  Walk await(auto&& rule) { return walk_on(wait(), rule); }
  // The same, beginning with the result at which the command was left pending.
  Walk resume(auto&& rule) { return walk_on(*this ? CS_SUCCEED : CS_FAIL, rule); }

  // A walk to the end, after which a message that came without a failing result is reported too.
  Walk drain(auto&& rule) {
    const Walk end = walk(rule);
    Sys2_ReportError(block_);
    return end;
  }

  // ct_fetch and ct_scroll_fetch, except that after a fail-over, as after one that the results step meets,
  // they have restored the session when they answer CS_RET_HAFAILOVER.
  CS_RETCODE fetch() {
    return fetched(client().ct_fetch(*handle_, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr));
  }
  CS_RETCODE scroll_fetch(CS_INT direction, CS_INT option) {
    CS_INT rows;
    return fetched(client().ct_scroll_fetch(*handle_, direction, CS_UNUSED, option, &rows));
  }

  // Fetches the rows of the current result. `on_row` is told whether the row came whole, and answers whether
  // to go on. The answer is the one for a rule to give.
  Take fetch_rows(auto&& on_row) {
    for (CS_RETCODE code; (code = fetch()) != CS_END_DATA;) {
      if ((code != CS_SUCCEED && code != CS_ROW_FAIL) || !on_row(code == CS_SUCCEED))
        return Take::fail_command;
    }
    return Take::next;
  }

  // For CS_CMD_DONE: keeps the count in RowsAffected.
  Take take_row_count();

  bool cancel_current();
  void cancel_all();

  // Reports a failure of this command. Always false.
  [[gnu::cold]] bool fail();

  // Whether a command that takes the pending one's place runs another statement, or the same once more.
  enum class Statement { other, same };

  // Leaves the command and its current result type in the connection record, for later requests. What is
  // known of another statement whose command it replaces is forgotten, and a cursor is set aside for the
  // close.
  void leave_pending(Statement statement = Statement::other);

  // Cancels what is unread and drops the command now, also a pending one.
  void drop();

 private:
  Command(TransactionBlock& block, PendingStatement& statement)
      : block_(block),
        handle_(&statement.Command),
        type_(statement.ResultType),
        busy_(type_ != CS_END_RESULTS) {}

  Walk walk_on(CS_RETCODE code, auto& rule) {
    for (; code == CS_SUCCEED; code = step()) {
      if (const std::optional<Walk> end = obey(rule(type_))) return *end;
    }
    return finish(code);
  }
  CS_RETCODE step();
  CS_RETCODE wait();
  CS_RETCODE fetched(CS_RETCODE code) {
    if (code == CS_RET_HAFAILOVER) [[unlikely]] {
      failed_over_ = true;
      recover_from_failover(block_);
    }
    return code;
  }
  // For a code of the results step, which has recovered from a fail-over itself.
  CS_RETCODE heed(CS_RETCODE code) {
    if (code == CS_RET_HAFAILOVER) [[unlikely]]
      failed_over_ = true;
    return code;
  }
  std::optional<Walk> obey(Take take);
  Walk finish(CS_RETCODE code);
  void mark_exhausted();

  TransactionBlock& block_;
  CS_COMMAND* own_ = nullptr;
  CS_COMMAND** handle_ = &own_;  // or the connection record's, for a pending command
  CS_INT type_ = 0;
  bool busy_ = false;  // it needs a cancel before it can be dropped
  bool failed_ = false;
  bool failed_over_ = false;
  CS_RETCODE ended_with_ = CS_END_RESULTS;
};

// Drops the pending command, forgets its statement and lets the server run statements again.
void close_pending(TransactionBlock& block);

}  // namespace tav
