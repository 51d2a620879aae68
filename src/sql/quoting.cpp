#include "sql/quoting.h"

#include <algorithm>

#include "host/text.h"
#include "sql/scanning.h"

namespace tav {
namespace {

void append_quoted(auto& out, std::wstring_view text, std::wstring_view quote) {
  out += quote;
  for (size_t at; (at = text.find(quote)) != text.npos; text.remove_prefix(at + 1)) {
    out += text.substr(0, at + 1);
    out += quote;
  }
  out += text;
  out += quote;
}

// The length of the delimited identifier with which the text begins; 0 when it does not begin with one.
size_t delimited_length(std::wstring_view text) {
  if (!text.starts_with(L'"') && !text.starts_with(L'[')) return 0;
  const size_t length = quoted_length(text);
  return length == text.npos || length <= 2 ? 0 : length;
}

}  // namespace

std::wstring literal(std::wstring_view text) {
  std::wstring out;
  append_quoted(out, text, L"'");
  return out;
}

void append_literal(Secret& statement, std::wstring_view text) { append_quoted(statement, text, L"'"); }

std::wstring delimited(std::wstring_view name) {
  std::wstring out;
  append_quoted(out, name, L"\"");
  return out;
}

bool is_regular_identifier(std::wstring_view name) {
  if (name.empty() || !std::ranges::all_of(name, is_name_character)) return false;
  return IsCharAlphaW(name[0]) || name[0] == L'_' || name[0] == L'@' || name[0] == L'#';
}

std::wstring identifier(std::wstring_view name, Delimit delimit, NameFrom from) {
  const bool is_delimited = from == NameFrom::host && !name.empty() && delimited_length(name) == name.size();
  const bool is_one_name = is_regular_identifier(name) || is_delimited;
  return delimit == Delimit::when_needed && is_one_name ? std::wstring{name} : delimited(name);
}

std::wstring qualified(std::wstring_view owner, std::wstring_view name, Delimit delimit, NameFrom from) {
  if (owner.empty()) return identifier(name, delimit, from);
  return identifier(owner, delimit, from) + L'.' + identifier(name, delimit, from);
}

std::wstring dotted_identifier(std::wstring_view name) {
  std::wstring out;
  for (size_t dot; (dot = name.find(L'.', delimited_length(name))) != name.npos;
       name.remove_prefix(dot + 1)) {
    if (dot > 0) out += identifier(name.substr(0, dot));
    out += L'.';
  }
  return out + identifier(name);
}

std::wstring owner_and_name(std::wstring_view owner, std::wstring_view name) {
  std::wstring text;
  if (names_owner(owner)) (text = owner) += L'.';
  return text += name;
}

std::wstring object_literal(std::wstring_view owner, std::wstring_view name, Delimit delimit) {
  if (delimit == Delimit::always) return literal(qualified(owner, name, delimit));
  std::wstring text{owner};
  if (!owner.empty()) text += L'.';
  return literal(text += name);
}

std::wstring Sys2_BinaryToHexLiteral(std::span<const std::byte> bytes) {
  std::wstring text(hex_literal_length(bytes.size()), L'\0');
  copy_hex_literal({text.data(), text.size() + 1}, bytes);
  return text;
}

void copy_hex_literal(std::span<wchar_t> buffer, std::span<const std::byte> bytes) {
  constexpr std::wstring_view digits = L"0123456789abcdef";
  size_t at = copy_text(buffer, L"0x");
  for (const std::byte byte : bytes) {
    if (at + 2 >= buffer.size()) return;
    buffer[at++] = digits[std::to_integer<size_t>(byte) / 16];
    buffer[at++] = digits[std::to_integer<size_t>(byte) % 16];
    buffer[at] = L'\0';
  }
}

}  // namespace tav
