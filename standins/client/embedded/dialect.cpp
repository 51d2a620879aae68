/*
 * Rewrites a token sequence into SQLite's SQL in one pass, and resolves names with their database
 * and owner. Translator asks next_piece for one piece at a time, and a piece may consume several
 * tokens or look back at earlier ones. Some rewrites query the system tables, so the result
 * depends on the objects that exist at that moment. strip_qualifiers is the shared rule for names,
 * whether they come as tokens or as a string.
 */
#include "standins/client/embedded/dialect.h"

#include <algorithm>

#include "standins/client/embedded/datatypes.h"

namespace standin::embedded {
namespace {

using Kind = Token::Kind;
using Parts = std::vector<std::string>;

constexpr char version[] = "Adaptive Server Enterprise/15.7/Embedded stand-in on SQLite";

// An empty part is an owner left out, as in master..sysobjects.
bool is_owner(const std::string& part) { return part.empty() || part == "dbo"; }

// Takes the database and the owner off the front of a name, and gives the database.
std::string strip_qualifiers(Parts& parts, const Database& database) {
  std::string named = database.name();
  // A database counts only in front of an owner and only when it is a known one. Otherwise the
  // parts stay as they are, and callers that want a single part refuse the rest.
  if (parts.size() > 2 && is_owner(parts[1]) && std::ranges::count(database_names, parts[0]) > 0) {
    named = parts[0];
    parts.erase(parts.begin());
  }
  if (parts.size() > 1 && is_owner(parts[0])) parts.erase(parts.begin());
  return named;
}

void refuse_temporary(const std::string& name) {
  if (name.starts_with('#')) throw unsupported("temporary tables");
}

// Holds the state of one translation. tokens_ stays whole beside reader_ so that symbol can look
// at both sides of an operator.
class Translator {
 public:
  Translator(Tokens tokens, Database& database, const Variables& variables)
      : tokens_(tokens), reader_(tokens), database_(database), variables_(variables) {}

  Translation run() {
    while (!reader_.at_end()) {
      if (!out_.sql.empty() && reader_.rest()[0].after_space) out_.sql += ' ';
      out_.sql += next_piece();
    }
    return std::move(out_);
  }

 private:
  std::string next_piece() {
    const Tokens rest = reader_.rest();
    if (rest[0].is_name() && rest.size() > 1 && rest[1].is(".")) return qualified_name();

    const Token& token = reader_.next();
    if (token.is_name()) refuse_temporary(token.text);
    switch (token.kind) {
      case Kind::word: return word(token);
      case Kind::delimited_name: return quoted_name(token.text);
      case Kind::string: return quoted_string(token.text);
      // A blob literal needs an even number of digits, so abc becomes x'0abc'. The space in front
      // keeps the x from running into a preceding word.
      case Kind::binary: return (token.text.size() % 2 ? " x'0" : " x'") + token.text + '\'';
      // Globals are written in as their present value. Other variables keep their name, which
      // SQLite reads as a parameter to be bound.
      case Kind::variable: return token.text.starts_with("@@") ? global(lower_case(token.text)) : token.text;
      case Kind::symbol: return symbol(token);
      case Kind::number:
        // The result is dropped and the number goes out as written, so the call matters only when
        // it throws.
        if (token.text.find_first_of("eE") == token.text.npos) exact_number(token.text);
    }
    return token.text;
  }

  std::string qualified_name() {
    Parts parts = reader_.dotted_name();
    const std::string database = strip_qualifiers(parts, database_);
    out_.databases.insert(database);

    std::string name = database == database_.name() ? "" : database + '.';
    for (const std::string& part : parts) {
      refuse_temporary(part);
      if (!part.empty()) name += quoted_name(part);
      if (&part != &parts.back()) name += '.';
    }
    return name;
  }

  std::string word(const Token& token) {
    // From here on = null is a comparison. In "update t set a = null where b = null" the first
    // stays an assignment and the second becomes is null.
    if (token.is("where")) in_condition_ = true;
    if (token.is("isnull")) return "ifnull";
    if (token.is("user")) return "user_name()";
    if (token.is_any({"holdlock", "noholdlock"})) return "";  // every transaction is serializable
    if (token.is("insert")) return insert_target();
    // Only a delete that opens the statement is completed, so "delete orders" becomes "delete from
    // orders".
    if (token.is("delete") && &token == tokens_.data() && !reader_.at("from")) return "delete from";
    // SQLite cannot pass a type as an argument, so it becomes a string: convert(int, x) turns into
    // convert('int', x). The comma is left for the next piece.
    if (token.is("convert") && reader_.take("("))
      return "convert(" + quoted_string(translate(reader_.until({","}), database_).sql);
    return token.text.find_first_of("@#") == token.text.npos ? token.text : quoted_name(token.text);
  }

  // The server leaves an identity column out of an insert, and takes no value for it.
  std::string insert_target() {
    reader_.take("into");
    const std::string table = local_name(reader_, database_);
    const Tokens given = reader_.parenthesised();
    std::string columns = translate(given, database_).sql;
    // Without a column list one is made of all columns but the identity, in colid order, so that
    // the values line up. A table of id (identity), name and qty gives ("name", "qty"). With a
    // list, the loop only looks for the identity column in it.
    for (const Row& column :
         database_.run("select c.name, status = 128 from syscolumns c join sysids o using (id) "
                       "where o.name = ?1 collate nocase order by colid",
                       {table})) {
      const std::string& name = *column[0].get_if<std::string>();
      const bool is_identity = column[1] == Value{true};
      if (given.empty() && !is_identity) columns += (columns.empty() ? "" : ", ") + quoted_name(name);
      if (is_identity && std::ranges::count(given, name, &Token::text) > 0)
        throw unsupported("values for an identity column");
    }
    return "insert into " + quoted_name(table) + (columns.empty() ? " " : " (" + columns + ") ");
  }

  std::string symbol(const Token& token) {
    if (token.is_any({"!=", "<>"}) && reader_.take("null")) return " is not null";
    if (token.is("=") && in_condition_ && reader_.take("null")) return " is null";
    if (token.is("+") && joins_texts(&token - tokens_.data())) return "||";
    return token.text;
  }

  // Finds the token that tells the type on each side of the plus. For upper(a) + b the left side
  // starts at the closing parenthesis and walks back until the depth is 0 again, ending on upper.
  // For a + o.name the right side steps over the dot to name.
  bool joins_texts(size_t plus) {
    if (plus == 0 || plus + 1 == tokens_.size()) return false;
    size_t left = plus - 1, right = plus + 1;
    // A call is known by the name before its parentheses, and a column by the last part of its name.
    for (int depth = 0; left > 0 && (depth > 0 || tokens_[left].is(")")); --left)
      depth += tokens_[left].is(")") - tokens_[left].is("(");
    while (right + 2 < tokens_.size() && tokens_[right + 1].is(".")) right += 2;
    return is_text(tokens_[left]) || is_text(tokens_[right]);
  }

  bool is_text(const Token& token) {
    if (token.kind == Kind::variable) {
      const auto found = variables_.find(token.text);
      return found != variables_.end() && found->second.get_if<std::string>();
    }
    if (token.is_any({"upper", "lower", "ltrim", "rtrim", "substring", "user_name", "db_name"})) return true;
    if (!token.is_name()) return token.kind == Kind::string;
    // The tables of the statement are not known here, so a column name counts as text only if it
    // is text in every table considered. One varchar and one int column of that name give 0, and
    // an unknown name gives null; both leave the plus as arithmetic.
    return database_.value(
               "select min(is_text) from syscolumns join sysobjects o using (id) "
               "where syscolumns.name = ?1 and o.type != 'S'",
               {token.text}) == Value{1};
  }

  std::string global(const std::string& name) const {
    const SessionState& session = database_.session;
    if (name == "@@version") return quoted_string(version);
    const std::pair<std::string_view, int64_t> numbers[] = {{"@@identity", session.identity},
                                                            {"@@langid", 0},
                                                            {"@@rowcount", session.row_count},
                                                            {"@@spid", session.process_id},
                                                            {"@@trancount", session.transaction_depth}};
    for (const auto& [known, number] : numbers) {
      if (name == known) return std::to_string(number);
    }
    throw unsupported(name);
  }

  const Tokens tokens_;
  Reader reader_;
  Database& database_;
  const Variables& variables_;
  Translation out_;
  bool in_condition_ = false;
};

}  // namespace

Translation translate(Tokens tokens, Database& database, const Variables& variables) {
  return Translator{tokens, database, variables}.run();
}

// Splits at dots outside double quotes: "a.b".c gives a.b and c. A quote opens only at the start
// of a part, and a doubled one inside quotes stands for one. An empty text gives one empty part.
Parts name_parts(std::string_view text) {
  Parts parts(1);
  bool in_quotes = false;
  for (size_t at = 0; at < text.size(); ++at) {
    if (in_quotes && text.substr(at, 2) == "\"\"") {
      parts.back() += text[++at];
    } else if (text[at] == '"' && (in_quotes || parts.back().empty())) {
      in_quotes = !in_quotes;
    } else if (text[at] == '.' && !in_quotes) {
      parts.emplace_back();
    } else {
      parts.back() += text[at];
    }
  }
  return parts;
}

std::optional<ObjectName> object_in(std::string_view text, const Database& database) {
  Parts parts = name_parts(text);
  const std::string named = strip_qualifiers(parts, database);
  return parts.size() == 1 ? std::optional{ObjectName{named, parts[0]}} : std::nullopt;
}

// Unlike object_in, this throws for a name it cannot resolve, and it has moved the reader past the
// name by then.
std::string local_name(Reader& reader, const Database& database) {
  Parts parts = reader.dotted_name();
  if (strip_qualifiers(parts, database) != database.name()) throw unsupported("this in another database");
  if (parts.size() != 1) throw unsupported("owners other than dbo");
  refuse_temporary(parts[0]);
  return parts[0];
}

}  // namespace standin::embedded
