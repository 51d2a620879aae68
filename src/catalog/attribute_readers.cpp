#include "catalog/attribute_readers.h"

#include "catalog/tables.h"
#include "command/object_id.h"
#include "command/query.h"
#include "host/list.h"
#include "host/outcome.h"

namespace tav {
namespace {

using LongText = TextColumn<255>;
using NameText = TextColumn<31>;

bool is_yes(const CharacterColumn& flag) { return flag.value() == 'Y'; }

// The server stores an empty text as one blank.
bool has_text(const LongText& text) { return !text.narrow().empty() && text.narrow() != " "; }
bool has_name(const NameText& name) { return !name.is_null() && !name.narrow().starts_with(' '); }

// The seven items of a font, from `first` on.
struct FontItems {
  CS_INT first;
  IntColumn height{first}, weight{first + 1};
  CharacterColumn italic{first + 2}, underline{first + 3};
  SmallIntColumn character_set{first + 4}, pitch_and_family{first + 5};
  TextColumn<LF_FACESIZE + 1> face{first + 6};

  void add_to(Query::Columns& columns) {
    columns.insert(columns.end(), {height, weight, italic, underline, character_set, pitch_and_family, face});
  }

  LOGFONTW merged_into(LOGFONTW font) const {
    font.lfHeight = height.value();
    font.lfWeight = weight.value();
    font.lfItalic = is_yes(italic);
    font.lfUnderline = is_yes(underline);
    font.lfCharSet = static_cast<BYTE>(character_set.value());
    font.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family.value());
    face.wide_into(font.lfFaceName);
    return font;
  }
};

struct TableItems {
  FontItems data_font{1}, heading_font{8}, label_font{15};
  LongText comment{22};

  Query::Columns all() {
    Query::Columns columns;
    for (FontItems* font : {&data_font, &heading_font, &label_font}) font->add_to(columns);
    columns.push_back(comment);
    return columns;
  }

  void merge_into(TavTableRecord& table, ZnPool* pool) const {
    table.DataFont = data_font.merged_into(table.DataFont);
    table.HeadingFont = heading_font.merged_into(table.HeadingFont);
    table.LabelFont = label_font.merged_into(table.LabelFont);
    if (!comment.narrow().empty()) table.Comment = pool_text(pool, comment.wide());
  }
};

struct ColumnItems {
  LongText label{1}, heading{3}, comment{12}, initial_value{13};
  NameText mask{6}, validation_rule{10}, edit_style{14};
  SmallIntColumn label_position{2}, heading_position{4}, justify{5}, letter_case{7}, height{8}, width{9};
  CharacterColumn bitmap{11};

  Query::Columns all() {
    return {label,  label_position, heading,         heading_position, justify, mask,          letter_case,
            height, width,          validation_rule, bitmap,           comment, initial_value, edit_style};
  }

  void merge_into(TavColumnRecord& column, ZnPool* pool) const {
    if (has_text(label)) column.Label = pool_text(pool, label.wide());
    if (has_text(heading)) column.Heading = pool_text(pool, heading.wide());
    if (has_text(initial_value)) column.InitialValue = pool_text(pool, initial_value.wide());
    if (!comment.narrow().empty()) column.Comment = pool_text(pool, comment.wide());
    if (has_name(mask)) column.Mask = pool_text(pool, mask.wide());
    if (has_name(validation_rule)) column.ValidationRule = pool_text(pool, validation_rule.wide());
    if (has_name(edit_style)) column.EditStyle = pool_text(pool, edit_style.wide());

    if (!label_position.is_null()) column.LabelPos = label_position.value();
    if (!heading_position.is_null()) column.HeadingPos = heading_position.value();
    if (!justify.is_null()) column.Justify = justify.value();
    if (!letter_case.is_null()) column.Case = letter_case.value();
    if (!height.is_null()) column.Height = height.value();
    if (!width.is_null()) column.Width = width.value();
    if (is_yes(bitmap)) column.Bitmap = true;
  }
};

template <class Items>
void merge_row(TransactionBlock& block, const std::wstring& select, auto& record) {
  Items items;
  const QueryOutcome outcome = Query::language(block, select).read_last_row(items.all());
  if (outcome.succeeded && outcome.rows > 0) items.merge_into(record, block.Pool);
}

// The copy points to the host's own texts, so it enters the list only when nothing can fail any more.
ZnList* list_of_copy(ZnPool* pool, TavColumnRecord copy) {
  HostList<TavColumnRecord> list{pool};
  TavColumnRecord& element = list.append();
  copy.Name = pool_text(pool, copy.Name);
  element = copy;
  return list.release();
}

}  // namespace

bool may_have_attributes(const TransactionBlock& block, std::wstring_view table) {
  return !block.CatalogUnavailable && !is_temporary(table);
}

void Sys2_ReadTableExtAttrs(TransactionBlock& block, TavTableRecord& table) {
  const std::wstring select = format_text(L"select %s from %s where znt_tid = %lu",
                                          {column_names(zncattbl, L"znd_fhgt", L"znt_cmnt"),
                                           catalog_name(block, zncattbl), id_text(table.ObjectId)});
  merge_row<TableItems>(block, select, table);
}

void Sys2_ReadColumnExtAttrs(TransactionBlock& block, int32_t table_id, TavColumnRecord& column) {
  const std::wstring items =
      column_names(zncatcol, L"znc_labl", L"znc_bmap") + L", znc_cmnt, znc_init, znc_edit";
  const std::wstring condition = block.ExtendedMode ? L"znc_cnam = " + literal(text_of(column.Name))
                                                    : L"znc_cid = " + id_text(column.ColId);
  const std::wstring select =
      format_text(L"select %s from %s where znc_tid = %lu and %s",
                  {items, catalog_name(block, zncatcol), id_text(table_id), condition});
  merge_row<ColumnItems>(block, select, column);
}

void Sys2_GetColumnExtAttrs(TransactionBlock& block) {
  const auto* column = block.Arg2.as<const TavColumnRecord>();
  if (!require(block, column && column->Name, L"a column with a name")) return;
  const std::wstring_view table = cut(text_of(block.SqlText), max_name_length);

  TavColumnRecord copy = *column;
  copy.ColId = 0;
  copy_text(copy.TableName, table);
  if (!table.empty()) {
    const int32_t table_id = find_object_id(block, text_of(block.OwnerName), table);
    if (table_id == 0 || !succeeded(block)) return;
    copy.ColId = find_column_id(block, table_id, copy.Name);
    if (copy.ColId == 0 || !succeeded(block)) return;
    if (may_have_attributes(block, table)) Sys2_ReadColumnExtAttrs(block, table_id, copy);
  }
  if (succeeded(block)) block.Result = list_of_copy(block.Pool, copy);
}

void read_table_attributes(TransactionBlock& block) {
  auto* table = block.Arg2.as<TavTableRecord>();
  if (!block.ExtendedMode || !require(block, table, L"a table")) return;

  if (table->ObjectId == 0)
    table->ObjectId = find_object_id(block, text_of(block.OwnerName), field_text(table->Name));
  if (!succeeded(block)) return;
  Sys2_ReadTableExtAttrs(block, *table);
  if (!succeeded(block)) return;

  // A column that fails does not keep the others from being read.
  for (TavColumnRecord& column : Elements<TavColumnRecord>{table->Columns})
    Sys2_ReadColumnExtAttrs(block, table->ObjectId, column);
}

}  // namespace tav
