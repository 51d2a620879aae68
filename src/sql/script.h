// Statements that are not run by the driver but handed to the host, which shows, saves or runs them.
#pragma once

#include <concepts>
#include <functional>
#include <span>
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

// What the room needed for a statement counts for each of its break points, where the host may begin a new
// line: CR LF, unless the host was seen to spend more on one.
constexpr ptrdiff_t line_break_length = 2;

// Whether it fits a writer's room, even if wrapped at every break point at that cost, with a terminator.
bool fits_in(const Statement& statement, ptrdiff_t room, ptrdiff_t new_line);

// The host's script writer, open for the length of a scope. A statement is written where the last one handed
// over ended, unless it is first restarted or rewound: each request does so where the host's protocol for it
// says, and nowhere else, since the host may keep its own marks in the buffer.
class Script {
 public:
  enum class EndMark : bool { omitted, written };

  // `expected_lines` is all that the host learns of the room needed. When the host gives no writer, the
  // request fails and the script writes nothing.
  Script(TransactionBlock& block, int32_t expected_lines);
  Script(const Script&) = delete;
  ~Script();

  bool is_open() const { return writer_ != nullptr; }
  // What is left of the buffer, or nothing when the script takes no statements.
  ptrdiff_t room() const { return takes_statements() ? writer_->End - writer_->Pos : 0; }

  // Whether they would fit one after the other, even if wrapped at every break point at that cost.
  bool has_room_for(std::span<const Statement> statements, ptrdiff_t new_line = line_break_length) const;
  bool has_room_for(const Statement& statement, ptrdiff_t new_line = line_break_length) const {
    return has_room_for({&statement, 1}, new_line);
  }
  // The same, but the request fails if they would not.
  bool require_room(std::span<const Statement> statements, ptrdiff_t new_line = line_break_length);
  bool require_room(const Statement& statement, ptrdiff_t new_line = line_break_length) {
    return require_room({&statement, 1}, new_line);
  }

  // An empty buffer, on a new line of full width.
  void restart();
  // An empty buffer, on the line where the host left it.
  void rewind();
  // A terminator at Start, for a host that reads the buffer as one text.
  void end_text_at_start();

  // Hands the statement over whole or, when it does not fit the writer even if wrapped at every break point,
  // not at all. False for that, and for a failure that the host reports; the block keeps the request's first
  // failure. A host that spends more on a new line than CR LF may still leave too little room for the last
  // piece: then the statement is given up, and the script takes nothing more. So it is too when, once it is
  // written, `and_then` (asked with what a new line was seen to cost) says that what must follow it would not
  // fit: the host gets no end mark, and nothing of it.
  bool hand_over(const Statement& statement, EndMark end_mark = EndMark::written,
                 const std::function<bool(ptrdiff_t new_line)>& and_then = {});
  // Whether a statement was given up half-written in this script.
  bool gave_up() const { return given_up_; }

 private:
  // Whether the host gave a writer in which no statement was given up half-written. The host keeps the break
  // points and the lines begun for such a statement, which would land in the next one written there.
  bool takes_statements() const { return writer_ && !given_up_; }
  bool write(const Statement& statement);

  TransactionBlock& block_;
  ZnScriptWriter* writer_ = nullptr;
  bool given_up_ = false;
  ptrdiff_t new_line_ = line_break_length;  // the most that the host was seen to spend on one here
};

// Whether each statement of a script after the first is written on from the last one or in a restarted
// buffer.
enum class Between : bool { continued, restarted };

// What must fit the writer before a script's first statement is handed over: each statement alone or, where a
// later one puts back what an earlier one changed, all of them one after the other, as in a host that keeps
// every statement in its buffer.
enum class Room : bool { each, together };

// In one script, unless the request has failed already: all of them, or none when the room is lacking. Each
// is measured again at its turn, since the host may keep those before it in the buffer, and one that no
// longer fits is left out. A statement that the host fails to run, or that is left out, does not hold back
// the rest, unless it was given up half-written (see Script::hand_over); the block keeps the first such
// failure.
void hand_over(TransactionBlock& block, int32_t expected_lines, const Statement& statement);
void hand_over(TransactionBlock& block, int32_t expected_lines, std::span<const Statement> statements,
               Between between, Room room = Room::each);

}  // namespace tav
