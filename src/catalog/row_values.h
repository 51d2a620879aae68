// The forms in which values enter the statements on catalog rows.
#pragma once

#include <string>
#include <string_view>

#include "command/connect_info.h"
#include "host/schema_records.h"

namespace tav {

// A text that is not set is stored as an empty one.
inline std::wstring text_value(const wchar_t* text) { return literal(text_of(text)); }

inline std::wstring_view flag_value(bool on) { return on ? L"'Y'" : L"'N'"; }

inline std::wstring table_name_value(const TavTableRecord& table) { return literal(field_text(table.Name)); }

// The server finds the id when the statement runs, so the same script may still have to create the table.
inline std::wstring table_id_value(const TransactionBlock& block, const TavTableRecord& table) {
  return L"object_id(" + object_literal(text_of(table.Owner), field_text(table.Name), delimiting_of(block)) +
         L')';
}

}  // namespace tav
