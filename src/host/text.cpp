#include "host/text.h"

#include <windows.h>

namespace tav {

size_t Sys2_StrLenMaxW(const wchar_t* text, size_t max) {
  if (!text) return max;
  size_t length = 0;
  while (length < max && text[length]) ++length;
  return length;
}

std::wstring_view cut(std::wstring_view text, size_t max_length) {
  if (text.size() <= max_length) return text;
  const bool splits_pair = max_length > 0 && IS_SURROGATE_PAIR(text[max_length - 1], text[max_length]);
  return text.substr(0, splits_pair ? max_length - 1 : max_length);
}

std::wstring_view whole_characters(std::wstring_view text) {
  return !text.empty() && IS_HIGH_SURROGATE(text.back()) ? text.substr(0, text.size() - 1) : text;
}

size_t copy_text(std::span<wchar_t> buffer, std::wstring_view text) {
  if (buffer.empty()) return 0;
  text = cut(text, buffer.size() - 1);
  std::char_traits<wchar_t>::move(buffer.data(), text.data(), text.size());
  buffer[text.size()] = L'\0';
  return text.size();
}

bool equals_ignoring_case(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  const int length = static_cast<int>(a.size());
  return a.empty() || CompareStringOrdinal(a.data(), length, b.data(), length, TRUE) == CSTR_EQUAL;
}

bool starts_ignoring_case(std::wstring_view text, std::wstring_view prefix) {
  return equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

size_t find_ignoring_case(std::wstring_view text, std::wstring_view sought) {
  for (size_t at = 0; at + sought.size() <= text.size(); ++at) {
    if (starts_ignoring_case(text.substr(at), sought)) return at;
  }
  return text.npos;
}

std::wstring upper_case(std::wstring text) {
  CharUpperBuffW(text.data(), text.size());
  return text;
}

std::wstring zero_padded(int64_t number, size_t width) {
  const std::wstring digits = std::to_wstring(number);
  return std::wstring(width - std::min(width, digits.size()), L'0') + digits;
}

std::wstring format_text(std::wstring_view format, std::initializer_list<std::wstring_view> arguments) {
  std::wstring text;
  auto argument = arguments.begin();
  for (size_t at = 0; at < format.size(); ++at) {
    const size_t kind = format[at] == L'%' ? format.find_first_not_of(L'l', at + 1) : format.npos;
    if (kind == format.npos || std::wstring_view{L"%sdiu"}.find(format[kind]) == format.npos) {
      text += format[at];
      continue;
    }
    if (format[kind] == L'%') {
      text += L'%';
    } else if (argument != arguments.end()) {
      text += *argument++;
    }
    at = kind;
  }
  return text;
}

}  // namespace tav
