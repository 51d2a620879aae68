#include "standins/client/entry.h"

namespace standin {
namespace {

constexpr CS_INT client_severity = 1;

// From the high byte down: layer, origin, severity and number.
CS_INT layered(CS_INT number) { return 1 << 24 | 1 << 16 | client_severity << 8 | number; }

void tell(const Call& call, const Audience& audience, CS_INT number, const std::string& text) {
  // CS-Library reports to a callback of its own, which nobody can install here.
  if (std::string_view(call.name).starts_with("cs_")) return;
  audience.tell_client_message(number, call.name + (": " + text));
}

}  // namespace

std::string text_argument(const void* text, CS_INT length) {
  require(text && (length >= 0 || length == CS_NULLTERM), "a text is missing, or its length is invalid");
  const auto* characters = static_cast<const char*>(text);
  return length == CS_NULLTERM ? std::string(characters) : std::string(characters, length);
}

void Audience::tell_client_message(CS_INT number, std::string_view text) const {
  if (!context) return;
  const auto callback = (connection ? connection->callbacks : context->callbacks).client_message;
  if (!callback) return;
  CS_CLIENTMSG message{};
  message.severity = client_severity;
  message.msgnumber = layered(number);
  message.msgstringlen = fill_field(message.msgstring, text);
  callback(context, connection, &message);
}

void Audience::tell_server_messages(const Messages& messages) const {
  const auto callback = connection->callbacks.server_message;
  if (!callback) return;
  for (const Message& given : messages) {
    CS_SERVERMSG message{};
    message.msgnumber = given.number;
    message.state = 1;
    message.severity = given.severity;
    message.textlen = fill_field(message.text, given.text.encoded(connection->code_page));
    message.proclen = fill_field(message.proc, given.procedure.encoded(connection->code_page));
    message.line = given.line;
    callback(context, connection, &message);
  }
}

CS_RETCODE report(const Call& call, const Audience& audience, const Failure& failure) {
  if (failure.number == client_message::misuse)
    Library::instance().note_violation(call.name + (": " + failure.text));
  tell(call, audience, failure.number, failure.text);
  return failure.code;
}

CS_RETCODE report(const Call& call, const Audience& audience, const Fault& fault) {
  if (fault.message) tell(call, audience, fault.number, "injected failure");
  return fault.code;
}

}  // namespace standin
