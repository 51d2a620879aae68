// A key as one row holds it: the number of its parts, and sixteen columns for them.
#pragma once

#include <algorithm>
#include <deque>
#include <ranges>

#include "command/query.h"
#include "schema/name_column.h"

namespace tav {

template <class Part>
class KeyParts {
 public:
  // The arguments are those that a Part takes after its place.
  KeyParts(CS_INT count_item, CS_INT first_item, auto... arguments) : count_(count_item) {
    for (CS_INT part = 0; part < places; ++part) parts_.emplace_back(first_item + part, arguments...);
  }

  // The row's other columns together with these.
  Query::Columns with(Query::Columns columns) {
    columns.push_back(count_);
    columns.insert(columns.end(), parts_.begin(), parts_.end());
    return columns;
  }

  auto used() const { return parts_ | std::views::take(std::max<CS_INT>(count_.value(), 0)); }

 private:
  static constexpr CS_INT places = 16;

  IntColumn count_;
  std::deque<Part> parts_;
};

// The key in a row of the product's index procedure.
inline KeyParts<NameColumn> index_key_parts(const TransactionBlock& block) {
  return {2, 3, name_size(block)};
}

}  // namespace tav
