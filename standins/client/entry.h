// What every entry point does around its own work: the record, faults, dead handles, and messages.
#pragma once

#include <string>
#include <string_view>

#include "standins/client/library.h"

namespace standin {

// Ends an entry point with CS_FAIL and a client message. It never leaves the library.
struct Failure {
  CS_INT number;
  std::string text;
  CS_RETCODE code = CS_FAIL;
};

// A calling rule: breaking it is a violation.
inline void require(bool kept, const char* complaint) {
  if (!kept) throw Failure{client_message::misuse, complaint};
}

// A failure that a correct caller may meet.
inline void refuse_unless(bool possible, const char* reason) {
  if (!possible) throw Failure{client_message::refused, reason};
}

// The rules for anything that goes to the server.
inline void require_free(const CS_CONNECTION& connection) {
  require(connection.session != nullptr, "the connection is not open");
  require(!connection.has_unread_results(), "a command's results are unread");
}

// A text argument with its length, which may be CS_NULLTERM.
std::string text_argument(const void* text, CS_INT length);

// Fills a text field, terminator included, and answers the length.
template <size_t size>
CS_INT fill_field(char (&field)[size], std::string_view text) {
  const size_t length = text.copy(field, size - 1);
  field[length] = '\0';
  return static_cast<CS_INT>(length);
}

// Whose callbacks hear of a call's messages.
struct Audience {
  Audience() = default;
  explicit Audience(CS_CONTEXT& of) : context(&of) {}
  explicit Audience(CS_CONNECTION& of) : context(of.context), connection(&of) {}
  explicit Audience(CS_COMMAND& of) : Audience(*of.connection) {}

  void tell_client_message(CS_INT number, std::string_view text) const;
  void tell_server_messages(const Messages& messages) const;

  CS_CONTEXT* context = nullptr;
  CS_CONNECTION* connection = nullptr;
};

CS_RETCODE report(const Call& call, const Audience& audience, const Failure& failure);
CS_RETCODE report(const Call& call, const Audience& audience, const Fault& fault);

// Runs the work of an entry point, unless a fault or an outstanding asynchronous call is in the way.
CS_RETCODE enter(const Call& call, const Audience& audience, auto work) {
  if (const auto fault = Library::instance().begin(call)) {
    if (fault->takes_effect) {
      try {
        work();
      } catch (const Failure&) {
      }
    }
    return report(call, audience, *fault);
  }
  try {
    if (audience.connection && audience.connection->pending && !call.while_pending) {
      throw Failure{client_message::misuse, "an asynchronous call is outstanding", CS_BUSY};
    }
    return work();
  } catch (const Failure& failure) {
    return report(call, audience, failure);
  }
}

// The same for a call on a handle, which must be alive.
template <class Handle>
CS_RETCODE enter(const Call& call, Handle* handle, auto work) {
  if (Library::instance().is_live(handle)) return enter(call, Audience(*handle), work);
  Library::instance().begin(call);
  return report(call, {}, Failure{client_message::misuse, "the handle is null or dead"});
}

}  // namespace standin
