#include "client/converter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace tav {
namespace {

int length_of(const auto& range) { return static_cast<int>(std::size(range)); }

// The characters that end a literal or a delimited name.
ptrdiff_t count_quotes(const auto& text) {
  return std::ranges::count_if(
      text, [](auto character) { return character == '\'' || character == '"' || character == ']'; });
}

// Like widening, this goes four characters at a time, and fails at the first that is not ASCII. With an empty
// buffer it only measures.
bool narrow_ascii(std::span<char> buffer, std::wstring_view text) {
  if (!buffer.empty() && text.size() > buffer.size()) return false;
  const wchar_t* wide = text.data();
  char* bytes = buffer.empty() ? nullptr : buffer.data();
  size_t left = text.size();
  for (; left >= 4; left -= 4, wide += 4) {
    uint32_t pairs[2];
    std::memcpy(pairs, wide, sizeof pairs);
    if ((pairs[0] | pairs[1]) & 0xff80'ff80) return false;
    if (!bytes) continue;
    const uint32_t four = (pairs[0] & 0xff) | (pairs[0] >> 8 & 0xff00) | (pairs[1] & 0xff) << 16 |
                          (pairs[1] << 8 & 0xff00'0000);
    std::memcpy(bytes, &four, sizeof four);
    bytes += 4;
  }
  for (; left > 0; --left) {
    if (*wide >= 0x80) return false;
    if (bytes) *bytes++ = static_cast<char>(*wide);
    ++wide;
  }
  return true;
}

size_t whole_utf8_length(std::string_view text) {
  for (size_t tail = 1; tail <= std::min<size_t>(text.size(), 3); ++tail) {
    const auto byte = static_cast<unsigned char>(text[text.size() - tail]);
    if ((byte & 0xc0) == 0x80) continue;
    const size_t needed = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
    return needed > tail ? text.size() - tail : text.size();
  }
  return text.size();
}

// A trail byte may look like a lead byte, so the last byte is a lead only when an odd number of such bytes
// end the text.
size_t whole_double_byte_length(std::string_view text, UINT code_page) {
  size_t start = text.size();
  while (start > 0 && IsDBCSLeadByteEx(code_page, static_cast<BYTE>(text[start - 1]))) --start;
  return text.size() - (text.size() - start) % 2;
}

}  // namespace

std::string TavStringConverter::ToNarrow(std::wstring_view text, size_t max_bytes) const {
  std::string bytes(narrow({}, text), '\0');
  narrow(bytes, text);
  if (bytes.size() > max_bytes) bytes.resize(whole_characters({bytes.data(), max_bytes}).size());
  return bytes;
}

std::wstring TavStringConverter::ToWide(std::string_view text, size_t max_length) const {
  text = trimmed(text);
  std::wstring wide(text.size(), L'\0');  // no byte gives more than one unit
  wide.resize(widen(wide, text));
  wide.resize(cut(wide, max_length).size());
  return wide;
}

size_t TavStringConverter::ToNarrowBuffer(std::span<char> buffer, std::wstring_view text) const {
  if (buffer.empty()) return 0;
  const std::span room = buffer.first(buffer.size() - 1);
  size_t length = room.empty() ? 0 : narrow(room, text);
  if (length == 0) length = ToNarrow(text, room.size()).copy(room.data(), room.size());
  buffer[length] = '\0';
  return length;
}

size_t TavStringConverter::ToWideBuffer(std::span<wchar_t> buffer, std::string_view text) const {
  if (const std::optional<size_t> length = ToWideIfFits(buffer, text)) return *length;
  return copy_text(buffer, ToWide(text));
}

NarrowSecret TavStringConverter::to_narrow_secret(std::wstring_view text) const {
  return narrow_secret(text, 0);
}

// For a character that a code page lacks, Windows picks one that looks alike, and for some that is a quote.
// It would end the literal or the name that the character stands in.
NarrowSecret TavStringConverter::to_narrow_statement(std::wstring_view sql) const {
  NarrowSecret bytes = narrow_secret(sql, 0);
  if (count_quotes(bytes.view()) == count_quotes(sql)) return bytes;
  return narrow_secret(sql, WC_NO_BEST_FIT_CHARS);
}

std::string_view TavStringConverter::whole_characters(std::string_view text) const {
  const bool is_utf8 = (code_page_ == CP_ACP ? GetACP() : code_page_) == CP_UTF8;
  return text.substr(0, is_utf8 ? whole_utf8_length(text) : whole_double_byte_length(text, code_page_));
}

NarrowSecret TavStringConverter::narrow_secret(std::wstring_view text, DWORD flags) const {
  auto bytes = NarrowSecret::with_room(narrow({}, text, flags));
  narrow(bytes.buffer(), text, flags);
  return bytes;
}

// With an empty buffer it only measures; with one that is too small it gives 0.
size_t TavStringConverter::narrow(std::span<char> buffer, std::wstring_view text, DWORD flags) const {
  if (text.empty()) return 0;
  if (ascii_as_is_ && narrow_ascii(buffer, text)) return text.size();
  return static_cast<size_t>(WideCharToMultiByte(code_page_, flags, text.data(), length_of(text),
                                                 buffer.data(), length_of(buffer), nullptr, nullptr));
}

// The credentials go in a code page of the host's choosing, which may be EBCDIC, or UTF-7. One that Windows
// does not know keeps nothing.
bool TavStringConverter::keeps_ascii(UINT code_page) {
  constexpr int count = 128;
  char ascii[count];
  wchar_t wide_ascii[count];
  for (int character = 0; character < count; ++character) {
    ascii[character] = static_cast<char>(character);
    wide_ascii[character] = static_cast<wchar_t>(character);
  }
  char narrowed[2 * count];
  wchar_t widened[2 * count];
  return WideCharToMultiByte(code_page, 0, wide_ascii, count, narrowed, length_of(narrowed), nullptr,
                             nullptr) == count &&
         std::memcmp(narrowed, ascii, count) == 0 &&
         MultiByteToWideChar(code_page, 0, ascii, count, widened, length_of(widened)) == count &&
         std::wmemcmp(widened, wide_ascii, count) == 0;
}

size_t TavStringConverter::widen_in_code_page(std::span<wchar_t> buffer, std::string_view text) const {
  return static_cast<size_t>(
      MultiByteToWideChar(code_page_, 0, text.data(), length_of(text), buffer.data(), length_of(buffer)));
}

}  // namespace tav
