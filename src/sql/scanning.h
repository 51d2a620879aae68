// Finding one's way in SQL text without parsing it.
#pragma once

#include <string_view>

namespace tav {

// A space, a tab or a line break.
bool Sys2_IsBlankChar(wchar_t character);

// The text from its first character that is not a blank.
std::wstring_view Sys2_SkipBlanks(std::wstring_view text);

// What a regular identifier may hold after its first character.
bool is_name_character(wchar_t character);

// The length of the '...', "..." or [...] with which the text begins; npos when it is never closed.
size_t quoted_length(std::wstring_view text);

// The length of the word, quoted text, comment or other character with which a text that is not empty begins.
size_t token_length(std::wstring_view sql);

// Where `keyword` first stands as a word of its own, in any case, outside quotes and comments; or npos.
size_t find_keyword(std::wstring_view sql, std::wstring_view keyword);

// Statements are told apart by their first letters alone, after any blanks.
bool begins_with(std::wstring_view sql, std::wstring_view letters);
bool is_select(std::wstring_view sql);
bool is_procedure_call(std::wstring_view sql);

}  // namespace tav
