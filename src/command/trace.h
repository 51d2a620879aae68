// The host's database trace.
#pragma once

#include <string>

#include "host/transaction_block.h"

namespace tav {

// The profile asks for a trace of the connect and of every message. DBParm errtrace is a switch of its own.
bool is_tracing(const TransactionBlock& block);

// Writes the line whatever the switches say, and leaves the block as it was.
void trace_line(TransactionBlock& block, const std::wstring& line);

}  // namespace tav
