#include "designer/where_parser.h"

#include <algorithm>
#include <span>

#include "host/text.h"
#include "sql/scanning.h"

namespace tav {
namespace {

// The first match wins, so an operator stands before those that it begins with.
constexpr std::wstring_view WhereOperatorTable[] = {
    L"= all",  L"< all",    L"> all",   L"<= all", L">= all", L"<> all",      L"= any",
    L"< any",  L"> any",    L"<= any",  L">= any", L"<> any", L"not between", L"not exists",
    L"not in", L"not like", L"is not",  L"=",      L"<=",     L">=",          L"<>",
    L"<",      L">",        L"between", L"exists", L"in",     L"like",        L"is"};

constexpr std::wstring_view clause_keywords[] = {L"where", L"group",   L"having", L"union",
                                                 L"for",   L"compute", L"order"};
constexpr std::wstring_view connectives[] = {L"and", L"or"};
constexpr std::wstring_view unary_keywords[] = {L"exists", L"not"};

constexpr std::wstring_view left_join_mark = L"*=";
constexpr std::wstring_view right_join_mark = L"=*";
constexpr std::wstring_view comment_mark = L"/*";

// The first keyword with which the text begins, in any case; or nothing. "order_id" begins with none.
std::wstring_view leading_keyword(std::wstring_view text, std::span<const std::wstring_view> keywords) {
  for (const std::wstring_view keyword : keywords) {
    if (!starts_ignoring_case(text, keyword)) continue;
    const bool word_goes_on = text.size() > keyword.size() && is_name_character(keyword.back()) &&
                              is_name_character(text[keyword.size()]);
    if (!word_goes_on) return keyword;
  }
  return {};
}

bool Sys2_IsClauseKeyword(std::wstring_view text) {
  return text.empty() || !leading_keyword(text, clause_keywords).empty();
}

// A line break or a tab ends neither a column nor a value.
size_t column_length(std::wstring_view text) {
  const size_t length = std::min(text.find_first_of(L" =<>()"), text.size());
  return length > 0 && text.substr(length - 1).starts_with(left_join_mark) ? length - 1 : length;
}

size_t value_length(std::wstring_view text) {
  size_t at = 0;
  for (int depth = 0; at < text.size() && (depth > 0 || (text[at] != L' ' && text[at] != L')'));) {
    if (text[at] == L'(') ++depth;
    if (text[at] == L')') --depth;
    const bool is_quote = text[at] == L'\'' || text[at] == L'"';
    at += is_quote ? std::min(quoted_length(text.substr(at)), text.size() - at) : 1;
  }
  return at;
}

// Each read_ function answers whether a row can represent what it met.
class ClauseReader {
 public:
  explicit ClauseReader(std::wstring_view clause) : rest_(Sys2_SkipBlanks(clause)) {}

  bool read_rows(std::vector<Predicate>& rows) {
    while (!Sys2_IsClauseKeyword(rest_)) {
      Predicate row;
      if (!read_row(row)) return false;
      rows.push_back(row);
    }
    return open_parentheses_ == 0;
  }

  bool met_outer_join() const { return met_outer_join_; }

 private:
  bool read_row(Predicate& row) {
    if (rest_.starts_with(comment_mark)) return false;

    // An outer join counts even behind a column that does not.
    const bool has_column = read_column(row);
    const bool is_join = rest_.starts_with(left_join_mark) || rest_.starts_with(right_join_mark);
    met_outer_join_ |= is_join;
    if (!has_column || !(is_join ? read_join_mark(row) : read_operator(row)) || !read_value(row))
      return false;

    row.connective = leading_keyword(rest_, connectives);
    pass(row.connective.size());
    return true;
  }

  bool read_column(Predicate& row) {
    const std::wstring_view start = rest_;
    const bool is_unary = open_parentheses_ == 0 && !leading_keyword(rest_, unary_keywords).empty();
    for (; rest_.starts_with(L'('); pass(1)) ++open_parentheses_;

    const size_t length = column_length(rest_);
    const bool meets_operator = length < rest_.size() && rest_[length] != L'(' && rest_[length] != L')';
    pass(length);
    row.column = passed_since(start);

    // In a!=1 the exclamation mark belongs to an operator that the grid does not have.
    return !is_unary && length > 0 && meets_operator && !row.column.ends_with(L'!');
  }

  // The mark has to stand apart from the value.
  bool read_join_mark(Predicate& row) {
    row.outer_join = rest_.starts_with(left_join_mark) ? OuterJoin::left : OuterJoin::right;
    row.comparison = L"=";
    rest_.remove_prefix(left_join_mark.size());
    const std::wstring_view attached = rest_.substr(0, rest_.find_first_of(L" ,"));
    pass(attached.size());
    return Sys2_SkipBlanks(attached).empty();
  }

  bool read_operator(Predicate& row) {
    row.comparison = rest_.substr(0, leading_keyword(rest_, WhereOperatorTable).size());
    pass(row.comparison.size());
    return !row.comparison.empty();
  }

  bool read_value(Predicate& row) {
    const std::wstring_view start = rest_;
    const size_t length = value_length(rest_);
    if (length == 0 || rest_.starts_with(comment_mark)) return false;

    pass(length);
    if (open_parentheses_ != 0) {
      for (; rest_.starts_with(L')'); pass(1)) --open_parentheses_;
    }
    row.value = passed_since(start);
    return true;
  }

  // Also passes the blanks that follow.
  void pass(size_t length) { rest_ = Sys2_SkipBlanks(rest_.substr(length)); }

  std::wstring_view passed_since(std::wstring_view start) const {
    start.remove_suffix(rest_.size());
    while (!start.empty() && Sys2_IsBlankChar(start.back())) start.remove_suffix(1);
    return start;
  }

  std::wstring_view rest_;
  int open_parentheses_ = 0;  // those around rows, not those inside a value
  bool met_outer_join_ = false;
};

}  // namespace

ParsedClause parse_clause(std::wstring_view sql, std::wstring_view keyword) {
  const size_t at = find_keyword(sql, keyword);
  if (at == sql.npos) return {};

  ClauseReader reader{sql.substr(at + keyword.size())};
  std::vector<Predicate> rows;
  if (reader.read_rows(rows)) return {ParsedClause::Fit::whole, std::move(rows)};
  if (!reader.met_outer_join()) return {};

  if (!rows.empty()) rows.back().connective = {};
  return {ParsedClause::Fit::partial, std::move(rows)};
}

}  // namespace tav
