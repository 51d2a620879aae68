// Wide text as it comes from the host and goes back into its fixed buffers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tav {

constexpr size_t no_limit = std::wstring_view::npos;

// A text of the host, for which null means empty.
inline std::wstring_view text_of(const wchar_t* text) { return text ? text : L""; }

// The length of the text, or `max` when it is null or has no terminator that early.
size_t Sys2_StrLenMaxW(const wchar_t* text, size_t max);

// The text in a fixed field, which the host may have filled to the brim.
inline std::wstring_view field_text(std::span<const wchar_t> field) {
  return {field.data(), Sys2_StrLenMaxW(field.data(), field.size())};
}

// At most `max_length` units of the text, without splitting a surrogate pair.
std::wstring_view cut(std::wstring_view text, size_t max_length);

// The text without the half of a surrogate pair in which a cut may have left it.
std::wstring_view whole_characters(std::wstring_view text);

// Copies as much as fits, with a terminator, and gives the length copied.
size_t copy_text(std::span<wchar_t> buffer, std::wstring_view text);

bool equals_ignoring_case(std::wstring_view a, std::wstring_view b);
bool starts_ignoring_case(std::wstring_view text, std::wstring_view prefix);
size_t find_ignoring_case(std::wstring_view text, std::wstring_view sought);

std::wstring upper_case(std::wstring text);

// The number with zeros in front, to at least `width` characters.
std::wstring zero_padded(int64_t number, size_t width);

// Puts the arguments in place of the %s, %d, %u, %ld... of a message text. Such texts are not the driver's
// to trust, so a placeholder without an argument comes out empty.
std::wstring format_text(std::wstring_view format, std::initializer_list<std::wstring_view> arguments);

}  // namespace tav
