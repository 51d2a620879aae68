/*
 * Hands the parser's rows to the designer as a list of records in the request's pool. The parser
 * also tells how well the rows fit the clause, and that decides between no list, a list, and a
 * list along with a failure.
 */
#include "designer/where_clause.h"

#include "designer/where_parser.h"
#include "host/list.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

enum class Clause : int32_t { where = 3, having = 4 };

// A buffer with room for any of the keywords that it may hold.
wchar_t* keyword_buffer(ZnPool* pool, size_t capacity, std::wstring_view keyword) {
  // The capacity counts characters, but the pool is asked for bytes.
  wchar_t* buffer = pool_new<wchar_t>(pool, 0, capacity * sizeof(wchar_t)).release();
  copy_text({buffer, capacity}, keyword);
  return buffer;
}

void fill(ZnPool* pool, TavWherePredicate& record, const Predicate& row) {
  record.Column = pool_text(pool, row.column);
  record.Value = pool_text(pool, row.value);
  // An empty connective, as on the last row, still gets a buffer of full size.
  record.Connective = keyword_buffer(pool, TavWherePredicate::connective_capacity, row.connective);
  record.Operator = keyword_buffer(pool, TavWherePredicate::operator_capacity, row.comparison);
  record.OuterJoin = row.outer_join;
}

}  // namespace

void Sys2_ParseWhereClause(TransactionBlock& block) {
  // Cleared first, so that both are zero on every way out.
  block.Arg1 = 0;
  block.Arg2 = 0;
  // Any number can be held by the enumeration, so others than these two are turned away below.
  const Clause clause{block.Arg5.number()};
  if (clause != Clause::where && clause != Clause::having) return;

  const auto [fit, rows] =
      parse_clause(text_of(block.SqlText), clause == Clause::where ? L"where" : L"having");
  if (fit == ParsedClause::Fit::none) return;

  HostList<TavWherePredicate> list{block.Pool};
  for (const Predicate& row : rows) fill(block.Pool, list.append(), row);
  block.Result = list.release();
  if (fit == ParsedClause::Fit::partial) fail(block);
}

}  // namespace tav
