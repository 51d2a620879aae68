// Changes to the server session that last for a scope. Undoing one keeps the request's first failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/open_client.h"
#include "host/transaction_block.h"
#include "sql/quoting.h"

namespace tav {

// Runs a statement that puts the session back, a second time if the first attempt broke or never went out.
void restore_session(TransactionBlock& block, std::wstring_view sql);

// False after a failure, which is in the block.
bool set_option(TransactionBlock& block, CS_INT option, CS_INT value);
// On a connection that was given up there is nothing to put back.
void restore_option(TransactionBlock& block, CS_INT option, CS_INT value);

// While the pending statement is only described, the server runs nothing. close_pending ends that.
bool begin_format_only(TransactionBlock& block);
void end_format_only(TransactionBlock& block);

// "use", the name, and what the statement ends in.
std::wstring use_statement(std::wstring_view database, std::wstring_view ending = L" ",
                           NameFrom from = NameFrom::host);

// The profile's database as the host's rule reads it: DatabaseName, or, while that holds what Change Database
// chose from the server's list, that name delimited where it needs to be.
std::wstring profile_database(const TransactionBlock& block);

// "use" of the profile's database; empty when the profile has none.
std::wstring profile_use_statement(const TransactionBlock& block, std::wstring_view ending = L" ");

// The statement with which a visit to other databases ends: "use" of the profile's database; without one, of
// the database that the server says is current now. Empty after a failure, which is in the block.
std::wstring home_statement(TransactionBlock& block, std::wstring_view ending);

// For a "use" of the database that did not succeed. Where the block shows no failure (the "use" never went
// out, or its results broke, and all it left was a warning that the host is not told of), the request fails
// with a text that names the database and, for a visit that changes something, what it leaves undone
// ("nothing was dropped").
void fail_where_not_entered(TransactionBlock& block, std::wstring_view database,
                            std::wstring_view undone = {});

// A statement that is undone by another. The second is left out when the server refused the first, or never
// got it.
class SessionChange {
 public:
  explicit SessionChange(TransactionBlock& block) : block_(block) {}
  SessionChange(const SessionChange&) = delete;
  ~SessionChange() { undo(); }

  // False after a failure, which is in the block. Of several changes, the last is the one undone.
  bool make(std::wstring_view sql, std::wstring undoing_sql);

  // For a change that the caller makes, and that is undone whatever became of it.
  void end_with(std::wstring undoing_sql) { undoing_sql_ = std::move(undoing_sql); }

  // For where the order of statements cannot wait for the end of the scope.
  void undo() noexcept;

 private:
  TransactionBlock& block_;
  std::optional<std::wstring> undoing_sql_;
};

// A visit to other databases, which ends with the home_statement.
class DatabaseSwitch {
 public:
  explicit DatabaseSwitch(TransactionBlock& block, std::wstring_view ending = L" ")
      : block_(block), ending_(ending), change_(block) {}

  // False after a failure, which is in the block (see fail_where_not_entered).
  bool to(std::wstring_view database, std::wstring_view undone = {});

 private:
  TransactionBlock& block_;
  std::wstring_view ending_;
  std::wstring going_home_;
  SessionChange change_;
};

// Some system tables cannot be read at isolation level 0. This raises a session that runs there to level 1.
// Where that does not take while the block shows no failure, the request fails with a text of its own.
class RaisedIsolation {
 public:
  explicit RaisedIsolation(TransactionBlock& block);

  explicit operator bool() const { return ready_; }
  void lower() { change_.undo(); }

 private:
  SessionChange change_;
  bool ready_;
};

// An option of the session, by default a switch that is on for the scope. It is put back also when setting it
// failed, since the setting may have reached the server all the same.
class SessionOption {
 public:
  // Without a value the option is left as it is, and still put back.
  SessionOption(TransactionBlock& block, CS_INT option, std::optional<CS_INT> value = CS_TRUE,
                CS_INT afterwards = CS_FALSE)
      : block_(block),
        option_(option),
        afterwards_(afterwards),
        set_(value && set_option(block, option, *value)) {}
  SessionOption(const SessionOption&) = delete;
  ~SessionOption();

  explicit operator bool() const { return set_; }

 private:
  TransactionBlock& block_;
  CS_INT option_;
  CS_INT afterwards_;
  bool set_;
};

}  // namespace tav
