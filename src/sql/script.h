// Statements that are not run by the driver but handed to the host, which shows, saves or runs them.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "host/schema_records.h"
#include "host/znshr.h"

namespace tav {

// The table that a script is asked for: the first record of the list in Arg2. Null fails the request.
TavTableRecord* requested_table(TransactionBlock& block);

// A place where the host may wrap the line.
constexpr struct BreakPoint {
} break_point;

// The text of one statement with its break points:
//   Statement{} << L"drop table " << break_point << qualified(owner, name)
class Statement {
 public:
  Statement& operator<<(std::wstring_view text) {
    segments_.back() += text;
    return *this;
  }
  Statement& operator<<(std::integral auto number) { return *this << std::to_wstring(number); }
  Statement& operator<<(BreakPoint) {
    segments_.emplace_back();
    return *this;
  }
  Statement& operator<<(wchar_t) = delete;  // would be written as a number

  const std::vector<std::wstring>& segments() const { return segments_; }

 private:
  std::vector<std::wstring> segments_{1};
};

// The host's script writer, open for the length of a scope.
class Script {
 public:
  enum class EndMark : bool { omitted, written };

  // `expected_lines` is all that the host learns of the room needed.
  Script(TransactionBlock& block, int32_t expected_lines);
  Script(const Script&) = delete;
  ~Script();

  // For statements that must go together: whether this one would fit, even if wrapped at every break point.
  bool has_room_for(const Statement& statement) const;
  // The same, but the request fails if it would not.
  bool require_room(const Statement& statement);

  // Hands the statement over whole or, when it does not fit the writer, not at all. False for that, and for a
  // failure that the host reports; the block keeps the request's first failure.
  bool hand_over(const Statement& statement, EndMark end_mark = EndMark::written);

 private:
  void restart();
  bool write(const Statement& statement);

  TransactionBlock& block_;
  ZnScriptWriter* writer_ = nullptr;
};

}  // namespace tav
