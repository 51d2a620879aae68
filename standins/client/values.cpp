#include "standins/client/values.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <ostream>

namespace standin {
namespace {

struct Printer {
  std::ostream& out;

  void operator()(std::nullptr_t) { out << "NULL"; }
  void operator()(std::integral auto number) { out << number; }
  void operator()(const Numeric& number) { out << "Numeric{" << number.text << '}'; }
  void operator()(Money amount) { out << "Money{" << amount.ten_thousandths << '}'; }
  void operator()(DateTime moment) { out << "DateTime{" << moment.days << ", " << moment.ticks << '}'; }
  void operator()(const std::string& text) { out << '"' << text << '"'; }
  void operator()(const std::wstring& text) { out << "L\"" << encode(text, CodePage::utf8) << '"'; }

  void operator()(double number) {
    char digits[32];
    out << "double{" << std::string_view(digits, std::to_chars(digits, std::end(digits), number).ptr) << '}';
  }

  void operator()(const Bytes& bytes) {
    constexpr size_t shown = 64;
    out << "0x" << hexadecimal(std::span(bytes).first(std::min(bytes.size(), shown)));
    if (bytes.size() > shown) out << "... (" << bytes.size() << " bytes)";
  }
};

}  // namespace

CodePage code_page_of(std::string_view charset) {
  constexpr std::pair<const char*, CodePage> charsets[] = {{"utf8", CodePage::utf8},
                                                           {"iso_1", CodePage::western},
                                                           {"cp1252", CodePage::western},
                                                           {"sjis", CodePage::japanese},
                                                           {"cp932", CodePage::japanese}};
  const std::string wanted(charset);
  for (const auto& [name, code_page] : charsets) {
    if (lstrcmpiA(name, wanted.c_str()) == 0) return code_page;
  }
  return CodePage::ansi;
}

std::string encode(std::wstring_view text, CodePage code_page) {
  const auto convert = [&](char* to, int size) {
    return WideCharToMultiByte(static_cast<UINT>(code_page), 0, text.data(), static_cast<int>(text.size()),
                               to, size, nullptr, nullptr);
  };
  std::string narrow(convert(nullptr, 0), '\0');
  convert(narrow.data(), static_cast<int>(narrow.size()));
  return narrow;
}

std::wstring decode(std::string_view text, CodePage code_page) {
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(static_cast<UINT>(code_page), 0, text.data(), size, wide.data(), size));
  return wide;
}

std::string hexadecimal(std::span<const uint8_t> bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : bytes) text += {digits[byte >> 4], digits[byte & 15]};
  return text;
}

std::string Text::encoded(CodePage code_page) const {
  const auto* wide = std::get_if<std::wstring>(&text_);
  return wide ? encode(*wide, code_page) : std::get<std::string>(text_);
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
  std::visit(Printer{out}, value.variant());
  return out;
}

}  // namespace standin
