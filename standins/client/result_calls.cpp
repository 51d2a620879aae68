// CT-Library's entry points that step through results, wait for them and cancel them.
#include <algorithm>
#include <cstring>

#include "standins/client/entry.h"
#include "standins/client/reading.h"

using namespace standin;

namespace {

constexpr CS_RETCODE CS_QUIET = -207;  // of ct_poll, when no call is outstanding
constexpr CS_INT CT_RESULTS = 3;       // a completed call's name

// A test that forgets to release an answer fails instead of hanging.
constexpr DWORD longest_wait = 10'000;  // milliseconds

// What the library adds to an answer.
const Result added_success{.type = CS_CMD_SUCCEED};
const Result added_done{.type = CS_CMD_DONE};
const Result new_text_timestamp{.type = CS_PARAM_RESULT,
                                .columns = {column::timestamp("txts")},
                                .rows = {{Bytes{0, 0, 0, 0, 0, 0, 0, 2}}}};

bool has_rows(CS_INT type) {
  return type == CS_ROW_RESULT || type == CS_CURSOR_RESULT || type == CS_PARAM_RESULT ||
         type == CS_STATUS_RESULT || type == CS_COMPUTE_RESULT;
}

bool wait_for_answer(CS_COMMAND& command, DWORD milliseconds) {
  Reading& reading = *command.reading;
  if (reading.arrived || !reading.answer->ready) return true;
  if (command.attention && !reading.answer->ignores_attention) return true;
  const DWORD start = GetTickCount();
  while (!reading.answer->ready()) {
    if (milliseconds == 0) return false;
    Sleep(1);
    if (milliseconds == 1 || GetTickCount() - start >= milliseconds) return false;
  }
  return reading.arrived = true;
}

void make_current(CS_COMMAND& command, const Result& result) {
  Reading& reading = *command.reading;
  reading.current = &result;
  reading.type = reading.opens_cursor && result.type == CS_ROW_RESULT ? CS_CURSOR_RESULT : result.type;
  reading.fetchable = has_rows(result.type);
  reading.row = -1;
  reading.bindings.clear();
  if (reading.opens_cursor && reading.type == CS_CURSOR_RESULT) command.cursor_open = true;

  const bool ends_statement = result.type == CS_CMD_SUCCEED || result.type == CS_CMD_DONE;
  if (ends_statement && &result != &added_success && &result != &added_done)
    command.row_count = result.row_count;
}

CS_RETCODE next_result(CS_COMMAND& command, CS_INT* type) {
  if (command.attention) command.cancel();
  if (!command.reading) return *command.ending;

  Reading& reading = *command.reading;
  while (reading.next_step < reading.steps.size()) {
    const Result& result = *reading.steps[reading.next_step++];
    Audience(command).tell_server_messages(result.messages);
    if (result.type == Result::messages_only) continue;
    if (result.type == Result::fail_over) {
      command.connection->cancel_commands();
      return CS_RET_HAFAILOVER;
    }
    make_current(command, result);
    *type = reading.type;
    return CS_SUCCEED;
  }
  command.reading = std::move(command.cursor_rows);
  command.ending = CS_END_RESULTS;
  return CS_END_RESULTS;
}

void cancel(CS_COMMAND& command, CS_INT kind) {
  switch (kind) {
    case CS_CANCEL_CURRENT:
      if (command.reading) command.reading->fetchable = false;
      break;
    case CS_CANCEL_ALL: command.cancel(); break;
    case CS_CANCEL_ATTN: command.attention = command.reading != nullptr; break;
    default: require(false, "the kind of cancel is unknown");
  }
}

}  // namespace

void standin::start_reading(CS_COMMAND& command, Command::Kind kind, std::shared_ptr<const Answer> answer) {
  Reading& reading = *(command.reading = std::make_unique<Reading>());
  reading.answer = std::move(answer);
  reading.text_limit = command.connection->text_limit();
  reading.opens_cursor = kind == Command::Kind::cursor_open;
  command.row_count = Result::no_count;

  const std::vector<Result>& results = reading.answer->results;
  std::vector<const Result*>& steps = reading.steps;
  if (reading.opens_cursor) steps = {&added_success, &added_done};  // of the declare
  if (kind == Command::Kind::text_write && results.empty()) steps = {&new_text_timestamp};

  CS_INT last_type = Result::messages_only;
  for (const Result& result : results) {
    steps.push_back(&result);
    if (result.type != Result::messages_only) last_type = result.type;
  }
  if (last_type != CS_CMD_DONE) steps.insert(steps.end(), {&added_success, &added_done});
}

CS_RETCODE CS_PUBLIC ct_results(CS_COMMAND* command, CS_INT* type) {
  return enter({"ct_results"}, command, [&]() -> CS_RETCODE {
    require(type, "there is no place for the result type");
    require(!command->is_initiated() && (command->reading || command->ending), "no command has been sent");
    require(!command->reading || !command->reading->fetchable || command->attention,
            "the current result's rows are neither fetched nor cancelled");
    if (!command->reading) return *command->ending;

    if (command->connection->integer_property(CS_NETIO) == CS_DEFER_IO) {
      command->connection->pending = {command, type};
      return CS_PENDING;
    }
    if (!wait_for_answer(*command, longest_wait))
      throw Failure{client_message::timed_out, "the server does not answer"};
    return next_result(*command, type);
  });
}

CS_RETCODE CS_PUBLIC ct_poll(CS_CONTEXT* context, CS_CONNECTION* connection, CS_INT milliseconds,
                             CS_CONNECTION** done_connection, CS_COMMAND** done_command, CS_INT* function,
                             CS_RETCODE* status) {
  return enter({.name = "ct_poll", .while_pending = true}, connection, [&]() -> CS_RETCODE {
    require(!context && !done_connection, "only the polling of one connection is provided");
    require(milliseconds >= 0 || milliseconds == CS_NO_LIMIT, "the time limit is invalid");
    if (!connection->pending) return CS_QUIET;

    const auto [command, type] = *connection->pending;
    if (!wait_for_answer(*command, milliseconds == CS_NO_LIMIT ? longest_wait : milliseconds))
      return CS_TIMED_OUT;
    connection->pending.reset();
    const CS_RETCODE code = next_result(*command, type);
    if (connection->callbacks.completion)
      connection->callbacks.completion(connection, command, CT_RESULTS, code);
    if (done_command) *done_command = command;
    if (function) *function = CT_RESULTS;
    if (status) *status = code;
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_cancel(CS_CONNECTION* connection, CS_COMMAND* command, CS_INT kind) {
  const Call call{.name = "ct_cancel", .detail = kind, .while_pending = kind == CS_CANCEL_ATTN};
  if (connection) {
    return enter(call, connection, [&] {
      require(!command && kind != CS_CANCEL_CURRENT, "a command is given too, or CS_CANCEL_CURRENT has none");
      for (CS_COMMAND* each : connection->commands) cancel(*each, kind);
      return CS_SUCCEED;
    });
  }
  return enter(call, command, [&] {
    cancel(*command, kind);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_res_info(CS_COMMAND* command, CS_INT kind, void* buffer, CS_INT size,
                                 CS_INT* length) {
  return enter({"ct_res_info", kind}, command, [&] {
    require(kind == CS_ROW_COUNT || kind == CS_NUMDATA, "the kind of information is unknown");
    require(buffer && (size == CS_UNUSED || size == sizeof(CS_INT)),
            "there is no buffer, or its size is invalid");
    require(command->reading && command->reading->current, "there is no current result");
    const auto columns = static_cast<CS_INT>(command->reading->current->columns.size());
    std::memcpy(buffer, kind == CS_ROW_COUNT ? &command->row_count : &columns, sizeof(CS_INT));
    if (length) *length = sizeof(CS_INT);
    return CS_SUCCEED;
  });
}
