/*
 * Small helpers over the client library tell how a text, image or binary value travels and read it
 * piece by piece. A failure is recorded in the block or the command, and the caller just gets an
 * empty result or false.
 */
#include "exec/blob_transfer.h"

#include "exec/datatypes.h"
#include "host/outcome.h"

namespace tav {

bool is_binary(CS_INT datatype) {
  return datatype == CS_BINARY_TYPE || datatype == CS_VARBINARY_TYPE || datatype == CS_LONGBINARY_TYPE;
}

bool moves_as_text(const ConnectInfo& info, const CS_IODESC& descriptor) {
  return UserType{descriptor.usertype} == UserType::Text && !info.BinTxtBlob;
}

std::optional<CS_INT> text_size(TransactionBlock& block) {
  CS_INT size = 0;
  if (!require(block, is_connected(block), L"a connection") ||
      !check(block, client().ct_options(block.ConnectionHandle, CS_GET, CS_OPT_TEXTSIZE, &size, CS_UNUSED,
                                        nullptr))) {
    return std::nullopt;
  }
  return size;
}

std::optional<Piece> read_piece(Command& command, void* buffer, size_t size) {
  CS_INT length = 0;
  const CS_RETCODE code =
      client().ct_get_data(command.handle(), 1, buffer, static_cast<CS_INT>(size), &length);
  // CS_SUCCEED means that more of the value is left. The two end codes come with its last piece,
  // so they count as success too and set is_last.
  if (code != CS_SUCCEED && code != CS_END_ITEM && code != CS_END_DATA) {
    command.fail();
    return std::nullopt;
  }
  return Piece{static_cast<size_t>(length), code != CS_SUCCEED};
}

// The library knows the descriptor only once it has begun to read the column.
bool read_descriptor(Command& command, CS_IODESC& descriptor) {
  char unused;
  return read_piece(command, &unused, 0) && command.call(client().ct_data_info, CS_GET, 1, &descriptor);
}

}  // namespace tav
