// How the embedded database says no. The session turns a refusal into the failure of its statement.
#pragma once

#include <stdexcept>
#include <string>

namespace standin::embedded {

// The server's message numbers, and one of our own for what only the real server can do.
enum class Error {
  syntax = 102,
  undeclared_variable = 137,
  no_such_column = 207,
  no_such_object = 208,
  null_forbidden = 233,
  bad_value = 247,
  foreign_key = 546,
  no_such_database = 911,
  duplicate_key = 2601,
  no_such_procedure = 2812,
  login_failed = 4002,
  no_permission = 10330,
  not_a_user = 10351,
  locked = 12205,
  other = 20000,
  unsupported = 20001,
};

struct Refusal : std::runtime_error {
  Refusal(Error reason, const std::string& text) : runtime_error(text), error(reason) {}
  Error error;
};

inline Refusal unsupported(const std::string& what) {
  return {Error::unsupported, "The embedded database does not support " + what + "."};
}

inline Refusal not_found(const std::string& name) { return {Error::no_such_object, name + " not found."}; }

}  // namespace standin::embedded
