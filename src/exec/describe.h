// A result column as the client library describes it, put into the host's terms.
#pragma once

#include "command/command.h"
#include "host/schema_records.h"

namespace tav {

// Both give nothing after a failure, which is in the block. Columns are counted from 0.
std::optional<size_t> count_columns(Command& command);
std::optional<CS_DATAFMT> format_of_column(Command& command, size_t index);

// For a second look at a column whose type the caller can take as it is, should the client library fail to
// say more. That failure is no failure of the request: its message is dropped.
std::optional<CS_DATAFMT> format_if_described(TransactionBlock& block, const Command& command, size_t index);

// Both propose a host type, and a length that holds all that a fetch of that type writes.
void describe_type(const ConnectInfo& info, const CS_DATAFMT& format, TavSelectColumn& column);
void describe_type(const ConnectInfo& info, const CS_DATAFMT& format, TavColumnRecord& column);

// For a column that the host wants as a decimal, without saying what it is on the server.
struct DecimalSource {
  TypeId id;  // Money, SmallMoney, or Decimal for all else
  int32_t precision;
  int32_t scale;
};
DecimalSource decimal_source(const CS_DATAFMT& format);

}  // namespace tav
