// The three standard streams, a line at a time. A file or a pipe carries UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// To standard output, which gets nothing but what was asked for.
void print(std::wstring_view line);

// To standard error: counts, messages and failures.
void remark(std::wstring_view line);

// Whether a person types the input.
bool is_interactive();

// Nothing at the end of the input. Only a person sees the prompt.
std::optional<std::wstring> read_line(std::wstring_view prompt);

}  // namespace standin
