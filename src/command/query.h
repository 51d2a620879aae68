// A statement or a procedure call whose rows the driver reads for itself:
//
//   TextColumn<31> name{1};
//   Query::procedure(block, L"sp_databases")
//       .failed_rows(FailedRows::skip)
//       .for_each_row({name}, [&] { names.add(name.wide()); });
//
// A block that is not connected sends nothing and reports nothing of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command/columns.h"

namespace tav {

// What becomes of a row that the client library delivers with an error, as a rule a value that was cut.
enum class FailedRows {
  take,
  skip,
  take_if_cut,  // from server version 15 on, only when the error is the cut notice; before that, all
  fail,
};

// What becomes of a procedure's return status.
enum class Status {
  read,
  discard,
  report,  // read, and unless it is 0 the queued message is reported
};

// What becomes of results other than rows, a status and the end of a statement. CS_CMD_FAIL always fails.
enum class OtherResults { fail, fail_but_row_formats, discard };

// When a message that is queued at the end is reported.
enum class Messages {
  on_failure,
  always,
  unless_cut,  // always, but from server version 15 on not the cut notice
};

struct QueryOutcome {
  bool succeeded = false;  // it ran to its end, and nothing was reported
  bool sent = false;
  bool broke_off = false;  // in the middle of a result's rows
  size_t row_results = 0;
  size_t rows = 0;  // that were taken
  std::optional<CS_INT> status;
};

// The first value of each choice is the default.
class Query {
 public:
  using Columns = std::vector<std::reference_wrapper<Column>>;

  static Query language(TransactionBlock& block, std::wstring sql) {
    return {block, CS_LANG_CMD, std::move(sql)};
  }
  static Query procedure(TransactionBlock& block, std::wstring name) {
    return {block, CS_RPC_CMD, std::move(name)};
  }

  // A procedure's arguments, in order. A text goes whole: the declared length grows to hold it.
  Query& text_argument(std::wstring_view text, size_t declared_length);
  Query& null_argument(size_t declared_length);
  Query& text_or_null_argument(std::wstring_view text, size_t declared_length);  // NULL when it is empty
  Query& int_argument(CS_INT value);
  Query& smallint_argument(CS_SMALLINT value);

  Query& failed_rows(FailedRows choice) { return choose(failed_rows_, choice); }
  Query& status(Status choice) { return choose(status_, choice); }
  Query& other_results(OtherResults choice) { return choose(other_results_, choice); }
  Query& messages(Messages choice) { return choose(messages_, choice); }
  Query& trailing_blanks(TavStringConverter::TrailingBlanks choice) { return choose(blanks_, choice); }
  // Runs once the command exists, before it is sent.
  Query& on_command(std::function<void()> step) {
    on_command_ = std::move(step);
    return *this;
  }

  // Runs the query, and calls `on_row` with the columns filled. The connection is busy meanwhile.
  QueryOutcome for_each_row(const Columns& columns, const std::function<void()>& on_row);

  // Runs the query, and leaves its last row in the columns.
  QueryOutcome read_last_row(const Columns& columns) {
    return for_each_row(columns, [] {});
  }

 private:
  struct Argument {
    CS_DATAFMT format;
    std::optional<std::string> bytes;  // none for NULL
  };

  Query(TransactionBlock& block, CS_INT kind, std::wstring text)
      : block_(block), kind_(kind), text_(std::move(text)) {}

  template <class Choice>
  Query& choose(Choice& setting, Choice choice) {
    setting = choice;
    return *this;
  }
  Query& add_argument(CS_DATAFMT format, std::optional<std::string> bytes);
  bool send(Command& command) const;
  Take read_rows(Command& command, const Columns& columns, const std::function<void()>& on_row);
  bool takes_failed_row() const;
  Take take_other(Command& command, CS_INT type);
  bool report_closing_message() const;
  bool is_version_15() const { return block_.Connect->ServerVersionClass >= ServerVersion::v15; }

  TransactionBlock& block_;
  CS_INT kind_;
  std::wstring text_;
  std::vector<Argument> arguments_;
  FailedRows failed_rows_{};
  Status status_{};
  OtherResults other_results_{};
  Messages messages_{};
  TavStringConverter::TrailingBlanks blanks_{};
  std::function<void()> on_command_;
  QueryOutcome outcome_;
  bool met_failed_row_ = false;
};

}  // namespace tav
