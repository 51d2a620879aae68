// The product's own stored procedures. Where one is installed, it takes the place of a select on the system
// tables.
#pragma once

#include "command/connect_info.h"

namespace tav {

// The bits of ConnectInfo::ProductProcs.
enum class ProductProc : uint32_t {
  columns = 0x1,
  primary_key_check = 0x2,
  referencing_tables = 0x4,
  parameters = 0x10,
  procedures = 0x20,
  text = 0x40,
  tables = 0x80,
  indexes = 0x100,
  triggers = 0x200,
  temporary_tables = 0x400,
};

inline bool is_installed(const TransactionBlock& block, ProductProc procedure) {
  return (block.Connect->ProductProcs & static_cast<uint32_t>(procedure)) != 0;
}

std::wstring name_of(ProductProc procedure);

// Asks the server which of them it has. It never takes one away.
void Sys2_DetectProductProcs(TransactionBlock& block);

}  // namespace tav
