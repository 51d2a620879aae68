#include "schema/output_scan.h"

#include "host/text.h"
#include "sql/scanning.h"

namespace tav {
namespace {

// Takes the next word, quoted text or sign off the text, passing over blanks and comments. Empty at the end.
std::wstring_view take_token(std::wstring_view& text) {
  while (!(text = Sys2_SkipBlanks(text)).empty()) {
    const std::wstring_view token = text.substr(0, token_length(text));
    text.remove_prefix(token.size());
    if (!token.starts_with(L"--") && !token.starts_with(L"/*")) return token;
  }
  return {};
}

// What stands between CREATE PROCEDURE and AS.
std::wstring_view heading_of(std::wstring_view text) {
  for (std::wstring_view previous, token; !(token = take_token(text)).empty(); previous = token) {
    if (previous == L"CREATE" && token.starts_with(L"PROC")) return text.substr(0, find_keyword(text, L"AS"));
  }
  return {};
}

// Takes the rest of a declaration off the text. A comma in parentheses, as in numeric(10,2), does not end it.
bool Sys2_NameFollowedByOutput(std::wstring_view& text) {
  bool is_output = false;
  int depth = 0;
  for (std::wstring_view token; !(token = take_token(text)).empty() && (token != L"," || depth > 0);) {
    if (token == L"(") ++depth;
    if (token == L")") --depth;
    if (token == L"OUT" || token == L"OUTPUT") is_output = true;
  }
  return is_output;
}

}  // namespace

OutputParameters::OutputParameters(std::wstring source) {
  source = upper_case(std::move(source));
  std::wstring_view heading = heading_of(source);
  for (std::wstring_view token; !(token = take_token(heading)).empty();) {
    if (token.starts_with(L'@') && Sys2_NameFollowedByOutput(heading)) names_.emplace(token);
  }
}

bool OutputParameters::contains(std::wstring name) const {
  return names_.contains(upper_case(std::move(name)));
}

}  // namespace tav
