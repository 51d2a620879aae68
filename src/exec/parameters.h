// The parameters of a statement or a cursor: a host list of ZnParam, named @Parm1, @Parm2 and so on.
#pragma once

#include <optional>
#include <vector>

#include "command/command.h"
#include "exec/parameter_types.h"
#include "host/values.h"

namespace tav {

// The client library keeps the addresses of the host's records and buffers, and reads them at every send.
// After a failure, which is in the block, the command must not be sent.
class Parameters {
 public:
  // What the client library is told of one value.
  struct Description {
    const void* data = nullptr;
    CS_INT datatype = CS_CHAR_TYPE;
    CS_INT format = CS_FMT_UNUSED;
    CS_INT max_length = 0;
    CS_INT precision = 0;
    CS_INT scale = 0;

    bool operator==(const Description&) const = default;
  };

  // Puts each value into the form in which it is sent: in place or, for narrow text, in its NarrowBuffer.
  bool convert(TransactionBlock& block, ZnList* list);

  // Hands the converted values to a command that has no parameters yet.
  bool attach(Command& command);

  // Whether the last attach still holds for the values converted since. It does not once one of them has
  // moved, or has outgrown the length that it was described with.
  bool are_described() const { return described_; }

  bool empty() const { return slots_.empty(); }

  // The narrow forms go back to the pool once no command names them any more.
  void free_narrow_buffers(ZnPool* pool);

  // What is kept of one parameter from one execution to the next.
  struct Slot {
    ZnParam* param = nullptr;
    size_t narrow_room = 0;  // bytes of the record's NarrowBuffer
    std::optional<Description> description{};
    std::optional<DecimalConversion> decimal{};
  };

 private:
  bool convert(TransactionBlock& block, ZnParam& param, Slot& slot);

  std::vector<Slot> slots_;
  bool described_ = false;
};

// Gives a cursor that is being declared the names and types of its parameters.
bool Sys2_DeclareCursorParams(TransactionBlock& block, Command& command, ZnList* list);

}  // namespace tav
