// Between the host's wide text and the narrow text that Open Client is called with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/secret.h"
#include "host/text.h"

namespace tav {

// A limit cuts the result at a whole character. Limits do not count the terminator; buffers include it.
class TavStringConverter {
 public:
  enum class TrailingBlanks : bool { kept, dropped };  // of narrow text, when it is widened

  // Every ANSI code page of Windows, and UTF-8, holds plain ASCII as its own bytes. Of another code page, the
  // converter asks.
  explicit TavStringConverter(UINT code_page = CP_ACP, TrailingBlanks blanks = TrailingBlanks::kept)
      : code_page_(code_page),
        blanks_(blanks),
        ascii_as_is_(code_page == CP_ACP || code_page == CP_UTF8 || keeps_ascii(code_page)) {}

  std::string ToNarrow(std::wstring_view text, size_t max_bytes = no_limit) const;
  std::wstring ToWide(std::string_view text, size_t max_length = no_limit) const;

  // These give the length written, and allocate nothing for a text that fits. Text and buffer must not
  // overlap.
  size_t ToNarrowBuffer(std::span<char> buffer, std::wstring_view text) const;
  size_t ToWideBuffer(std::span<wchar_t> buffer, std::string_view text) const;

  // In one pass: the length written, or nothing when the widened text would not fit, and then the buffer
  // holds nothing of use.
  std::optional<size_t> ToWideIfFits(std::span<wchar_t> buffer, std::string_view text) const;

  // For a password, of which it leaves no other copy.
  NarrowSecret to_narrow_secret(std::wstring_view text) const;

  // For SQL, which may hold a password, and in which no character may turn into a quote.
  NarrowSecret to_narrow_statement(std::wstring_view sql) const;

  // The text without the incomplete character in which a cut may have left it.
  std::string_view whole_characters(std::string_view text) const;

 private:
  NarrowSecret narrow_secret(std::wstring_view text, DWORD flags) const;
  size_t narrow(std::span<char> buffer, std::wstring_view text, DWORD flags = 0) const;
  // Whether the 128 ASCII characters are their own bytes in the code page, both ways.
  static bool keeps_ascii(UINT code_page);
  static bool widen_ascii(std::span<wchar_t> buffer, std::string_view text);
  size_t widen(std::span<wchar_t> buffer, std::string_view text) const;
  size_t widen_in_code_page(std::span<wchar_t> buffer, std::string_view text) const;
  std::string_view trimmed(std::string_view text) const;

  UINT code_page_;
  TrailingBlanks blanks_;
  bool ascii_as_is_;  // plain ASCII may skip the code page
};

// A fetch widens a text of each row through these, so they are here to be inlined.

// Most text is plain ASCII, which is the same bytes in every code page of a connection's statements. This
// goes four characters at a time, and fails at the first that is not ASCII.
inline bool TavStringConverter::widen_ascii(std::span<wchar_t> buffer, std::string_view text) {
  if (text.size() > buffer.size()) return false;
  const char* bytes = text.data();
  wchar_t* wide = buffer.data();
  size_t left = text.size();
  for (; left >= 4; left -= 4, bytes += 4, wide += 4) {
    uint32_t four;
    std::memcpy(&four, bytes, sizeof four);
    if (four & 0x8080'8080) return false;
    const uint32_t pairs[] = {(four & 0xff) | (four << 8 & 0xff'0000),
                              (four >> 16 & 0xff) | (four >> 8 & 0xff'0000)};
    std::memcpy(wide, pairs, sizeof pairs);
  }
  for (; left > 0; --left) {
    if (*bytes & 0x80) return false;
    *wide++ = static_cast<wchar_t>(*bytes++);
  }
  return true;
}

inline std::optional<size_t> TavStringConverter::ToWideIfFits(std::span<wchar_t> buffer,
                                                              std::string_view text) const {
  if (buffer.empty()) return std::nullopt;
  text = trimmed(text);
  // A text that does not fit may fill the buffer to its end without failing, and leaves no room for the
  // terminator.
  const size_t length = text.empty() ? 0 : widen(buffer, text);
  if (length >= buffer.size() || (length == 0 && !text.empty())) return std::nullopt;
  buffer[length] = L'\0';
  return length;
}

inline size_t TavStringConverter::widen(std::span<wchar_t> buffer, std::string_view text) const {
  return ascii_as_is_ && widen_ascii(buffer, text) ? text.size() : widen_in_code_page(buffer, text);
}

inline std::string_view TavStringConverter::trimmed(std::string_view text) const {
  if (blanks_ == TrailingBlanks::dropped) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  }
  return text;
}

}  // namespace tav
