/*
 * Runs sp_databases and collects the names from its first column, as a vector or as a multi-string
 * in Result.
 */
#include "schema/databases.h"

#include "command/query.h"
#include "host/pool.h"

namespace tav {

std::vector<std::wstring> database_names(TransactionBlock& block) {
  if (block.Connect && block.Connect->ComponentServer) return {};

  std::vector<std::wstring> names;
  // Room for 30 bytes and the terminator; FailedRows::skip passes over a longer name.
  TextColumn<31> name{1};
  Query::procedure(block, L"sp_databases").failed_rows(FailedRows::skip).for_each_row({name}, [&] {
    names.push_back(name.wide());
  });
  return names;
}

void Sys2_ListDatabases(TransactionBlock& block) {
  MultiString names;
  for (const std::wstring& name : database_names(block)) names.add(name);
  block.Result = names.hand_over(block.Pool);
}

}  // namespace tav
