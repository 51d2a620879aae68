// What the sending side of a command needs of its reading side.
#pragma once

#include <memory>

#include "standins/client/handles.h"

namespace standin {

inline bool is_scroll_option(CS_INT option) {
  return option == CS_SCROLL_SENSITIVE || option == CS_SCROLL_INSENSITIVE ||
         option == CS_SCROLL_SEMISENSITIVE;
}

// Makes the answer the command's unread results.
void start_reading(CS_COMMAND& command, Command::Kind kind, std::shared_ptr<const Answer> answer);

// Of the column that ct_get_data is reading.
CS_IODESC streamed_descriptor(CS_COMMAND& command, CS_INT item);

}  // namespace standin
