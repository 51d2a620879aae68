// The room that the name of a table, a column or a key takes on its way to or from the server.
#pragma once

#include "command/columns.h"
#include "host/schema_records.h"

namespace tav {

// Bytes with the terminator. In UTF-8 each character may take three.
constexpr size_t ansi_name_size = max_name_length + 1;
constexpr size_t utf8_name_size = 3 * max_name_length + 1;

inline size_t name_size(const TransactionBlock& block) {
  return block.Connect->UTF8 ? utf8_name_size : ansi_name_size;
}

using NameColumn = TextColumn<utf8_name_size>;

}  // namespace tav
