// Between values and the memory that a CS_DATAFMT describes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/open_client.h"
#include "standins/client/columns.h"
#include "standins/client/values.h"

namespace standin {

bool is_datatype(CS_INT datatype);
bool is_text_or_image(CS_INT datatype);
bool is_numeric(CS_INT datatype);
bool is_date_or_time(CS_INT datatype);

// Whether a value of the datatype comes with a length, and memory for one with a maxlength.
bool has_variable_length(CS_INT datatype);

// There is no conversion between dates and numbers.
bool is_convertible(CS_INT from_datatype, CS_INT to_datatype);

// Whether write_value can fill memory of this format.
bool is_valid_destination(const CS_DATAFMT& format);

// The length is in bytes, or CS_NULLTERM; fixed-size datatypes ignore it. Memory that holds no valid value
// gives none.
std::optional<Value> read_value(CS_INT datatype, const void* data, CS_INT length);

// Where a value comes from. Its column decides how it reads as text.
struct Origin {
  const Column& column;
  CodePage code_page = CodePage::ansi;
  size_t text_limit = SIZE_MAX;  // bytes of a text or image value
};

struct Written {
  enum class Outcome { whole, cut, overflow, not_converted };

  Outcome outcome = Outcome::whole;
  size_t copied = 0;       // bytes, with the terminator but without padding
  size_t full_length = 0;  // bytes of a value that was cut
};

// NULL is written as 0 or as an empty text. A value that overflows or is not converted writes nothing.
Written write_value(const Value& value, const Origin& origin, const CS_DATAFMT& format, void* destination);

// The value in its column's own datatype: a view of the value itself where that is possible, else of
// `storage`.
std::string_view bytes_of(const Value& value, const Origin& origin, std::string& storage);

}  // namespace standin
