#include "catalog/edit_styles.h"

#include <utility>

#include "catalog/row_values.h"
#include "catalog/tables.h"
#include "command/non_select.h"
#include "host/catalog_attr.h"
#include "host/list.h"
#include "host/outcome.h"
#include "sql/script.h"

namespace tav {
namespace {

constexpr int32_t lines_of_a_style_save = 30;

Statement Sys2_InsertEditRow(const TransactionBlock& block, const TavCatalogAttr& row) {
  Statement insert;
  insert << L"insert into " << catalog_name(block, zncatedt) << L" values(" << text_value(row.Name) << L", "
         << text_value(row.Text) << L", " << row.Type << L", " << row.Counter << L", " << row.Sequence
         << L", " << row.Flag << L", " << text_value(row.Extra) << L" )";
  return insert;
}

// The counter in the conditions of these two spares a row that someone else has changed since it was read.
Statement Sys2_UpdateEditRow(const TransactionBlock& block, const TavCatalogAttr& row,
                             const TavCatalogAttr& stored) {
  Statement update;
  update << L"update " << catalog_name(block, zncatedt) << L" set zne_edit = " << text_value(row.Text)
         << L", zne_type =  " << row.Type << L" , zne_cntr = " << row.Counter << L" , zne_flag = " << row.Flag
         << L" , zne_work = " << text_value(row.Extra);
  update << L" where zne_name = " << text_value(stored.Name) << L" and  zne_cntr =  " << stored.Counter
         << L"  and  zne_seqn =  " << stored.Sequence << L" ";
  return update;
}

Statement Sys2_DeleteEditRow(const TransactionBlock& block, const TavCatalogAttr& stored) {
  Statement statement;
  statement << L"delete from " << catalog_name(block, zncatedt) << L" where zne_name = "
            << text_value(stored.Name) << L" and  zne_cntr = " << stored.Counter << L"  and zne_seqn = "
            << stored.Sequence << L" ";
  return statement;
}

// A walk over the stored rows of a style, in the order of their lines. Once it has run out, it stays so.
// Without a collection, as on a block that was never connected, no style has stored rows.
class StoredRows {
 public:
  explicit StoredRows(ZnKeyedTable* styles) : styles_(styles) {}

  const TavCatalogAttr* current() const { return static_cast<const TavCatalogAttr*>(current_); }

  bool advance(const wchar_t* name) {
    if (!std::exchange(started_, true)) {
      current_ = styles_ ? ZnShrTableFind(styles_, name) : nullptr;
    } else if (current_) {
      current_ = ZnShrTableFindNext(styles_, name);
    }
    return current_ != nullptr;
  }

 private:
  ZnKeyedTable* styles_;
  const void* current_ = nullptr;
  bool started_ = false;
};

bool takes_next_stored_row(const TavCatalogAttr& row) { return row.Counter == 0; }

bool require_complete(TransactionBlock& block, const Elements<TavCatalogAttr>& rows) {
  for (const TavCatalogAttr& row : rows) {
    if (!require(block, row.Name, L"the edit style's name")) return false;
  }
  return true;
}

}  // namespace

void Sys2_SaveEditStyle(TransactionBlock& block) {
  const Elements<TavCatalogAttr> rows{block.Arg2.as<ZnList>()};
  if (!require_complete(block, rows)) return;

  Script script{block, lines_of_a_style_save};
  if (!script.is_open()) return;
  // Each row's statement empties the buffer and stays on the host's line, with no break and no end mark.
  const auto hand_over = [&](const Statement& statement) {
    script.rewind();
    script.hand_over(statement, Script::EndMark::omitted);
  };
  // Each search for a stored row, and each new row, begins with an empty text.
  StoredRows stored{block.StoredEditStyles};
  for (TavCatalogAttr& row : rows) {
    script.end_text_at_start();
    if (takes_next_stored_row(row)) stored.advance(row.Name);
    if (stored.current()) {
      row.Counter = stored.current()->Counter + 1;
      hand_over(Sys2_UpdateEditRow(block, row, *stored.current()));
    } else {
      hand_over(Sys2_InsertEditRow(block, row));
    }
  }
  while (stored.current()) {
    script.end_text_at_start();
    if (stored.advance(stored.current()->Name)) hand_over(Sys2_DeleteEditRow(block, *stored.current()));
  }
}

void Sys2_DeleteEditStyle(TransactionBlock& block) {
  if (!require(block, block.SqlText, L"the edit style's name")) return;
  Sys2_NonSelEx(block, L"delete from " + catalog_name(block, zncatedt) + L" where zne_name = " +
                           literal(block.SqlText));
}

}  // namespace tav
