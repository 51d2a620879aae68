#include "standins/client/embedded/tokens.h"

#include <algorithm>

#include "standins/client/embedded/refusal.h"

namespace standin::embedded {
namespace {

using Kind = Token::Kind;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name_character(char c) {
  return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || (c & 0x80) || c == '_' || c == '@' ||
         c == '#' || c == '$';
}

std::string_view after_space(std::string_view text) {
  for (;;) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    if (text.starts_with("--")) {
      text.remove_prefix(std::min(text.find('\n'), text.size()));
    } else if (text.starts_with("/*")) {
      const size_t end = text.find("*/", 2);
      if (end == text.npos) throw Refusal{Error::syntax, "A comment is not closed."};
      text.remove_prefix(end + 2);
    } else {
      return text;
    }
  }
}

Token quoted_token(Kind kind, std::string_view text, char closing) {
  std::string content;
  for (size_t at = 1; at < text.size(); content += text[at++]) {
    if (text[at] != closing) continue;
    if (++at == text.size() || text[at] != closing) return {kind, content, text.substr(0, at), false};
  }
  throw Refusal{Error::syntax, "A quotation is not closed."};
}

size_t number_length(std::string_view text) {
  const auto after = [&](const char* characters, size_t from) {
    return std::min(text.find_first_not_of(characters, from), text.size());
  };
  const size_t end = after("0123456789.", 0);
  return end < text.size() && lower(text[end]) == 'e' ? after("0123456789", after("+-", end + 1)) : end;
}

Token first_token(std::string_view text, DoubleQuotes double_quotes) {
  const auto token = [&](Kind kind, size_t length, size_t prefix = 0) {
    return Token{kind, std::string{text.substr(prefix, length - prefix)}, text.substr(0, length), false};
  };
  const char first = text[0], second = text.size() > 1 ? text[1] : ' ';
  if (first == '\'') return quoted_token(Kind::string, text, '\'');
  if (first == '[') return quoted_token(Kind::delimited_name, text, ']');
  if (first == '"')
    return quoted_token(double_quotes == DoubleQuotes::name ? Kind::delimited_name : Kind::string, text, '"');

  const size_t word_length = std::ranges::find_if_not(text, is_name_character) - text.begin();
  if (first == '0' && lower(second) == 'x') return token(Kind::binary, word_length, 2);
  if (first == '$' && is_digit(second)) return token(Kind::number, 1 + number_length(text.substr(1)), 1);
  if (is_digit(first) || (first == '.' && is_digit(second))) return token(Kind::number, number_length(text));
  if (word_length > 0) return token(first == '@' ? Kind::variable : Kind::word, word_length);

  // SQLite would read the first as a quote and the second as the end of the statement.
  if (first == '`' || first == '\0')
    throw Refusal{Error::syntax, "The statement holds an invalid character."};
  const std::string_view pair = text.substr(0, 2);
  return token(Kind::symbol, pair == "!=" || pair == "<>" || pair == "<=" || pair == ">=" ? 2 : 1);
}

// Whether a keyword that can begin a statement belongs to the one before it.
bool continues(Tokens statement, const Token& keyword) {
  const Token& verb = statement.front();
  if (statement.back().is_any({"union", "all", "except", "intersect", "as", "for", "on", "."})) return true;
  if (verb.is_any({"grant", "revoke"})) return !contains(statement, "to") && !contains(statement, "from");
  if (verb.is("insert"))
    return keyword.is("select") && !contains(statement, "values") && !contains(statement, "select");
  if (verb.is("update")) return keyword.is("set") && !contains(statement, "set");
  return verb.is("alter") && keyword.is("drop") && !contains(statement, "add") &&
         !contains(statement, "drop");
}

std::string quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  for (const char c : text) out.append(c == quote ? 2 : 1, c);
  return out + quote;
}

}  // namespace

bool Token::is(std::string_view word) const {
  return (kind == Kind::word || kind == Kind::symbol) && std::ranges::equal(text, word, {}, lower);
}

bool Token::is_any(Words words) const {
  return std::ranges::any_of(words, [this](std::string_view word) { return is(word); });
}

std::vector<Token> tokenize(std::string_view sql, DoubleQuotes double_quotes) {
  std::vector<Token> tokens;
  for (std::string_view rest; !(rest = after_space(sql)).empty();) {
    Token& token = tokens.emplace_back(first_token(rest, double_quotes));
    token.after_space = rest.size() < sql.size();
    sql = rest.substr(token.source.size());
  }
  return tokens;
}

std::vector<Tokens> split_statements(Tokens batch) {
  const Words boundaries = {";",    "select",  "insert", "update",  "delete", "truncate", "create", "alter",
                            "drop", "grant",   "revoke", "begin",   "commit", "rollback", "save",   "use",
                            "set",  "execute", "exec",   "declare", "print",  "if",       "while"};
  std::vector<Tokens> statements;
  for (Reader reader{batch}; !reader.at_end();) {
    if (reader.take(";")) continue;
    const Token* first = &reader.next();
    const auto so_far = [&] { return Tokens{first, reader.rest().data()}; };
    for (reader.until(boundaries); !reader.at_end(); reader.until(boundaries)) {
      if (reader.rest()[0].is(";") || !continues(so_far(), reader.rest()[0])) break;
      reader.next();
    }
    statements.push_back(so_far());
  }
  return statements;
}

std::vector<Tokens> split_list(Tokens list) {
  if (list.empty()) return {};
  std::vector<Tokens> items;
  Reader reader{list};
  do {
    items.push_back(reader.until({","}));
  } while (reader.take(","));
  return items;
}

bool contains(Tokens tokens, std::string_view word) {
  return std::ranges::any_of(tokens, [&](const Token& token) { return token.is(word); });
}

std::string lower_case(std::string_view text) {
  std::string out{text};
  std::ranges::transform(out, out.begin(), lower);
  return out;
}

std::string phrase(Tokens words) {
  std::string text;
  for (const Token& word : words) text += (text.empty() ? "" : " ") + lower_case(word.text);
  return text;
}

std::string quoted_name(std::string_view name) { return quoted(name, '"'); }
std::string quoted_string(std::string_view text) { return quoted(text, '\''); }

const Token& Reader::next() {
  if (at_end()) refuse();
  const Token& token = rest_.front();
  rest_ = rest_.subspan(1);
  return token;
}

bool Reader::take_any(Words words) {
  if (at_end() || !rest_[0].is_any(words)) return false;
  next();
  return true;
}

void Reader::expect(std::string_view word) {
  if (!take(word)) refuse();
}

void Reader::expect_end() const {
  if (!at_end()) refuse();
}

std::string Reader::name() {
  if (at_end() || !rest_[0].is_name()) refuse();
  return next().text;
}

std::vector<std::string> Reader::dotted_name() {
  std::vector parts{name()};
  while (take(".")) parts.push_back(!at_end() && rest_[0].is_any({".", "*"}) ? "" : name());
  return parts;
}

Tokens Reader::until(Words words) {
  const Token* first = rest_.data();
  for (int depth = 0; !at_end() && (depth > 0 || !rest_[0].is_any(words));) {
    const Token& token = next();
    depth += token.is("(") - token.is(")");
  }
  return {first, rest_.data()};
}

Tokens Reader::parenthesised() {
  if (!take("(")) return {};
  const Tokens inside = until({")"});
  expect(")");
  return inside;
}

void Reader::refuse() const {
  throw Refusal{Error::syntax, at_end() ? "The statement ends too early."
                                        : "Incorrect syntax near " + quoted_string(rest_[0].text) +
                                              ", or more than the embedded database supports."};
}

}  // namespace standin::embedded
