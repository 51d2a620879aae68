/*
 * Finds ids by sending a one-value select to the server, and checks a name without asking it. The
 * two Sys2 entry points take their input from the block and leave the answer in its Result or
 * ReturnCode.
 */
#include "command/object_id.h"

#include "command/query.h"
#include "host/outcome.h"

namespace tav {
namespace {

// The id stays 0 when no row arrives, and the last row wins if there are several.
int32_t select_id(TransactionBlock& block, std::wstring sql) {
  int32_t id = 0;
  IntColumn column{1};
  Query::language(block, std::move(sql)).for_each_row({column}, [&] { id = column.value(); });
  return id;
}

}  // namespace

int32_t find_object_id(TransactionBlock& block, std::wstring_view owner, std::wstring_view name,
                       std::wstring_view database) {
  owner = given_owner(owner);
  // With database sales and no owner this gives "sales.", whose dot keeps the owner's place.
  const std::wstring qualifier =
      database.empty() ? std::wstring{owner} : format_text(L"%s.%s", {database, owner});
  return select_id(block, L"select object_id(" + object_literal(qualifier, name) + L")");
}

int32_t find_column_id(TransactionBlock& block, int32_t object_id, std::wstring_view name) {
  return select_id(block, L"select colid from syscolumns where name = " + literal(name) + L" and id = " +
                              id_text(object_id));
}

void Sys2_GetObjectId(TransactionBlock& block) {
  if (!require(block, block.SqlText, L"a name")) return;
  const int32_t object_id = block.Arg2.number();
  // An Arg2 of -1 asks for an object; 0 already counts as an object's id.
  block.Result = object_id < 0 ? find_object_id(block, text_of(block.OwnerName), block.SqlText)
                               : find_column_id(block, object_id, block.SqlText);
}

void Sys2_CheckIdentifier(TransactionBlock& block) {
  if (!require(block, block.Arg2.text(), L"a name")) return;
  const std::wstring_view name = block.Arg2.text();
  // An @ anywhere is refused on its own account, even in a name that passes the first test.
  if (!is_regular_identifier(name) || name.find(L'@') != name.npos) block.ReturnCode = rc::not_found;
}

}  // namespace tav
