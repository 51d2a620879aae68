#include "standins/client/handles.h"

#include <algorithm>

CS_INT CS_CONNECTION::integer_property(CS_INT property) const {
  const auto found = properties.find(property);
  return found == properties.end() ? 0 : static_cast<CS_INT>(*found->second.get_if<int64_t>());
}

size_t CS_CONNECTION::text_limit() const {
  const CS_INT server_limit = options.at(CS_OPT_TEXTSIZE);
  const CS_INT client_limit = integer_property(CS_TEXTLIMIT);
  return client_limit > 0 ? std::min(client_limit, server_limit) : server_limit;
}

bool CS_CONNECTION::has_unread_results() const {
  return std::ranges::any_of(commands, [](const CS_COMMAND* command) {
    return command->reading && !command->reading->has_cursor_rows();
  });
}

void CS_CONNECTION::cancel_commands() {
  for (CS_COMMAND* command : commands) command->cancel();
}

void CS_CONNECTION::close() {
  if (!session) return;
  pending.reset();
  cancel_commands();
  session.reset();
  --context->open_connections;
}

void CS_COMMAND::cancel() {
  cursor_open = attention = false;
  if (is_idle()) return;
  draft.reset();
  reading.reset();
  cursor_rows.reset();
  ending = CS_CANCELED;
}
