// Which parameters of a procedure are OUTPUT ones. The system tables do not tell, so its source is scanned.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace tav {

class OutputParameters {
 public:
  // Any text will do. One without "create proc" has none.
  explicit OutputParameters(std::wstring source = {});

  // The whole name with its @, in any case.
  bool contains(std::wstring name) const;

 private:
  std::unordered_set<std::wstring> names_;  // in upper case
};

}  // namespace tav
