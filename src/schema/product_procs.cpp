#include "schema/product_procs.h"

#include <algorithm>

#include "command/query.h"

namespace tav {
namespace {

struct InstalledProc {
  ProductProc bit;
  std::wstring_view name;
};

constexpr InstalledProc InstalledProcTable[] = {
    {ProductProc::columns, L"sp_zn250column"},
    {ProductProc::primary_key_check, L"sp_zn250pkcheck"},
    {ProductProc::referencing_tables, L"sp_zn250fktable"},
    {ProductProc::parameters, L"sp_zn250procdesc"},
    {ProductProc::procedures, L"sp_zn250proclist"},
    {ProductProc::text, L"sp_zn250text"},
    {ProductProc::tables, L"sp_zn250table"},
    {ProductProc::indexes, L"sp_zn250index"},
    {ProductProc::triggers, L"sp_zn250triggerlist"},
    {ProductProc::temporary_tables, L"sp_zn250temptab"},
};

}  // namespace

std::wstring name_of(ProductProc procedure) {
  return std::wstring{std::ranges::find(InstalledProcTable, procedure, &InstalledProc::bit)->name};
}

void Sys2_DetectProductProcs(TransactionBlock& block) {
  TextColumn<31> name{1};
  Query::language(block, L"select name from sybsystemprocs.dbo.sysobjects where name like 'sp_zn250%'")
      .status(Status::discard)
      .for_each_row({name}, [&] {
        const auto* found = std::ranges::find(InstalledProcTable, name.wide(), &InstalledProc::name);
        if (found != std::end(InstalledProcTable))
          block.Connect->ProductProcs |= static_cast<uint32_t>(found->bit);
      });
}

}  // namespace tav
