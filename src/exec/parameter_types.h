// What the parameters of statements, cursors and procedure calls have in common: their client datatypes.
#pragma once

#include <optional>
#include <string_view>

#include "command/connect_info.h"
#include "host/values.h"

namespace tav {

// Of a decimal for which the host names none.
constexpr CS_INT default_precision = 30;

// The protocol has no empty string, and would make a NULL of it.
constexpr std::wstring_view empty_string_substitute = L" ";

// No UTF-16 unit takes more, in UTF-8 or in an ANSI code page.
constexpr size_t max_bytes_per_unit = 3;

struct ClientType {
  CS_INT datatype;
  CS_INT size;  // bytes; 0 where each value has its own
};

// For every host type that is neither a number nor binary, this is the connection's string type.
ClientType client_type(const ConnectInfo& info, ZnHostType host_type);

CS_DATAFMT decimal_format(CS_INT precision, CS_INT scale);

// Decimal text into the client library's form. A statement that is run again and again keeps one for each
// parameter.
class DecimalConversion {
 public:
  DecimalConversion(CS_INT precision, CS_INT scale);

  bool is_for(CS_INT precision, CS_INT scale) const {
    return decimal_.precision == precision && decimal_.scale == scale;
  }

  // Nothing after a failure, which is then in the block.
  std::optional<CS_DECIMAL> operator()(TransactionBlock& block, std::wstring_view text);

 private:
  CS_DATAFMT text_;
  CS_DATAFMT decimal_;
};

inline std::optional<CS_DECIMAL> to_client_decimal(TransactionBlock& block, std::wstring_view text,
                                                   CS_INT precision, CS_INT scale) {
  return DecimalConversion{precision, scale}(block, text);
}

}  // namespace tav
