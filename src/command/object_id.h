// The server's ids of objects and columns, by name.
#pragma once

#include <string>
#include <string_view>

#include "host/transaction_block.h"

namespace tav {

// Both give 0 when there is no such thing, and after a failure, which is then in the block. An owner that is
// empty or begins with a blank is none.
int32_t find_object_id(TransactionBlock& block, std::wstring_view owner, std::wstring_view name,
                       std::wstring_view database = {});
int32_t find_column_id(TransactionBlock& block, int32_t object_id, std::wstring_view name);

// An id as statements hold it: unsigned.
inline std::wstring id_text(int32_t id) { return std::to_wstring(static_cast<uint32_t>(id)); }

// The id of the object SqlText or, when Arg2 is an object's id, of its column SqlText.
void Sys2_GetObjectId(TransactionBlock& block);

// Tells by the return code whether the text at Arg2 is a plain identifier.
void Sys2_CheckIdentifier(TransactionBlock& block);

}  // namespace tav
