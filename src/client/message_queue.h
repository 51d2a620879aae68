// The messages that Open Client delivers by callback, queued until a request collects them. One queue serves
// the process; its lock is never held across a call of Open Client.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "client/open_client.h"

namespace tav {

enum class MessageKind { client = 1, server = 2 };

struct TavMessage {
  MessageKind Kind{};
  CS_INT Number = 0;  // of a client message, the low eight bits
  CS_INT Severity = 0;
  std::string Text{};           // in the connection's encoding
  CS_CONNECTION* Connection{};  // null for a message outside any connection
  std::string ProcName{};       // empty unless a procedure raised it
  CS_INT Line = 0;
  DWORD ThreadId = 0;
  uint64_t Serial = 0;  // its place in the queue

  bool is(MessageKind kind, CS_INT number) const { return Kind == kind && Number == number; }
};

// Whether the queue holds no message of any connection. It is read without the lock, so that a request that
// raised no message finds that out at almost no cost.
bool is_queue_empty();

// Copies of the connection's messages, oldest first. For null: those that this thread raised outside any.
std::optional<TavMessage> Sys2_FindMessage(CS_CONNECTION* connection);
std::optional<TavMessage> Sys2_FindNextMessage(CS_CONNECTION* connection, const TavMessage& after);

// Does nothing for a message that is gone already.
void Sys2_RemoveMessage(const TavMessage& message);

// For a connection that is dropped, whose address the next one may get.
void discard_messages(CS_CONNECTION* connection);

extern "C" {
CS_RETCODE CS_PUBLIC Tav0_ClientHandler(CS_CONTEXT* context, CS_CONNECTION* connection,
                                        CS_CLIENTMSG* message);
CS_RETCODE CS_PUBLIC Tav0_ServerHandler(CS_CONTEXT* context, CS_CONNECTION* connection,
                                        CS_SERVERMSG* message);
}

}  // namespace tav
