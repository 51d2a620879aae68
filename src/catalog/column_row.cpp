#include "catalog/column_row.h"

#include "catalog/row_values.h"
#include "catalog/tables.h"

namespace tav {
namespace {

void add_column_list(Statement& insert) {
  constexpr size_t names_per_segment = 4;
  insert << L"(";
  for (size_t i = 0; i < zncatcol.columns.size(); ++i) {
    insert << zncatcol.columns[i].name << (i + 1 < zncatcol.columns.size() ? L", " : L") ");
    if ((i + 1) % names_per_segment == 0) insert << break_point;
  }
}

std::wstring set(std::wstring_view name, const wchar_t* text) {
  return format_text(L"%s = %s, ", {name, text_value(text)});
}

std::wstring set(std::wstring_view name, int32_t number) {
  return format_text(L"%s = %d , ", {name, std::to_wstring(number)});
}

}  // namespace

Statement Sys2_InsertColumnExtAttrs(const TransactionBlock& block, const TavTableRecord& table,
                                    const TavColumnRecord& column) {
  Statement insert;
  insert << L"insert into " << catalog_name(block, zncatcol) << L" " << break_point;
  add_column_list(insert);
  insert << L" values  ( " << table_name_value(table) << L", " << break_point;
  insert << L" " << table_id_value(block, table) << L", " << break_point;
  insert << L" " << text_value(table.Owner) << L",  " << text_value(column.Name) << L", " << column.Position
         << L", " << break_point;
  insert << L" " << text_value(column.Label) << L", " << column.LabelPos << L" ," << break_point;
  insert << L" " << text_value(column.Heading) << L", " << column.HeadingPos << L", " << break_point;
  insert << column.Justify << L" , " << text_value(column.Mask) << L", " << break_point;
  insert << column.Case << L" , " << column.Height << L" , " << column.Width << L" , " << break_point;
  insert << L" " << text_value(column.ValidationRule) << L", " << flag_value(column.Bitmap) << L", "
         << break_point;
  insert << L" " << text_value(column.InitialValue) << L", " << break_point;
  insert << L" " << text_value(column.Comment) << L", " << break_point;
  insert << L" " << text_value(column.EditStyle) << L", '') ";
  return insert;
}

Statement Sys2_UpdateColumnExtAttrs(const TransactionBlock& block, const TavTableRecord& table,
                                    const TavColumnRecord& column) {
  Statement update;
  update << L"update " << catalog_name(block, zncatcol) << L"  set ";
  update << set(L"znc_cnam", column.Name) << set(L"znc_labl", column.Label) << break_point;
  update << set(L"znc_lpos", column.LabelPos) << set(L"znc_hdr", column.Heading)
         << set(L"znc_hpos", column.HeadingPos) << break_point;
  update << set(L"znc_jtfy", column.Justify) << set(L"znc_mask", column.Mask) << set(L"znc_case", column.Case)
         << break_point;
  update << set(L"znc_hght", column.Height) << set(L"znc_wdth", column.Width)
         << set(L"znc_ptrn", column.ValidationRule) << break_point;
  update << L"znc_bmap = " << flag_value(column.Bitmap) << L", " << set(L"znc_init", column.InitialValue)
         << break_point;
  update << set(L"znc_cmnt", column.Comment) << break_point;
  update << L"znc_edit = " << text_value(column.EditStyle) << L" " << break_point;
  update << L"where znc_tid = " << table_id_value(block, table) << L"  and znc_cid = " << column.Position;
  return update;
}

}  // namespace tav
