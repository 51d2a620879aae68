/*
 * Runs one statement or procedure call and hands its rows to the caller. The builder calls only
 * store arguments and choices; for_each_row then sends, walks the results and settles the message
 * queue, and the choices steer each of these steps. What happened is gathered in outcome_ and
 * met_failed_row_, which are not cleared between runs, so row counts would add up if one Query ran
 * twice.
 */
#include "command/query.h"

#include <algorithm>

#include "command/non_select.h"

namespace tav {

Query& Query::text_argument(std::wstring_view text, size_t declared_length) {
  std::string bytes = converter_of(block_).ToNarrow(text);
  // The length is in converted bytes, not characters: a text of 42 bytes declared with 30 goes out
  // with 42.
  const CS_DATAFMT format =
      data_format(CS_CHAR_TYPE, std::max(declared_length, bytes.size()), CS_FMT_NULLTERM);
  return add_argument(format, std::move(bytes));
}

Query& Query::null_argument(size_t declared_length) {
  return add_argument(data_format(CS_CHAR_TYPE, declared_length, CS_FMT_NULLTERM), std::nullopt);
}

Query& Query::text_or_null_argument(std::wstring_view text, size_t declared_length) {
  return text.empty() ? null_argument(declared_length) : text_argument(text, declared_length);
}

Query& Query::int_argument(CS_INT value) {
  return add_argument(data_format(CS_INT_TYPE, sizeof value), bytes_of(value));
}

Query& Query::smallint_argument(CS_SMALLINT value) {
  return add_argument(data_format(CS_SMALLINT_TYPE, sizeof value), bytes_of(value));
}

Query& Query::add_argument(CS_DATAFMT format, std::optional<std::string> bytes) {
  format.status = CS_INPUTVALUE;
  arguments_.push_back({format, std::move(bytes)});
  return *this;
}

QueryOutcome Query::for_each_row(const Columns& columns, const std::function<void()>& on_row) {
  // The outcome is then all defaults: neither sent nor succeeded.
  if (!is_connected(block_)) return {};

  Command command{block_};
  if (command && on_command_) on_command_();
  outcome_.sent = send(command);
  if (outcome_.sent) {
    command.walk([&](CS_INT type) {
      return type == CS_ROW_RESULT ? read_rows(command, columns, on_row) : take_other(command, type);
    });
  }
  const bool reported = report_closing_message();
  command.drop();
  // A queued message spoils the outcome even when every result came through, and even when the
  // block kept a higher code instead of taking the message over.
  outcome_.succeeded = !command.failed() && !reported;
  return outcome_;
}

bool Query::send(Command& command) const {
  if (!(kind_ == CS_RPC_CMD ? command.set_procedure(text_) : command.set_language(text_))) return false;
  for (const auto& [format, bytes] : arguments_) {
    // A text is measured by its terminator. A number must not be, since its raw bytes may contain
    // zeros, and NULL goes by the indicator alone.
    const CS_INT length = !bytes ? 0 : format.datatype == CS_CHAR_TYPE ? CS_NULLTERM : CS_UNUSED;
    const CS_SMALLINT indicator = bytes ? 0 : CS_NULLDATA;
    if (!command.call(client().ct_param, &format, bytes ? bytes->c_str() : nullptr, length, indicator))
      return false;
  }
  return command.send();
}

Take Query::read_rows(Command& command, const Columns& columns, const std::function<void()>& on_row) {
  ++outcome_.row_results;
  // Client-Library bindings belong to one result set, so the columns are bound again for each,
  // before its first fetch.
  for (Column& column : columns) {
    if (!column.bind(command, converter_of(block_, blanks_))) return Take::fail_command;
  }
  const Take take = command.fetch_rows([&](bool whole) {
    // Leaving here keeps met_failed_row_ unset, so the closing step does not drop this row's
    // notice as accepted.
    if (!whole && failed_rows_ == FailedRows::fail) return false;
    met_failed_row_ |= !whole;
    // A whole row must not reach takes_failed_row, which can take a message off the queue.
    if (whole || takes_failed_row()) {
      ++outcome_.rows;
      on_row();
    }
    return true;
  });
  outcome_.broke_off = take == Take::fail_command;
  return take;
}

bool Query::takes_failed_row() const {
  // Below version 15 take_if_cut accepts the row without looking at the queue. From 15 on the
  // message is removed whether or not it is the cut notice.
  if (failed_rows_ != FailedRows::take_if_cut || !is_version_15()) return failed_rows_ != FailedRows::skip;
  const std::optional<TavMessage> error = take_message(block_);
  return error && is_cut_notice(*error);
}

Take Query::take_other(Command& command, CS_INT type) {
  switch (type) {
    case CS_CMD_DONE:
    case CS_CMD_SUCCEED: return Take::next;
    case CS_CMD_FAIL: return Take::fail_command;
    case CS_STATUS_RESULT:
      // When several statuses arrive, the last one is kept.
      return status_ == Status::discard ? Take::discard
                                        : Sys2_GetStatus(block_, command, outcome_.status.emplace());
    case CS_ROWFMT_RESULT: return other_results_ == OtherResults::fail ? Take::fail_command : Take::next;
    default: return other_results_ == OtherResults::discard ? Take::discard : Take::fail_command;
  }
}

bool Query::report_closing_message() const {
  // A reader that does not ask for messages has accepted its cut values. Left in the queue, their notice
  // would fail the next request.
  const bool accepts_cuts = messages_ == Messages::on_failure
                                ? met_failed_row_
                                : messages_ == Messages::unless_cut && is_version_15();
  if (accepts_cuts) drop_message_if(block_, is_cut_notice);

  // A status that never came counts as 0. With the default message choice, only a nonzero status
  // under Status::report gets the queue reported here.
  const bool status_is_error = status_ == Status::report && outcome_.status.value_or(0) != 0;
  return (messages_ != Messages::on_failure || status_is_error) && Sys2_ReportError(block_);
}

}  // namespace tav
