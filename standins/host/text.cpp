// Trimming and searching of SQL text.
#include <cwchar>

#include "standins/host/internal.h"

namespace {

bool begins_with(const wchar_t* text, std::wstring_view start) {
  return _wcsnicmp(text, start.data(), start.size()) == 0;
}

}  // namespace

void WINAPI tav::ZnShrTrimBlanks(wchar_t* text, Trim mode) {
  std::wstring_view kept = text;
  while (kept.ends_with(L' ')) kept.remove_suffix(1);
  while (mode == Trim::both_ends && kept.starts_with(L' ')) kept.remove_prefix(1);
  // The view still points into the same buffer, so source and target can overlap. With both_ends,
  // "  ab " moves "ab" to index 0 and ends it at index 2.
  std::wmemmove(text, kept.data(), kept.size());
  text[kept.size()] = L'\0';
}

// Case is ignored, and so is whatever stands between quotes.
const wchar_t* WINAPI tav::ZnShrSqlFind(const wchar_t* sql, const wchar_t* sought) {
  const std::wstring_view wanted = sought;
  wchar_t open_quote = 0;
  for (; sql && *sql; ++sql) {
    if (open_quote) {
      // Only the mark that opened the quote closes it: in 'a"b' the double quote is content. A
      // doubled mark closes and reopens at once.
      if (*sql == open_quote) open_quote = 0;
    } else if (begins_with(sql, wanted)) {
      return sql;
    } else if (*sql == L'\'' || *sql == L'"') {
      open_quote = *sql;
    }
  }
  return nullptr;
}
