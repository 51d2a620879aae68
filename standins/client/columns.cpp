/*
 * Derives result columns from bare values: each value that is not NULL is mapped to the column it
 * needs, and the largest need in each position wins. The first row sets the number of columns, so
 * no rows give none.
 */
#include "standins/client/columns.h"

#include <algorithm>

namespace standin {
namespace {

constexpr CS_INT widest_precision = 38;
constexpr size_t usual_length = 255;
constexpr size_t most_bytes_per_character = 3;

CS_INT length_for(size_t bytes) { return static_cast<CS_INT>(std::max(bytes, usual_length)); }

struct ColumnFor {
  Column operator()(std::nullptr_t) { return column::varchar(""); }
  Column operator()(int64_t number) {
    return std::in_range<int32_t>(number) ? column::integer("") : column::bigint("");
  }
  Column operator()(uint64_t) { return column::unsigned_bigint(""); }
  Column operator()(double) { return column::double_precision(""); }
  Column operator()(Money) { return column::money(""); }
  Column operator()(DateTime) { return column::datetime(""); }
  Column operator()(const std::string& text) { return column::varchar("", length_for(text.size())); }
  Column operator()(const std::wstring& text) {
    return column::varchar("", length_for(text.size() * most_bytes_per_character));
  }
  Column operator()(const Bytes& bytes) { return column::varbinary("", length_for(bytes.size())); }
  Column operator()(const Numeric& number) {
    const size_t point = number.text.find('.');
    // Digits after the point: "12.50" gives 5 - 2 - 1 = 2.
    const size_t scale = point == std::string::npos ? 0 : number.text.size() - point - 1;
    return column::numeric("", widest_precision, static_cast<CS_INT>(scale));
  }
};

}  // namespace

Columns columns_for(const Rows& rows) {
  Columns columns(rows.empty() ? 0 : rows.front().size());
  for (size_t i = 0; i < columns.size(); ++i) {
    Column& widest = columns[i];
    for (const Row& row : rows) {
      if (row.at(i).is_null()) continue;
      const Column needed = std::visit(ColumnFor{}, row[i].variant());
      // Compares bytes first, so a bigint replaces an int. Numeric columns are equally long, so
      // their scale decides: 1.5 and 2.25 give scale 2.
      if (std::pair(needed.maxlength, needed.scale) > std::pair(widest.maxlength, widest.scale))
        widest = needed;
    }
    // A length of 0 means that no value was found, since every ColumnFor result is longer.
    if (widest.maxlength == 0) widest = ColumnFor{}(nullptr);
  }
  return columns;
}

}  // namespace standin
