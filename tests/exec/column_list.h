// The host's side of a design-time fetch, for the result that is pending.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/exec/host_value.h"
#include "tests/support/fixture.h"

namespace tav {

// The records and their buffers stay in the block's ColumnList.
class ColumnList {
 public:
  using Adjust = std::function<void(std::vector<TavColumnRecord*>& columns)>;

  // Describes the columns, lets `adjust` change them, gives each a pool buffer of just its Length and binds
  // them. It stops at a request that fails.
  explicit ColumnList(TestTransaction& transaction, const Adjust& adjust = {});

  Outcome fetch() { return outcome = transaction_.request(DBI_FETCH_NEXT); }

  // The values that were fetched last, as shown() gives them, with | between them.
  std::wstring row() const;

  std::vector<std::wstring> rows() { return fetch_all(*this); }

  std::vector<TavColumnRecord*> columns;
  Outcome outcome;  // of the latest request

 private:
  TestTransaction& transaction_;
};

}  // namespace tav
