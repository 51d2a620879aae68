// What the reading and the writing of text and image values have in common.
#pragma once

#include <optional>

#include "command/command.h"

namespace tav {

// Such a column has no text pointer, and its values fit into a statement.
bool is_binary(CS_INT datatype);

// Whether the host has the value as wide text; if not, as the column's own bytes.
bool moves_as_text(const ConnectInfo& info, const CS_IODESC& descriptor);

// The session's limit on text and image values. Nothing after a failure, which is then in the block.
std::optional<CS_INT> text_size(TransactionBlock& block);

struct Piece {
  size_t length;  // it may end in the middle of a character
  bool is_last;
};

// These two are about column 1 of the row that has been fetched. The second leaves the value unread.
std::optional<Piece> read_piece(Command& command, void* buffer, size_t size);
bool read_descriptor(Command& command, CS_IODESC& descriptor);

}  // namespace tav
