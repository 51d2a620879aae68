/*
 * Runs one statement and prints its result sets one after another, or else the number of rows
 * affected. For each set, a SelectList puts its variables into the connection's block, the driver
 * fills them at each fetch, and their text is printed before the next fetch. The block only
 * borrows the statement's text and the variables, so guard objects take the pointers out again,
 * also when a request throws.
 */
#include "standins/console/statements.h"

#include <utility>
#include <vector>

#include "standins/console/terminal.h"
#include "standins/console/unattended.h"
#include "standins/console/values.h"

namespace standin {
namespace {

using namespace tav;

// The variables of one result set. Their buffers are the pool's, because the driver may exchange them.
class SelectList {
 public:
  SelectList(Connection& connection, size_t count)
      : connection_(connection), columns_(count), indicators_(count) {
    connection.block.SelectColumns = columns_.data();
    connection.block.SelectColumnCount = std::ssize(columns_);
  }
  SelectList(const SelectList&) = delete;
  ~SelectList() {
    // If bind throws halfway, the columns that it did not reach have no buffer to free.
    for (const TavSelectColumn& column : columns_) {
      if (column.Data) ZnShrPoolFree(connection_.block.Pool, column.Data);
    }
    connection_.block.SelectColumns = nullptr;
    connection_.block.SelectColumnCount = 0;
  }

  void bind() {
    connection_.demand(DBI_GET_SELECT_INFO);
    for (size_t i = 0; i < columns_.size(); ++i) {
      // The length is read only after this call, as the choice of a variable may change it.
      choose_variable(columns_[i]);
      columns_[i].Data = connection_.zeroed(columns_[i].Length);
      columns_[i].Indicator = &indicators_[i];
    }
    connection_.demand(DBI_BIND_SELECT_BUFFER);
  }

  std::wstring row_text() const {
    std::wstring text;
    for (const TavSelectColumn& column : columns_) text += value_text(column) + L'\t';
    // This drops the last tab. It needs at least one column, which the loop in run_statement
    // ensures by ending at a count of 0.
    text.pop_back();
    return text;
  }

 private:
  Connection& connection_;
  std::vector<TavSelectColumn> columns_;
  std::vector<int32_t> indicators_;
};

// The host closes each statement before it sends the next, however it ended.
struct StatementCloser {
  Connection& connection;
  ~StatementCloser() {
    connection.request(DBI_CANCEL);
    connection.block.SqlText = nullptr;
  }
};

void remark_count(int32_t rows, const wchar_t* suffix) {
  remark(L'(' + std::to_wstring(rows) + (rows == 1 ? L" row" : L" rows") + suffix + L')');
}

void print_result_set(Connection& connection, size_t column_count) {
  SelectList list{connection, column_count};
  list.bind();
  int32_t rows = 0;
  for (; connection.advance(DBI_RT_FETCH_NEXT, rc::not_found); ++rows) print(list.row_text());
  remark_count(rows, L"");
}

}  // namespace

void run_statement(Connection& connection, std::wstring sql) {
  const Unattended unattended{connection.driver(), connection.block};
  // Declared after unattended, the closer is destroyed first, so its cancel request is still made
  // unattended.
  const StatementCloser closer{connection};
  connection.block.SqlText = sql.data();
  connection.demand(DBI_EXECUTE_IMMEDIATE);

  // A return status is still there when the driver has said that no result set follows.
  bool had_results = false;
  while (const int32_t column_count = connection.demand(DBI_RESULT_COLUMN_COUNT).number()) {
    if (std::exchange(had_results, true)) print(L"");
    print_result_set(connection, column_count);
    // The answer can be ignored, because the next column count decides whether the loop goes on.
    // Failures other than the end still throw.
    connection.advance(DBI_NEXT_RESULT_SET, rc::no_more_results);
  }
  const int32_t affected = connection.demand(DBI_ROWS_AFFECTED).number();
  // After result sets, their own counts have been printed already. A negative number prints
  // nothing.
  if (!had_results && affected >= 0) remark_count(affected, L" affected");
}

}  // namespace standin
