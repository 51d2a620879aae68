// The script writer. It records the statements that it is handed, and wraps a line at the first break point
// past the line's WrapMark, as a host shows a script, and indents the new line as the settings say.
#include <algorithm>
#include <list>
#include <mutex>
#include <tuple>

#include "standins/host/internal.h"

namespace standin {
namespace {

constexpr ptrdiff_t line_width = 120;
// The first line of a script is shorter, since the host begins it after a heading of its own.
constexpr ptrdiff_t first_line_width = 100;
constexpr std::wstring_view line_break = L"\r\n";

struct OpenWriter {
  tav::ZnScriptWriter head;
  wchar_t* start;  // where the host knows the buffer to be, whatever the driver does to the head
  wchar_t* end;
  tav::ZnPool* pool;      // holds the buffer alone, whose guard bytes show an overrun
  size_t script;          // its place in host().scripts
  std::wstring new_line;  // what a wrap puts in: the line break and the host's indent
  // Of the statement being written, as places in the buffer.
  std::vector<const wchar_t*> breaks{}, wraps{};
  const wchar_t* end_mark = nullptr;
  std::optional<std::pair<ptrdiff_t, ptrdiff_t>> line{};  // as the host first sees the statement

  void see_line() {
    if (!line) line = {head.LineStart - head.Start, head.WrapMark - head.Start};
  }

  // The statement from Start to Pos, without the host's line breaks.
  ScriptStatement statement() const {
    ScriptStatement statement;
    statement.end_mark = end_mark != nullptr;
    std::tie(statement.line_start, statement.wrap_mark) = line.value_or(std::pair<ptrdiff_t, ptrdiff_t>{});
    for (const wchar_t* at = head.Start; at <= head.Pos;) {
      if (std::ranges::find(breaks, at) != breaks.end()) statement.breaks.push_back(statement.text.size());
      if (at == head.Pos) break;
      if (std::ranges::find(wraps, at) != wraps.end()) {
        statement.wraps.push_back(statement.text.size());
        at += new_line.size();
      } else {
        statement.text += *at++;
      }
    }
    return statement;
  }

  void begin_line(wchar_t* at, ptrdiff_t width) {
    head.LineStart = at;
    head.WrapMark = at + width;
  }

  void wrap() {
    if (head.Pos <= head.WrapMark || head.End - head.Pos <= std::ssize(new_line)) return;
    wraps.push_back(head.Pos);
    wchar_t* const line = head.Pos + line_break.size();
    head.Pos = std::ranges::copy(new_line, head.Pos).out;
    begin_line(line, line_width);
  }

  void next_statement() {
    breaks.clear();
    wraps.clear();
    end_mark = nullptr;
    line.reset();
    if (host().script_writer == ScriptWriterKind::remembers) {
      head.Start = head.Pos;
      start = head.Start;
    } else {
      head.Pos = head.Start;
      begin_line(head.Start, line_width);
    }
  }
};

std::mutex writers_lock;
std::list<OpenWriter> writers;

// Null, with a fault recorded, when the writer cannot be used.
OpenWriter* usable(tav::ZnScriptWriter* head, const std::string& operation) {
  const auto found = std::ranges::find(writers, head, [](OpenWriter& writer) { return &writer.head; });
  if (found == writers.end()) {
    record_fault(operation + ": the writer is not open");
    return nullptr;
  }
  if (head->Start != found->start || head->End != found->end) {
    record_fault(operation + ": Start or End was moved");
    head->Start = found->start;
    head->End = found->end;
  }
  if (head->Pos < head->Start || head->Pos > head->End) {
    record_fault(operation + ": Pos lies outside the writer's buffer");
    head->Pos = head->Start;
  }
  return &*found;
}

std::optional<ScriptStatement> take_statement(tav::ZnScriptWriter* head) {
  std::lock_guard lock(writers_lock);
  OpenWriter* writer = usable(head, "ZnShrScriptFlush");
  if (!writer) return std::nullopt;

  writer->see_line();
  if (writer->end_mark && writer->end_mark != head->Pos)
    record_fault("ZnShrScriptFlush: the text changed after its end mark");
  ScriptStatement statement = writer->statement();
  host().scripts.at(writer->script).statements.push_back(statement);
  writer->next_statement();
  return statement;
}

}  // namespace

void audit_script_writers() {
  std::lock_guard lock(writers_lock);
  for (const OpenWriter& writer : writers) {
    record_fault("a script writer was left open");
    destroy_pool(writer.pool);
  }
  writers.clear();
}

}  // namespace standin

using namespace standin;

void WINAPI tav::ZnShrScriptBegin(TransactionBlock*, uint16_t lines, int32_t arg1, uint16_t arg5,
                                  ZnScriptWriter** writer) {
  if (!host().gives_script_writer) return;
  std::lock_guard lock(writers_lock);
  const size_t capacity =
      host().script_capacity_per_line ? host().script_capacity_per_line * lines : host().script_capacity;
  ZnPool* pool = create_pool();
  auto* start = static_cast<wchar_t*>(ZnShrPoolAlloc(pool, capacity * sizeof(wchar_t), 0));
  writers.push_back({{start, start, start + capacity, nullptr, nullptr},
                     start,
                     start + capacity,
                     pool,
                     host().scripts.size(),
                     std::wstring{line_break} + host().wrap_indent});
  writers.back().begin_line(start, first_line_width);
  host().scripts.push_back({lines, arg1, arg5, {}, {}});
  *writer = &writers.back().head;
}

void WINAPI tav::ZnShrScriptBreak(TransactionBlock*, ScriptBreak kind, ZnScriptWriter* head) {
  std::lock_guard lock(writers_lock);
  OpenWriter* writer = usable(head, __func__);
  if (!writer) return;
  writer->see_line();
  if (kind == ScriptBreak::statement) {
    writer->end_mark = head->Pos;
  } else {
    writer->breaks.push_back(head->Pos);
    writer->wrap();
  }
}

void WINAPI tav::ZnShrScriptFlush(TransactionBlock* block, ZnScriptWriter* head) {
  const auto statement = take_statement(head);
  block->ReturnCode = statement ? rc::ok : rc::failure;
  if (statement && host().on_statement) host().on_statement(*block, *statement);
}

void WINAPI tav::ZnShrScriptEnd(TransactionBlock*, ZnScriptWriter* head) {
  std::lock_guard lock(writers_lock);
  OpenWriter* writer = usable(head, __func__);
  if (!writer) return;
  host().scripts.at(writer->script).closing_text = {head->Start, std::find(head->Start, head->End, L'\0')};
  destroy_pool(writer->pool);
  writers.remove_if([&](const OpenWriter& other) { return &other == writer; });
}
