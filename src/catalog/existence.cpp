#include "catalog/existence.h"

#include "catalog/row_values.h"
#include "catalog/tables.h"
#include "command/object_id.h"
#include "command/query.h"
#include "host/outcome.h"

namespace tav {
namespace {

// The host may have left a result in the block when it ran the statement before; a check clears it.
bool Sys2_QueryReturnsRows(TransactionBlock& block, std::wstring select) {
  const KeepFirstFailure earlier{block};
  IntColumn id{1};
  return Query::language(block, std::move(select))
             .on_command([&] { block.Result = 0; })
             .status(Status::discard)
             .read_last_row({id})
             .rows > 0;
}

}  // namespace

bool Sys2_TableExtAttrsExist(TransactionBlock& block, const TavTableRecord& table) {
  return Sys2_QueryReturnsRows(block,
                               format_text(L"select znt_tid from %s where znt_tid = %s ",
                                           {catalog_name(block, zncattbl), table_id_value(block, table)}));
}

bool Sys2_ColumnExtAttrsExist(TransactionBlock& block, const TavTableRecord& table,
                              const TavColumnRecord& column) {
  return Sys2_QueryReturnsRows(
      block,
      format_text(L"select znc_tid from %s where znc_tid = %s  and  znc_cid = %u",
                  {catalog_name(block, zncatcol), table_id_value(block, table), id_text(column.Position)}));
}

}  // namespace tav
