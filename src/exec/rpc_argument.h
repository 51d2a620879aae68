// One argument of a procedure call, on its way to the server and, if it is an output, back.
#pragma once

#include <string>

#include "command/command.h"
#include "host/values.h"

namespace tav {

// A bound argument must stay where it is. Each step answers false after a failure, which is in the block.
class RpcArgument {
 public:
  RpcArgument(TransactionBlock& block, ZnRpcParam& record) : block_(block), record_(record) {}

  bool is_output() const { return record_.IsOutput != 0; }

  // Without `long_binary`, the server's capability, binary values go as text.
  bool pass(Command& command, bool long_binary);

  bool bind(Command& command, CS_INT column);

  // Moves the fetched value into the host's record.
  bool deliver();

 private:
  bool convert(bool long_binary);
  bool convert_fixed(CS_INT datatype, CS_INT size);
  bool convert_moment(CS_INT datatype, auto to_client);
  bool convert_long_binary(CS_INT datatype);
  bool convert_timestamp();
  bool convert_decimal_text();
  bool convert_wide_string();
  bool convert_narrow_string();
  void make_room_for_blank();
  bool has_input() const;
  bool has_output_room(size_t size) const;

  CS_DATAFMT output_decimal_format(Command& command, CS_INT column);
  bool deliver_decimal_text();
  bool deliver_moment();
  void deliver_timestamp();
  void deliver_wide_string();
  void deliver_narrow_string();
  void deliver_text(std::wstring_view text);

  bool is_null() const { return record_.Indicator == CS_NULLDATA; }
  std::wstring_view input_text() const;
  void* data();

  TransactionBlock& block_;
  ZnRpcParam& record_;
  CS_DATAFMT format_{};
  CS_INT length_ = CS_UNUSED;  // of the value as it is sent
  std::string buffer_;         // the value in the client library's form, unless the host's form is that
  CS_SMALLINT indicator_ = 0;  // of the fetched value
};

// Whether the record that is to receive the return status can hold it; if not, the request fails.
bool can_take_status(TransactionBlock& block, const ZnRpcParam& record);
void deliver_status(const ConnectInfo& info, const ZnRpcParam& record, CS_INT status);

}  // namespace tav
