#include "catalog/table_row.h"

#include <algorithm>
#include <array>

#include "catalog/row_values.h"
#include "catalog/tables.h"

namespace tav {
namespace {

constexpr std::wstring_view default_face = L"Tahoma";

struct Font : LOGFONTW {
  std::wstring prefix;             // of its seven columns
  std::wstring_view after_weight;  // in an update

  uint32_t weight() const { return static_cast<uint32_t>(lfWeight); }
  std::wstring_view face() const { return field_text(lfFaceName); }
};

std::array<Font, 3> fonts_of(const TavTableRecord& table) {
  return {{{table.DataFont, L"znd_", L", "},
           {table.HeadingFont, L"znh_", L" , "},
           {table.LabelFont, L"znl_", L" , "}}};
}

void add_values(Statement& insert, const Font& font) {
  insert << L" " << font.lfHeight << L",  " << font.weight() << L",  " << flag_value(font.lfItalic) << L",  "
         << flag_value(font.lfUnderline) << L",  " << font.lfCharSet << L",  " << font.lfPitchAndFamily
         << L", " << break_point;
  insert << L" " << literal(font.face().empty() ? default_face : font.face()) << L", " << break_point;
}

void add_assignments(Statement& update, const Font& font) {
  update << font.prefix << L"fhgt = " << font.lfHeight << L", ";
  update << font.prefix << L"fwgt = " << font.weight() << font.after_weight;
  update << font.prefix << L"fitl = " << flag_value(font.lfItalic) << L", ";
  update << font.prefix << L"funl = " << flag_value(font.lfUnderline) << L", " << break_point;
  update << font.prefix << L"fchr = " << font.lfCharSet << L", ";
  update << font.prefix << L"fptc = " << font.lfPitchAndFamily << L", ";
  update << font.prefix << L"ffce = " << literal(font.face()) << L", " << break_point;
}

}  // namespace

Statement Sys2_InsertTableExtAttrs(const TransactionBlock& block, const TavTableRecord& table) {
  const auto fonts = fonts_of(table);
  Statement insert;
  insert << L"insert into " << catalog_name(block, zncattbl) << L" " << break_point;
  insert << L" (" << column_names(zncattbl, L"znt_tnam", L"znt_ownr") << L", " << break_point;
  for (const Font& font : fonts)
    insert << column_names(zncattbl, font.prefix + L"fhgt", font.prefix + L"ffce") << L", " << break_point;
  insert << L"znt_cmnt)   " << break_point;

  insert << L"values  ( " << table_name_value(table) << L", " << break_point;
  insert << table_id_value(block, table) << L", " << break_point;
  insert << L" " << text_value(table.Owner) << L", " << break_point;
  for (const Font& font : fonts) add_values(insert, font);
  insert << text_value(table.Comment) << L")";
  return insert;
}

Statement Sys2_UpdateTableExtAttrs(const TransactionBlock& block, const TavTableRecord& table) {
  const auto fonts = fonts_of(table);
  Statement update;
  update << L"update " << catalog_name(block, zncattbl) << L" set " << break_point;
  if (std::ranges::any_of(fonts, &Font::weight)) {
    for (const Font& font : fonts) add_assignments(update, font);
  }
  update << L"znt_cmnt = " << text_value(table.Comment) << break_point;
  update << L" where znt_tid = " << table_id_value(block, table) << L" ";
  return update;
}

}  // namespace tav
