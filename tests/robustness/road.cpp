/*
 * Runs a trip's travel and then its close: need throws an Outcome that is not ok, take catches it,
 * and the close set through close_with runs all the same.
 */
#include "tests/robustness/road.h"

#include "host/outcome.h"

namespace tav {

std::optional<Outcome> Trip::take(const std::function<void(Trip&)>& travel) {
  std::optional<Outcome> failure;
  try {
    travel(*this);
  } catch (const Outcome& outcome) {
    failure = outcome;
  }
  if (!close_) return failure;
  const Outcome closing = close_();
  if (closing.code == rc::ok) return failure;
  // When both fail, the caller gets the closing outcome, and this expectation fails the test so
  // that the travel's own failure does not pass unnoticed.
  EXPECT_FALSE(failure) << "the close failed as well, with " << closing;
  return closing;
}

HostWord Trip::ask(Request code, const Arguments& arguments) {
  return need(transaction.request(code, arguments));
}

HostWord Trip::need(const Outcome& outcome) {
  if (outcome.code != rc::ok) throw outcome;
  return outcome.result;
}

void Trip::close_with(Request code, TestTransaction& holder) {
  close_ = [code, &holder] {
    // The close of a prepared statement would keep the outcome of the request before it.
    clear_outcome(holder.block);
    return holder.request(code);
  };
}

TestTransaction& Trip::share() {
  // A second call would destroy the first sharer, and with it the holder that an earlier
  // close_with may keep by reference.
  sharer_.emplace(around_.driver.entry());
  need(sharer_->share_connection(block));
  return *sharer_;
}

std::string last_beginning(const TestServer& server, std::string_view prefix) {
  std::string last;
  for (const std::string& statement : server.statements()) {
    if (statement.starts_with(prefix)) last = statement;
  }
  return last;
}

}  // namespace tav
