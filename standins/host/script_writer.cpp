// The script writer. It records the statements that it is handed, and never moves the writer's pointers.
#include <algorithm>
#include <list>
#include <mutex>

#include "standins/host/internal.h"

namespace standin {
namespace {

constexpr size_t line_width = 120;

struct OpenWriter {
  tav::ZnScriptWriter head;
  tav::ZnPool* pool;  // holds the buffer alone, whose guard bytes show an overrun
  size_t script;      // its place in host().scripts
  std::vector<size_t> breaks{};
  std::optional<size_t> end_mark{};

  size_t length() const { return static_cast<size_t>(head.Pos - head.Start); }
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

  const auto end_mark = std::exchange(writer->end_mark, {});
  if (end_mark && end_mark != writer->length())
    record_fault("ZnShrScriptFlush: the text changed after its end mark");
  ScriptStatement statement{
      {head->Start, head->Pos}, std::exchange(writer->breaks, {}), end_mark.has_value()};
  host().scripts.at(writer->script).statements.push_back(statement);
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
  std::lock_guard lock(writers_lock);
  const size_t capacity = host().script_capacity;
  ZnPool* pool = create_pool();
  auto* start = static_cast<wchar_t*>(ZnShrPoolAlloc(pool, capacity * sizeof(wchar_t), 0));
  writers.push_back(
      {{start, start, start + capacity, start + line_width, start}, pool, host().scripts.size()});
  host().scripts.push_back({lines, arg1, arg5, {}});
  *writer = &writers.back().head;
}

void WINAPI tav::ZnShrScriptBreak(TransactionBlock*, ScriptBreak kind, ZnScriptWriter* head) {
  std::lock_guard lock(writers_lock);
  OpenWriter* writer = usable(head, __func__);
  if (!writer) return;
  if (kind == ScriptBreak::statement) {
    writer->end_mark = writer->length();
  } else {
    writer->breaks.push_back(writer->length());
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
  destroy_pool(writer->pool);
  writers.remove_if([&](const OpenWriter& other) { return &other == writer; });
}
