/*
 * Changes session state by statements and client library options, and puts it back while keeping
 * the request's first failure. The scope classes remember what to restore and do so when
 * destroyed: SessionChange holds an undoing statement, DatabaseSwitch and RaisedIsolation build on
 * it, and SessionOption goes through restore_option. Restoring may be tried twice, setting only
 * once.
 */
#include "command/session.h"

#include <utility>

#include "command/field_memos.h"
#include "command/non_select.h"
#include "command/query.h"
#include "command/wait.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

CS_RETCODE try_option(TransactionBlock& block, CS_INT option, CS_INT value) {
  return client().ct_options(block.ConnectionHandle, CS_SET, option, &value, CS_UNUSED, nullptr);
}

// A change that went out and whose results broke, or that never went out, may have left only a warning that
// the host is not told of. The block then shows no failure, though the request cannot go on.
void fail_where_the_block_says_nothing(TransactionBlock& block, std::wstring_view text) {
  if (succeeded(block)) fail(block, text);
}

}  // namespace

void restore_session(TransactionBlock& block, std::wstring_view sql) {
  const auto attempt = [&] {
    const KeepFirstFailure earlier{block};
    return execute(block, sql);
  };
  const Execution first = attempt();
  if (first == Execution::broken || first == Execution::unsent) attempt();
}

bool set_option(TransactionBlock& block, CS_INT option, CS_INT value) {
  return require(block, block.ConnectionHandle, L"a connection") &&
         check(block, try_option(block, option, value));
}

void restore_option(TransactionBlock& block, CS_INT option, CS_INT value) {
  if (is_given_up(block)) return;
  const KeepFirstFailure earlier{block};
  insist(block, [&] { return try_option(block, option, value); });
}

bool begin_format_only(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  if (!info.OpenServer && !set_option(block, CS_OPT_FORMATONLY, CS_TRUE)) return false;
  // Also set for OpenServer, where no option was sent; end_format_only then merely clears it.
  info.FormatOnly = true;
  return true;
}

void end_format_only(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  // The flag is cleared first, so a second call finds false and sends nothing.
  if (std::exchange(info.FormatOnly, false) && !info.OpenServer)
    restore_option(block, CS_OPT_FORMATONLY, CS_FALSE);
}

std::wstring use_statement(std::wstring_view database, std::wstring_view ending, NameFrom from) {
  return (L"use " + identifier(database, Delimit::when_needed, from)).append(ending);
}

std::wstring profile_database(const TransactionBlock& block) {
  if (const std::optional<std::wstring> chosen = field_memo(block, block.DatabaseName))
    return identifier(*chosen, Delimit::when_needed, NameFrom::server);
  return std::wstring{text_of(block.DatabaseName)};
}

std::wstring profile_use_statement(const TransactionBlock& block, std::wstring_view ending) {
  const std::wstring database = profile_database(block);
  return database.empty() ? L"" : use_statement(database, ending);
}

std::wstring home_statement(TransactionBlock& block, std::wstring_view ending) {
  if (std::wstring statement = profile_use_statement(block, ending); !statement.empty()) return statement;
  std::wstring current;
  WholeNameColumn name{1};
  Query::language(block, L"select db_name()").for_each_row({name}, [&] { current = name.wide(); });
  if (current.empty()) {
    // A query that failed has left its failure in the block; only an empty answer without one
    // needs this text.
    if (succeeded(block)) fail(block, L"The current database is not known.");
    return L"";
  }
  return use_statement(current, ending, NameFrom::server);
}

bool SessionChange::make(std::wstring_view sql, std::wstring undoing_sql) {
  const KeepFirstFailure earlier{block_};
  const Execution execution = execute(block_, sql);
  // A broken execution may have taken effect before its results were lost, so it is undone
  // although the answer is false. After a refusal or an unsent statement, an earlier undoing
  // statement stays in force.
  if (execution == Execution::succeeded || execution == Execution::broken)
    undoing_sql_ = std::move(undoing_sql);
  return execution == Execution::succeeded;
}

void SessionChange::undo() noexcept {
  if (undoing_sql_) guarded(block_, [this] { restore_session(block_, *undoing_sql_); });
  // Forgotten once run, so that the destructor does nothing after an early undo.
  undoing_sql_.reset();
}

void fail_where_not_entered(TransactionBlock& block, std::wstring_view database, std::wstring_view undone) {
  fail_where_the_block_says_nothing(
      block, undone.empty()
                 ? format_text(L"The database %s could not be entered.", {database})
                 : format_text(L"The database %s could not be entered, so %s.", {database, undone}));
}

bool DatabaseSwitch::to(std::wstring_view database, std::wstring_view undone) {
  // Worked out once, before the first "use": without a profile database, a visit from a to b and
  // then c still returns to a, where asking db_name() later would answer b.
  if (going_home_.empty()) going_home_ = home_statement(block_, ending_);
  if (going_home_.empty()) return false;
  if (change_.make(use_statement(database, ending_), going_home_)) return true;
  fail_where_not_entered(block_, database, undone);
  return false;
}

// A LockText of "0" sends the statement and is ready only if that succeeds; "1" or an empty text
// sends nothing and is ready at once. The initializer of ready_ uses change_, which must therefore
// stay declared before it.
RaisedIsolation::RaisedIsolation(TransactionBlock& block)
    : change_(block),
      ready_(!text_of(block.LockText).starts_with(L'0') ||
             change_.make(L"set transaction isolation level 1", L"set transaction isolation level 0")) {
  if (!ready_) fail_where_the_block_says_nothing(block, L"The isolation level could not be raised to 1.");
}

SessionOption::~SessionOption() {
  // A null handle means that the connection went within the scope, which leaves no option to put
  // back.
  if (block_.ConnectionHandle) guarded(block_, [this] { restore_option(block_, option_, afterwards_); });
}

}  // namespace tav
