#include "sql/script.h"

#include <algorithm>

#include "host/list.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

constexpr ptrdiff_t line_width = 120;

bool fail_too_long(TransactionBlock& block) {
  fail(block, L"The statement is too long for the script.");
  return false;
}

ptrdiff_t text_length(const Statement& statement) {
  ptrdiff_t length = 0;
  for (const std::wstring& segment : statement.segments()) length += std::ssize(segment);
  return length;
}

// Without the terminator.
ptrdiff_t room_needed(const Statement& statement, ptrdiff_t new_line) {
  return text_length(statement) + (std::ssize(statement.segments()) - 1) * new_line;
}

}  // namespace

bool fits_in(const Statement& statement, ptrdiff_t room, ptrdiff_t new_line) {
  return room_needed(statement, new_line) < room;
}

TavTableRecord* requested_table(TransactionBlock& block) {
  TavTableRecord* table = Elements<TavTableRecord>{block.Arg2.as<ZnList>()}.first();
  require(block, table, L"a table");
  return table;
}

Script::Script(TransactionBlock& block, int32_t expected_lines) : block_(block) {
  const auto lines = static_cast<uint16_t>(std::min<int32_t>(expected_lines, UINT16_MAX));
  ZnShrScriptBegin(&block, lines, block.Arg1, static_cast<uint16_t>(block.Arg5.number()), &writer_);
  if (!writer_) {
    const KeepFirstFailure earlier{block_};
    fail(block_, L"The host gave no script writer.");
  }
}

Script::~Script() {
  if (writer_) ZnShrScriptEnd(&block_, writer_);
}

bool Script::has_room_for(std::span<const Statement> statements, ptrdiff_t new_line) const {
  if (!takes_statements()) return false;
  ptrdiff_t needed = 0;
  for (const Statement& statement : statements) needed += room_needed(statement, new_line);
  return needed < room();
}

bool Script::require_room(std::span<const Statement> statements, ptrdiff_t new_line) {
  if (!takes_statements()) return false;
  const KeepFirstFailure earlier{block_};
  return has_room_for(statements, new_line) || fail_too_long(block_);
}

void Script::restart() {
  if (!takes_statements()) return;
  writer_->Pos = writer_->LineStart = writer_->Start;
  writer_->WrapMark = writer_->Start + line_width;
}

void Script::rewind() {
  if (takes_statements()) writer_->Pos = writer_->Start;
}

void Script::end_text_at_start() {
  if (takes_statements() && writer_->Start < writer_->End) *writer_->Start = L'\0';
}

bool Script::hand_over(const Statement& statement, EndMark end_mark,
                       const std::function<bool(ptrdiff_t new_line)>& and_then) {
  if (!writer_) return false;
  const KeepFirstFailure earlier{block_};
  // A statement left out before its first break point leaves nothing with the host.
  if (!has_room_for(statement)) return fail_too_long(block_);
  wchar_t* const begin = writer_->Pos;
  // The host spent more on its new lines than the room counts for them, in this one or in what follows.
  if (!write(statement) || (and_then && !and_then(new_line_))) {
    writer_->Pos = begin;
    given_up_ = true;
    return fail_too_long(block_);
  }
  if (end_mark == EndMark::written) ZnShrScriptBreak(&block_, ScriptBreak::statement, writer_);
  ZnShrScriptFlush(&block_, writer_);
  return succeeded(block_);
}

// The room is measured anew for each segment, because the host may use some of it at a break point.
bool Script::write(const Statement& statement) {
  for (const std::wstring& segment : statement.segments()) {
    if (&segment != &statement.segments().front()) {
      const wchar_t* const line_end = writer_->Pos;
      ZnShrScriptBreak(&block_, ScriptBreak::line, writer_);
      new_line_ = std::max(new_line_, writer_->Pos - line_end);
    }
    if (std::ssize(segment) >= writer_->End - writer_->Pos) return false;
    writer_->Pos += copy_text({writer_->Pos, writer_->End}, segment);
  }
  return true;
}

void hand_over(TransactionBlock& block, int32_t expected_lines, const Statement& statement) {
  if (succeeded(block)) Script{block, expected_lines}.hand_over(statement);
}

void hand_over(TransactionBlock& block, int32_t expected_lines, std::span<const Statement> statements,
               Between between, Room room) {
  if (!succeeded(block)) return;
  Script script{block, expected_lines};
  const auto fits = [&](const Statement& statement) { return script.require_room(statement); };
  if (room == Room::together ? !script.require_room(statements) : !std::ranges::all_of(statements, fits))
    return;
  for (const Statement& statement : statements) {
    if (between == Between::restarted && &statement != &statements.front()) script.restart();
    script.hand_over(statement);
  }
}

}  // namespace tav
