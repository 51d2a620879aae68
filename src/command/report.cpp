/*
 * Empties the queue of messages that belong to the block's connection and decides what becomes of
 * each. Sys2_GetMessage passes every message through sort_out, which sends plan lines, prints and
 * trace lines on their way, and keeps the most severe of the rest. That pick is still in the queue
 * when it is returned, so the caller has to remove it: take_message does so at once,
 * Sys2_ReportError only when the block takes the message over.
 */
#include "command/report.h"

#include <algorithm>

#include "command/connect_info.h"
#include "command/trace.h"
#include "host/outcome.h"
#include "host/reentry.h"

namespace tav {
namespace {

// Notices of a changed database, language, character set and the like.
constexpr CS_INT ignored_server_messages[] = {880,  1918, 2401, 2408,  2409, 2411, 3604,
                                              5704, 5701, 5703, 11217, 1708, 1771};

// The numbers count for server messages only; a client message with the same number is still
// reported.
bool Sys2_IsIgnoredMessage(const TavMessage& message) {
  return message.Kind == MessageKind::server &&
         std::ranges::count(ignored_server_messages, message.Number) > 0;
}

bool is_plan_line(const TavMessage& message) {
  // Both bounds are exclusive: 6201 to 6299.
  return message.Kind == MessageKind::server && message.Number > 6200 && message.Number < 6300;
}

bool is_procedure_print(const TavMessage& message) {
  return message.is(MessageKind::server, 0) && !message.ProcName.empty();
}

// Without a PlanText to append to, the line is lost, because the caller removes it from the queue
// either way.
void Sys2_CapturePlanText(TransactionBlock& block, const TavMessage& message) {
  if (block.Connect && block.Connect->PlanText)
    *block.Connect->PlanText += wide_text(block, message) + L"\r\n";
}

void show_print(TransactionBlock& block, const TavMessage& message) {
  constexpr size_t longest_procedure_name = 31;
  const std::wstring procedure = converter_of(block).ToWide(message.ProcName, longest_procedure_name);
  const std::wstring text = wide_text(block, message);
  const std::wstring line =
      format_text(L"%s  Line %ld.  %s", {procedure, std::to_wstring(message.Line), text});

  if (is_tracing(block)) trace_line(block, line);
  if (block.Connect && block.Connect->DisplayPrintMsgs) {
    // MessageBoxW dispatches window messages until the user closes it, so this object has to live
    // as long as the box is open.
    const ModalBox box{block};
    MessageBoxW(nullptr, text.c_str(), procedure.c_str(), MB_ICONINFORMATION | MB_TASKMODAL);
  } else {
    copy_text(block.MessageText, line);
  }
}

void trace_message(TransactionBlock& block, const TavMessage& message) {
  trace_line(block,
             format_text(L"%s %ld  #%ld  %s", {message.Kind == MessageKind::client ? L"CLI" : L"SRV",
                                               std::to_wstring(message.Severity),
                                               std::to_wstring(message.Number), wide_text(block, message)}));
}

// Sends the message wherever else it is due, and tells whether it is one to report.
bool sort_out(TransactionBlock& block, const TavMessage& message) {
  // Plan lines and prints leave before the general trace; show_print writes its own trace line.
  if (is_plan_line(message)) {
    Sys2_CapturePlanText(block, message);
    return false;
  }
  if (is_procedure_print(message)) {
    show_print(block, message);
    return false;
  }
  if (is_tracing(block)) trace_message(block, message);
  return message.Severity != 0 && !Sys2_IsIgnoredMessage(message);
}

}  // namespace

std::optional<TavMessage> Sys2_GetMessage(TransactionBlock& block) {
  if (is_queue_empty()) return std::nullopt;
  std::optional<TavMessage> pick;
  // The search goes on from the copy in message, which outlasts the removal of its original from
  // the queue.
  for (auto message = Sys2_FindMessage(block.ConnectionHandle); message;
       message = Sys2_FindNextMessage(block.ConnectionHandle, *message)) {
    // sort_out comes first because it must see every message, whatever the pick. Of severities 10,
    // 16 and 16, the first 16 displaces the 10 and stays, as an equal one does not replace it.
    if (sort_out(block, *message) && (!pick || message->Severity > pick->Severity)) {
      if (pick) Sys2_RemoveMessage(*pick);
      pick = message;
    } else {
      Sys2_RemoveMessage(*message);
    }
  }
  return pick;
}

std::wstring wide_text(const TransactionBlock& block, const TavMessage& message) {
  const TavStringConverter converter = converter_of(block);
  // A text that fills the client library's field was cut there, maybe inside a character.
  const bool is_cut = message.Text.size() >= CS_MAX_MSG - 1;
  std::wstring text = converter.ToWide(is_cut ? converter.whole_characters(message.Text) : message.Text);
  // Only one line end is taken off; a text that ends in two keeps the first.
  if (text.ends_with(L'\n')) text.pop_back();
  return text;
}

bool Sys2_ReportError(TransactionBlock& block) {
  const std::optional<TavMessage> message = Sys2_GetMessage(block);
  // The higher number wins, and an equal one is taken again. A block at 1205 takes message 2601,
  // but a block at 2601 keeps its code, and message 1205 stays queued though the result is still
  // true.
  if (message && (block.ReturnCode == rc::placeholder || block.ReturnCode <= message->Number)) {
    fail(block, wide_text(block, *message), message->Number);
    Sys2_RemoveMessage(*message);
  }
  return message.has_value();
}

// Guarantees a failure code even when no message explains the failure; a code already set is kept.
void report_failure(TransactionBlock& block) {
  Sys2_ReportError(block);
  if (block.ReturnCode == rc::ok || block.ReturnCode == rc::placeholder) block.ReturnCode = rc::failure;
}

// Leaves the block's return code alone, but the other queued messages are sorted out and removed
// as well.
std::optional<TavMessage> take_message(TransactionBlock& block) {
  std::optional<TavMessage> message = Sys2_GetMessage(block);
  if (message) Sys2_RemoveMessage(*message);
  return message;
}

bool is_cut_notice(const TavMessage& message) {
  return message.is(MessageKind::client, 132) && message.Severity == 1;
}

}  // namespace tav
