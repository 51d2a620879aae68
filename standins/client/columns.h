// Result columns, described as the server describes each of its datatypes:
//
//   {column::integer("id").identity(), column::varchar("name", 30), column::numeric("price", 10, 2)}
#pragma once

#include <vector>

#include "client/open_client.h"
#include "standins/client/values.h"

namespace standin {

struct Column {
  Text name{};
  CS_INT datatype = CS_CHAR_TYPE;
  CS_INT maxlength = 0;  // bytes
  CS_INT usertype = 0;
  CS_INT precision = 0;
  CS_INT scale = 0;
  CS_INT status = CS_CANBENULL;

  Column not_null() const { return with_status(0); }
  Column identity() const { return with_status(CS_IDENTITY); }

  Column with_status(CS_INT bits) const {
    Column changed = *this;
    changed.status = bits;
    return changed;
  }
};

using Columns = std::vector<Column>;

// Unnamed columns that hold every value of the rows: int or bigint, float, numeric, money, datetime, varchar
// (for narrow and wide text, and for a column of nothing but NULL) and varbinary.
Columns columns_for(const Rows& rows);

namespace column {

// The maxlength of a text or image column, as the server gives it under its default text size.
constexpr CS_INT default_text_size = 32768;

// Lengths are in bytes, but in characters for unichar and univarchar. No value is padded to its length.
inline Column character(Text name, CS_INT length) { return {name, CS_CHAR_TYPE, length, 1}; }
inline Column varchar(Text name, CS_INT length = 255) { return {name, CS_CHAR_TYPE, length, 2}; }
inline Column nchar(Text name, CS_INT length) { return {name, CS_CHAR_TYPE, length, 24}; }
inline Column nvarchar(Text name, CS_INT length) { return {name, CS_CHAR_TYPE, length, 25}; }
inline Column unichar(Text name, CS_INT length) { return {name, CS_UNICHAR_TYPE, length * 2, 34}; }
inline Column univarchar(Text name, CS_INT length) { return {name, CS_UNICHAR_TYPE, length * 2, 35}; }
inline Column binary(Text name, CS_INT length) { return {name, CS_BINARY_TYPE, length, 3}; }
inline Column varbinary(Text name, CS_INT length = 255) { return {name, CS_BINARY_TYPE, length, 4}; }
inline Column timestamp(Text name) { return {name, CS_BINARY_TYPE, 8, 80}; }

inline Column text(Text name, CS_INT size = default_text_size) { return {name, CS_TEXT_TYPE, size, 19}; }
inline Column unitext(Text name, CS_INT size = default_text_size) {
  return {name, CS_UNITEXT_TYPE, size, 36};
}
inline Column image(Text name, CS_INT size = default_text_size) { return {name, CS_IMAGE_TYPE, size, 20}; }

inline Column bit(Text name) { return Column{name, CS_BIT_TYPE, 1, 16}.not_null(); }
inline Column tinyint(Text name) { return {name, CS_TINYINT_TYPE, 1, 5}; }
inline Column smallint(Text name) { return {name, CS_SMALLINT_TYPE, 2, 6}; }
inline Column integer(Text name) { return {name, CS_INT_TYPE, 4, 7}; }
inline Column bigint(Text name) { return {name, CS_BIGINT_TYPE, 8, 43}; }
inline Column unsigned_smallint(Text name) { return {name, CS_USMALLINT_TYPE, 2, 44}; }
inline Column unsigned_int(Text name) { return {name, CS_UINT_TYPE, 4, 45}; }
inline Column unsigned_bigint(Text name) { return {name, CS_UBIGINT_TYPE, 8, 46}; }

inline Column real(Text name) { return {name, CS_REAL_TYPE, 4, 23}; }
inline Column double_precision(Text name) { return {name, CS_FLOAT_TYPE, 8, 8}; }
inline Column money(Text name) { return {name, CS_MONEY_TYPE, 8, 11}; }
inline Column smallmoney(Text name) { return {name, CS_MONEY4_TYPE, 4, 21}; }

inline Column numeric(Text name, CS_INT precision, CS_INT scale) {
  return {name, CS_NUMERIC_TYPE, sizeof(CS_NUMERIC), 10, precision, scale};
}
inline Column decimal(Text name, CS_INT precision, CS_INT scale) {
  return {name, CS_DECIMAL_TYPE, sizeof(CS_DECIMAL), 26, precision, scale};
}

inline Column date(Text name) { return {name, CS_DATE_TYPE, 4, 37}; }
inline Column time(Text name) { return {name, CS_TIME_TYPE, 4, 38}; }
inline Column datetime(Text name) { return {name, CS_DATETIME_TYPE, 8, 12}; }
inline Column smalldatetime(Text name) { return {name, CS_DATETIME4_TYPE, 4, 22}; }

}  // namespace column
}  // namespace standin
