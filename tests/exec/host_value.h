// Fetched values, read as a test would write them.
#pragma once

#include <string>
#include <vector>

#include "host/transaction_block.h"
#include "host/values.h"

namespace tav {

// NULL, a number, a text, 2024-02-05 13:04:09.007, or a blob in hexadecimal digits. A value whose indicator
// is set reads as "cut" and the indicator.
std::wstring shown(ZnHostType type, const void* data, int32_t indicator = 0);

// The rows of a SelectList or a ColumnList, for as long as they arrive, whole or not.
std::vector<std::wstring> fetch_all(auto& list) {
  std::vector<std::wstring> rows;
  const auto is_row = [](int32_t code) { return code == rc::ok || code == rc::row_error; };
  while (is_row(list.outcome.code) && is_row(list.fetch().code)) rows.push_back(list.row());
  return rows;
}

}  // namespace tav
