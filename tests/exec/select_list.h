// The host's side of a run-time fetch, for the result that is pending:
//
//   EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1|apples", L"2|NULL"));
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/exec/host_value.h"
#include "tests/support/fixture.h"

namespace tav {

class SelectList {
 public:
  using Adjust = std::function<void(std::vector<TavSelectColumn>& columns)>;

  // Counts and describes the columns, lets `adjust` change them, gives each a pool buffer of just its Length
  // and binds them. It stops at a request that fails.
  explicit SelectList(TestTransaction& transaction, const Adjust& adjust = {});
  SelectList(const SelectList&) = delete;
  ~SelectList();

  Outcome fetch(Request code = DBI_RT_FETCH_NEXT) { return outcome = transaction_.request(code); }

  // The values that were fetched last, as shown() gives them, with | between them.
  std::wstring row() const;

  std::vector<std::wstring> rows() { return fetch_all(*this); }

  std::vector<TavSelectColumn> columns;
  Outcome outcome;  // of the latest request

 private:
  TestTransaction& transaction_;
  std::vector<int32_t> indicators_;
};

}  // namespace tav
