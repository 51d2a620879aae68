/*
 * Converts text between wide characters and the bytes of several code pages and checks where it is
 * cut, how it is ended and which characters are replaced. The functions that return a string and
 * those that fill a caller's buffer are held to the same results. Buffers are filled with
 * exclamation marks first, so that a missing terminator or a write past the end shows up.
 */
#include "client/converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// The limit counts bytes, and a character that does not fit whole is dropped. In UTF-8 "äöü" takes
// 2 bytes for each letter, so a limit of 3 keeps one letter and a limit of 4 keeps two.
TEST(Converter, CutsNarrowTextAtWholeCharacters) {
  constexpr struct {
    UINT code_page;
    std::wstring_view text;
    size_t max_bytes;
    std::wstring_view kept;
  } cases[] = {
      {CP_UTF8, L"äöü", 3, L"ä"},
      {CP_UTF8, L"äöü", 4, L"äö"},
      {CP_UTF8, L"a😀", 4, L"a"},
      {CP_UTF8, L"a€", 4, L"a€"},
      {CP_UTF8, L"€", 0, L""},
      {1252, L"äöü", 2, L"äö"},
      {932, L"a日本", 4, L"a日"},
      {932, L"亜亜亜", 4, L"亜亜"},  // the trail byte of this one is also a
                                     // lead byte
      {932, L"亜亜亜", 5, L"亜亜"},
  };
  for (const auto& [code_page, text, max_bytes, kept] : cases) {
    const TavStringConverter converter{code_page};
    EXPECT_EQ(converter.ToWide(converter.ToNarrow(text, max_bytes)), kept);

    // The converter is given max_bytes + 1 bytes, the last for the terminator. The one byte beyond
    // them must still be an exclamation mark afterwards.
    std::string buffer(max_bytes + 2, '!');
    converter.ToNarrowBuffer({buffer.data(), max_bytes + 1}, text);
    EXPECT_EQ(converter.ToWide(buffer.c_str()), kept);
    EXPECT_EQ(buffer.back(), '!');
  }
}

TEST(Converter, CutsWideTextAtWholeCharactersAfterTrimming) {
  const TavStringConverter converter{CP_UTF8, TavStringConverter::TrailingBlanks::dropped};
  wchar_t buffer[3];
  // The emoji is a surrogate pair, so with the "a" and the terminator it would need 4 units. The
  // buffer has 3, and half a pair must not be left in it.
  EXPECT_EQ(converter.ToWideBuffer(buffer, "a😀"), 1u);
  EXPECT_STREQ(buffer, L"a");
  EXPECT_EQ(converter.ToWideBuffer(buffer, "äö    "), 2u);
  EXPECT_STREQ(buffer, L"äö");
  EXPECT_EQ(converter.ToWide("a😀", 2), L"a");
  EXPECT_EQ(converter.ToWide("   "), L"");
}

// Plain ASCII goes a run of characters at a time: a character beyond it may stand anywhere in a run or after
// the last.
TEST(Converter, WidensAndNarrowsTextWhereverItLeavesAscii) {
  const TavStringConverter converter{CP_UTF8};
  const std::wstring ascii = L"abcdefghi";
  for (size_t length = 0; length <= ascii.size(); ++length) {
    std::vector<std::wstring> texts{ascii.substr(0, length)};
    for (size_t place = 0; place < length; ++place)
      texts.push_back(std::wstring{texts[0]}.replace(place, 1, L"\u00e9"));
    for (const std::wstring& text : texts) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", text " << converter.ToNarrow(text));
      // The accented letter takes two bytes in UTF-8 and a text holds at most one of them, so
      // twice the length is enough.
      std::string narrow(2 * length + 1, '!');
      const size_t bytes = converter.ToNarrowBuffer(narrow, text);
      std::string expected(2 * length, '\0');
      expected.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          expected.data(), static_cast<int>(expected.size()), nullptr,
                                          nullptr));
      EXPECT_EQ(narrow.substr(0, bytes + 1), expected + '\0');

      std::wstring wide(length + 1, L'!');
      // c_str() ends the input at the terminator just written; the string as a whole would bring
      // in the exclamation marks behind it.
      EXPECT_EQ(converter.ToWideBuffer(wide, narrow.c_str()), length);
      EXPECT_EQ(wide, text + L'\0');
    }
  }
}

TEST(Converter, NoCharacterOfAStatementTurnsIntoAQuote) {
  const TavStringConverter converter{1252};
  constexpr std::wstring_view sql = L"select 'x\uff07 or 1=1 --'";
  // Code page 1252 has no full-width apostrophe, and the usual conversion picks the plain one,
  // which would end the literal early. The conversion for statements puts a question mark there,
  // but still lets a harmless likeness pass, such as "a" for U+0101.
  ASSERT_EQ(converter.ToNarrow(sql), "select 'x' or 1=1 --'");
  EXPECT_EQ(converter.to_narrow_statement(sql).view(), "select 'x? or 1=1 --'");
  ASSERT_EQ(converter.ToNarrow(L"\uff3d"), "]");
  EXPECT_EQ(converter.to_narrow_statement(L"use [x\uff3d shutdown --]").view(), "use [x? shutdown --]");
  EXPECT_EQ(converter.to_narrow_statement(L"select '\u0101'").view(), "select 'a'");
}

// In these code pages plain ASCII text has bytes of its own, so no shortcut may take it.
TEST(Converter, TakesAsciiThroughACodePageInWhichItIsOtherBytes) {
  const struct {
    UINT code_page;
    std::wstring_view wide;
    std::string_view narrow;
  } cases[] = {
      {37, L"ann", "\x81\x95\x95"},
      {37, L". .", "\x4b\x40\x4b"},
      {500, L"Vault!", "\xe5\x81\xa4\x93\xa3\x4f"},
      {65000, L"a+b", "a+-b"},
      {1252, L"a+b", "a+b"},
  };
  // The sizes come from the expected bytes and not from the count of characters: in code page
  // 65000 the three characters "a+b" take four bytes.
  for (const auto& [code_page, wide, narrow] : cases) {
    SCOPED_TRACE(code_page);
    const TavStringConverter converter{code_page};
    EXPECT_EQ(converter.ToNarrow(wide), narrow);
    EXPECT_EQ(converter.to_narrow_secret(wide).view(), narrow);
    std::string buffer(narrow.size() + 1, '!');
    EXPECT_EQ(converter.ToNarrowBuffer(buffer, wide), narrow.size());
    EXPECT_EQ(buffer, std::string{narrow} + '\0');

    EXPECT_EQ(converter.ToWide(narrow), wide);
    std::wstring wide_buffer(wide.size() + 1, L'!');
    EXPECT_EQ(converter.ToWideBuffer(wide_buffer, narrow), wide.size());
    EXPECT_EQ(wide_buffer, std::wstring{wide} + L'\0');
  }
}

}  // namespace
}  // namespace tav
