#include "exec/rpc.h"

#include <algorithm>
#include <vector>

#include "client/texts.h"
#include "command/non_select.h"
#include "exec/describe.h"
#include "exec/rpc_argument.h"
#include "host/list.h"
#include "host/outcome.h"

namespace tav {
namespace {

// The indicator of an output value tells the host that it was cut.
bool is_output_notice(const TavMessage& message) {
  constexpr CS_INT cut_by_client = 132, cut_by_server = 9558;
  return message.is(MessageKind::client, cut_by_client) || message.is(MessageKind::server, cut_by_server);
}

class ProcedureCall {
 public:
  ProcedureCall(TransactionBlock& block, const ZnRpcParam* status_record)
      : block_(block), status_record_(status_record), command_(block) {}

  void run(std::wstring_view name, ZnList* arguments) {
    if (!command_.set_procedure(name) || !pass(arguments) || !command_.send()) return;
    command_.drain([this](CS_INT type) { return take(type); });
  }

 private:
  bool pass(ZnList* arguments) {
    CS_BOOL long_binary = CS_FALSE;
    if (!check(block_, client().ct_capability(block_.ConnectionHandle, CS_GET, CS_CAP_REQUEST, CS_DATA_LBIN,
                                              &long_binary))) {
      return false;
    }
    for (ZnRpcParam& record : Elements<ZnRpcParam>{arguments}) {
      RpcArgument argument{block_, record};
      if (!argument.pass(command_, long_binary != CS_FALSE)) return false;
      if (argument.is_output()) outputs_.push_back(std::move(argument));
    }
    return true;
  }

  Take take(CS_INT type) {
    switch (type) {
      case CS_ROW_RESULT:
      case CS_CURSOR_RESULT:
      case CS_COMPUTE_RESULT: return command_.fetch_rows([](bool) { return true; });
      case CS_PARAM_RESULT: return take_outputs();
      case CS_STATUS_RESULT: return take_status();
      case CS_CMD_DONE: return command_.take_row_count();
      case CS_CMD_SUCCEED: return Take::next;
      default: return Take::fail_command;
    }
  }

  Take take_outputs() {
    const std::optional<size_t> count = count_columns(command_);
    if (!count) return Take::fail_command;
    if (*count != outputs_.size()) {
      fail_with_key(block_, L"TAV_PARAM_MISMATCH");
      return Take::fail_command;
    }

    CS_INT column = 0;
    for (RpcArgument& output : outputs_) {
      if (!output.bind(command_, ++column)) return Take::fail_command;
    }
    return command_.fetch_rows([this](bool whole) {
      const bool only_cut = drop_message_if(block_, is_output_notice);
      if (!whole && !only_cut) command_.fail();
      // Each output takes its value, also after one that could not be converted.
      bool is_delivered = true;
      for (RpcArgument& output : outputs_) is_delivered &= output.deliver();
      return is_delivered;
    });
  }

  Take take_status() {
    const Take take = Sys2_GetStatus(block_, command_, block_.Arg6);
    if (take == Take::next && status_record_) deliver_status(*block_.Connect, *status_record_, block_.Arg6);
    return take;
  }

  TransactionBlock& block_;
  const ZnRpcParam* status_record_;
  std::vector<RpcArgument> outputs_;  // declared first, since the command's bindings point into it
  Command command_;
};

}  // namespace

void Sys2_ExecRpcWithParams(TransactionBlock& block) {
  if (!require(block, block.Arg3.text(), L"a procedure name")) return;
  std::wstring_view name = block.Arg3.text();
  name.remove_prefix(std::min(name.find_first_not_of(L' '), name.size()));

  const auto* status_record = block.Arg4.as<const ZnRpcParam>();
  if (status_record && !can_take_status(block, *status_record)) return;
  ProcedureCall{block, status_record}.run(name, block.Arg2.as<ZnList>());
}

}  // namespace tav
