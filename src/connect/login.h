// From an allocated connection to an open one.
#pragma once

#include <optional>
#include <string_view>

#include "command/connect_info.h"
#include "connect/secure_profile.h"

namespace tav {

// The locale of DBParm's language, character set and locale, which the connection is given. The connect
// drops it at its end, once the connection no longer needs what it was given.
class Locale {
 public:
  explicit Locale(TransactionBlock& block);
  Locale(const Locale&) = delete;
  ~Locale();

  explicit operator bool() const { return handle_ != nullptr; }

  CS_RETCODE set(CS_INT item, std::wstring_view name);
  // False when the name was given and refused. The failure, with the name, is then in the block.
  bool set_if_given(CS_INT item, const OptionalText& name, const wchar_t* failure_key);
  // Gives it to the block's connection.
  CS_RETCODE apply();

 private:
  TransactionBlock& block_;
  CS_CONTEXT* context_;
  CS_LOCALE* handle_ = nullptr;
};

// Sets the login's properties and logs in with `values`. False after a failure, which is in the block. What
// the server said at a login that it accepted is still queued. A locale that DBParm asks for is left in
// `locale`.
bool log_in(TransactionBlock& block, const LoginValues& values, std::optional<Locale>& locale);

}  // namespace tav
