/*
 * Callbacks turn what Open Client reports into TavMessage records, stored in a map under rising
 * serials, and the find functions hand out copies from oldest to newest. The serial is both the
 * key and the reader's bookmark, so messages may come and go between two finds. The map and
 * last_serial are used only under queue_lock; the atomic count mirrors the map's size for the test
 * that takes no lock.
 */
#include "client/message_queue.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <span>

#include "host/lock.h"

namespace tav {
namespace {

// Open Client raises this one without naming the connection that it concerns.
constexpr CS_INT connectionless_message = 143;

Lock queue_lock;
std::map<uint64_t, TavMessage> queue;  // by serial
// Raised before use, so the first serial is 1 and a search after 0 starts at the oldest message.
uint64_t last_serial;
std::atomic<size_t> queued;  // the queue's size, set with the lock held

// Must follow every change of the map before the lock is released, or is_queue_empty would answer
// from an old size.
void count_queued() { queued.store(queue.size(), std::memory_order_release); }

// A message without a connection goes to whoever asks if it is client message 143; otherwise only
// to a null request from the thread that raised it.
bool concerns(const TavMessage& message, CS_CONNECTION* connection) {
  if (message.Connection) return message.Connection == connection;
  return message.is(MessageKind::client, connectionless_message) ||
         (!connection && message.ThreadId == GetCurrentThreadId());
}

// The search is for a greater serial, not for the old entry: after 5, it finds 7 even if 5 has
// been removed.
std::optional<TavMessage> find_after(CS_CONNECTION* connection, uint64_t serial) {
  const std::scoped_lock locked{queue_lock};
  for (auto entry = queue.upper_bound(serial); entry != queue.end(); ++entry) {
    if (concerns(entry->second, connection)) return entry->second;
  }
  return std::nullopt;
}

// A negative length, such as CS_NULLTERM, leaves the whole field to be searched for its
// terminator; a length beyond the field is cut to it.
std::string text_in(std::span<const char> field, CS_INT length) {
  if (length >= 0) field = field.first(std::min(field.size(), static_cast<size_t>(length)));
  return {field.begin(), std::ranges::find(field, '\0')};
}

// No exception may pass through Open Client, so a message for which there is no memory is lost.
CS_RETCODE Sys2_QueueMessage(CS_CONNECTION* connection, auto&& make_message) noexcept {
  try {
    // The text is copied before the lock is taken, which keeps the locked part short.
    TavMessage message = make_message();
    message.Connection = connection;
    message.ThreadId = GetCurrentThreadId();
    const std::scoped_lock locked{queue_lock};
    message.Serial = ++last_serial;
    queue.emplace(last_serial, std::move(message));
    count_queued();
  } catch (const std::bad_alloc&) {
  }
  return CS_SUCCEED;
}

}  // namespace

bool is_queue_empty() { return queued.load(std::memory_order_acquire) == 0; }

std::optional<TavMessage> Sys2_FindMessage(CS_CONNECTION* connection) { return find_after(connection, 0); }

std::optional<TavMessage> Sys2_FindNextMessage(CS_CONNECTION* connection, const TavMessage& after) {
  return find_after(connection, after.Serial);
}

void Sys2_RemoveMessage(const TavMessage& message) {
  const std::scoped_lock locked{queue_lock};
  queue.erase(message.Serial);
  count_queued();
}

void discard_messages(CS_CONNECTION* connection) {
  const std::scoped_lock locked{queue_lock};
  std::erase_if(queue, [&](const auto& entry) { return concerns(entry.second, connection); });
  count_queued();
}

CS_RETCODE CS_PUBLIC Tav0_ClientHandler(CS_CONTEXT*, CS_CONNECTION* connection, CS_CLIENTMSG* message) {
  return Sys2_QueueMessage(connection, [&] {
    return TavMessage{.Kind = MessageKind::client,
                      .Number = message->msgnumber & 0xff,
                      .Severity = message->severity,
                      .Text = text_in(message->msgstring, message->msgstringlen)};
  });
}

CS_RETCODE CS_PUBLIC Tav0_ServerHandler(CS_CONTEXT*, CS_CONNECTION* connection, CS_SERVERMSG* message) {
  return Sys2_QueueMessage(connection, [&] {
    return TavMessage{.Kind = MessageKind::server,
                      .Number = message->msgnumber,
                      .Severity = message->severity,
                      .Text = text_in(message->text, message->textlen),
                      .ProcName = text_in(message->proc, message->proclen),
                      .Line = message->line};
  });
}

}  // namespace tav
