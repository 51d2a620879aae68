// The properties of a block's connection. None of these calls reports its failure.
#pragma once

#include <optional>

#include "client/client_lib.h"
#include "host/transaction_block.h"

namespace tav {

// For an integer and for a CS_BOOL.
inline CS_RETCODE set_property(const TransactionBlock& block, CS_INT property, CS_INT value) {
  return client().ct_con_props(block.ConnectionHandle, CS_SET, property, &value, CS_UNUSED, nullptr);
}

inline CS_RETCODE set_property(const TransactionBlock& block, CS_INT property, const char* text) {
  return client().ct_con_props(block.ConnectionHandle, CS_SET, property, const_cast<char*>(text), CS_NULLTERM,
                               nullptr);
}

// Nothing when the library cannot tell, as one too old to know the property. It then leaves a message.
inline std::optional<bool> supports(const TransactionBlock& block, CS_INT property) {
  CS_BOOL supported = CS_FALSE;
  const CS_RETCODE code =
      client().ct_con_props(block.ConnectionHandle, CS_SUPPORTED, property, &supported, CS_UNUSED, nullptr);
  if (code != CS_SUCCEED) return std::nullopt;
  return supported == CS_TRUE;
}

inline bool is_supported(const TransactionBlock& block, CS_INT property) {
  return supports(block, property).value_or(false);
}

}  // namespace tav
