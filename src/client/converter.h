// Between the host's wide text and the narrow text that Open Client is called with.
#pragma once

#include <windows.h>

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

  explicit TavStringConverter(UINT code_page = CP_ACP, TrailingBlanks blanks = TrailingBlanks::kept)
      : code_page_(code_page), blanks_(blanks) {}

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
  size_t widen(std::span<wchar_t> buffer, std::string_view text) const;
  std::string_view trimmed(std::string_view text) const;

  UINT code_page_;
  TrailingBlanks blanks_;
};

}  // namespace tav
