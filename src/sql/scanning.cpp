#include "sql/scanning.h"

#include <windows.h>

#include <algorithm>

#include "host/text.h"

namespace tav {

bool Sys2_IsBlankChar(wchar_t character) {
  return character == L' ' || character == L'\t' || character == L'\r' || character == L'\n';
}

std::wstring_view Sys2_SkipBlanks(std::wstring_view text) {
  return {std::ranges::find_if_not(text, Sys2_IsBlankChar), text.end()};
}

bool is_name_character(wchar_t character) {
  return IsCharAlphaNumericW(character) ||
         std::wstring_view{L"_@#$"}.find(character) != std::wstring_view::npos;
}

size_t quoted_length(std::wstring_view text) {
  const wchar_t closer = text[0] == L'[' ? L']' : text[0];
  for (size_t at = 1; (at = text.find(closer, at)) != text.npos; at += 2) {
    const bool is_doubled = closer != L']' && text.substr(at + 1).starts_with(closer);
    if (!is_doubled) return at + 1;
  }
  return text.npos;
}

size_t token_length(std::wstring_view sql) {
  if (sql[0] == L'\'' || sql[0] == L'"' || sql[0] == L'[') return std::min(quoted_length(sql), sql.size());
  if (sql.starts_with(L"--")) return std::min(sql.find(L'\n'), sql.size());
  if (sql.starts_with(L"/*")) return std::min(sql.find(L"*/", 2), sql.size() - 2) + 2;
  const auto word = static_cast<size_t>(std::ranges::find_if_not(sql, is_name_character) - sql.begin());
  return std::max<size_t>(word, 1);
}

size_t find_keyword(std::wstring_view sql, std::wstring_view keyword) {
  for (size_t at = 0, length; at < sql.size(); at += length) {
    length = token_length(sql.substr(at));
    if (equals_ignoring_case(sql.substr(at, length), keyword)) return at;
  }
  return sql.npos;
}

bool begins_with(std::wstring_view sql, std::wstring_view letters) {
  return starts_ignoring_case(Sys2_SkipBlanks(sql), letters);
}

bool is_select(std::wstring_view sql) { return begins_with(sql, L"select"); }

bool is_procedure_call(std::wstring_view sql) {
  return begins_with(sql, L"exec ") || begins_with(sql, L"execute");
}

}  // namespace tav
