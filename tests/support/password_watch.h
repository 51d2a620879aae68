// Fails the test if, during its scope, a password is left in memory that is freed or gets into the trace.
#pragma once

#include "tests/support/fixture.h"

namespace tav {

class PasswordWatch {
 public:
  PasswordWatch(std::initializer_list<std::string> passwords) : passwords_(passwords) {
    host().on_free = [this](std::span<const std::byte> freed) {
      const std::string_view narrow{reinterpret_cast<const char*>(freed.data()), freed.size()};
      const std::wstring_view wide{reinterpret_cast<const wchar_t*>(freed.data()), freed.size() / 2};
      for (const std::string& password : passwords_)
        copies_ += narrow.find(password) != narrow.npos || wide.find(widened(password)) != wide.npos;
    };
  }
  PasswordWatch(const PasswordWatch&) = delete;
  ~PasswordWatch() {
    host().on_free = nullptr;
    EXPECT_EQ(copies_, 0) << "freed blocks that held a password";
    for (const std::string& password : passwords_)
      EXPECT_THAT(host().trace, Each(Not(HasSubstr(widened(password)))));
  }

 private:
  static std::wstring widened(const std::string& text) { return {text.begin(), text.end()}; }

  std::vector<std::string> passwords_;
  int copies_ = 0;
};

}  // namespace tav
