#include "standins/console/terminal.h"

#include <windows.h>

namespace standin {
namespace {

bool is_console(HANDLE stream) {
  DWORD mode;
  return GetConsoleMode(stream, &mode);
}

std::string to_utf8(std::wstring_view text) {
  constexpr size_t most_bytes_of_unit = 3;
  std::string bytes(text.size() * most_bytes_of_unit, '\0');
  bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), std::ssize(text), bytes.data(), std::ssize(bytes),
                                   nullptr, nullptr));
  return bytes;
}

std::wstring from_utf8(std::string_view bytes) {
  std::wstring text(bytes.size(), L'\0');
  text.resize(
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), std::ssize(bytes), text.data(), std::ssize(text)));
  return text;
}

class Output {
 public:
  explicit Output(DWORD which) : stream_(GetStdHandle(which)), is_console_(is_console(stream_)) {}

  void write(std::wstring_view text) const {
    DWORD written;
    if (is_console_) {
      WriteConsoleW(stream_, text.data(), text.size(), &written, nullptr);
    } else {
      const std::string bytes = to_utf8(text);
      WriteFile(stream_, bytes.data(), bytes.size(), &written, nullptr);
    }
  }

 private:
  HANDLE stream_;
  bool is_console_;
};

const Output standard_output{STD_OUTPUT_HANDLE}, standard_error{STD_ERROR_HANDLE};

// Some more of the input as UTF-8; empty at its end.
std::string read_piece() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD count = 0;
  if (is_interactive()) {
    constexpr wchar_t control_d = 4, control_z = 26;
    wchar_t typed[4096];
    CONSOLE_READCONSOLE_CONTROL control{sizeof control, 0, 1 << control_d, 0};
    ReadConsoleW(input, typed, std::size(typed), &count, &control);
    return count == 0 || typed[0] == control_d || typed[0] == control_z ? "" : to_utf8({typed, count});
  }
  char bytes[4096];
  ReadFile(input, bytes, sizeof bytes, &count, nullptr);
  return {bytes, count};
}

}  // namespace

void print(std::wstring_view line) { standard_output.write(std::wstring{line} + L'\n'); }

void remark(std::wstring_view line) { standard_error.write(std::wstring{line} + L'\n'); }

bool is_interactive() { return is_console(GetStdHandle(STD_INPUT_HANDLE)); }

std::optional<std::wstring> read_line(std::wstring_view prompt) {
  static std::string unread;
  if (is_interactive()) standard_error.write(prompt);
  while (unread.find('\n') == unread.npos) {
    const std::string piece = read_piece();
    if (piece.empty() && unread.empty()) return std::nullopt;
    unread += piece.empty() ? "\n" : piece;
  }
  const size_t end = unread.find('\n');
  std::wstring line = from_utf8({unread.data(), end});
  unread.erase(0, end + 1);
  if (line.ends_with(L'\r')) line.pop_back();
  return line;
}

}  // namespace standin
