// SQL text as tokens, and a reader for the few statements that are taken apart here. All text is UTF-8.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin::embedded {

using Words = std::initializer_list<std::string_view>;

struct Token {
  enum class Kind { word, delimited_name, string, number, binary, variable, symbol };

  Kind kind;
  std::string text;         // without quotes, or the 0x of a binary
  std::string_view source;  // in the text that was read
  bool after_space;

  // Whether it is this keyword, in any case, or this symbol.
  bool is(std::string_view word) const;
  bool is_any(Words words) const;
  bool is_name() const { return kind == Kind::word || kind == Kind::delimited_name; }
};

using Tokens = std::span<const Token>;

enum class DoubleQuotes { string, name };

std::vector<Token> tokenize(std::string_view sql, DoubleQuotes double_quotes);

// The statements of a batch, which need nothing between them.
std::vector<Tokens> split_statements(Tokens batch);

// Cuts at the commas outside parentheses.
std::vector<Tokens> split_list(Tokens list);

bool contains(Tokens tokens, std::string_view word);
std::string lower_case(std::string_view text);

// In lower case and with single blanks, like "unsigned int".
std::string phrase(Tokens words);

// In SQLite's spelling.
std::string quoted_name(std::string_view name);
std::string quoted_string(std::string_view text);

// Takes tokens from the front. What is not as expected is refused as a syntax error.
class Reader {
 public:
  explicit Reader(Tokens tokens) : rest_(tokens) {}

  bool at_end() const { return rest_.empty(); }
  bool at(std::string_view word) const { return !at_end() && rest_[0].is(word); }
  Tokens rest() const { return rest_; }

  const Token& next();
  bool take(std::string_view word) { return take_any({word}); }
  bool take_any(Words words);
  void expect(std::string_view word);
  void expect_end() const;

  std::string name();
  std::vector<std::string> dotted_name();  // db..table has an empty part; table.* ends in one

  // Up to the first of these words outside parentheses, or to the end.
  Tokens until(Words words);

  // What stands between the parentheses that come next; nothing when none do.
  Tokens parenthesised();

 private:
  [[noreturn]] void refuse() const;

  Tokens rest_;
};

}  // namespace standin::embedded
