#include "schema/parameters.h"

#include "command/object_id.h"
#include "command/query.h"
#include "host/list.h"
#include "host/outcome.h"
#include "schema/column_types.h"
#include "schema/name_column.h"
#include "schema/output_scan.h"
#include "schema/product_procs.h"
#include "schema/source_text.h"
#include "schema/system_databases.h"

namespace tav {
namespace {

// A source that cannot be read only costs the marks. A failure to come back from master is not forgiven.
OutputParameters scan_source(TransactionBlock& block, TavObjectDesc& procedure) {
  constexpr int32_t scanned_text_kind = 5;
  DatabaseSwitch visit{block};
  std::wstring source = read_source(block, procedure, visit);
  if (!succeeded(block)) {
    drop_message(block);
    clear_outcome(block);
    return OutputParameters{};
  }
  procedure.TextKind = scanned_text_kind;
  procedure.TextScanned = 1;
  return OutputParameters{std::move(source)};
}

Query parameter_query(TransactionBlock& block, const TavObjectDesc& procedure) {
  constexpr auto select =
      L"select name, type, length, colid, prec, scale from dbo.syscolumns where (id = %lu and number = %lu)";
  if (!is_installed(block, ProductProc::parameters))
    return Query::language(block,
                           format_text(select, {id_text(procedure.ObjectId), id_text(procedure.Number)}));
  return Query::procedure(block, name_of(ProductProc::parameters))
      .int_argument(procedure.ObjectId)
      .smallint_argument(static_cast<CS_SMALLINT>(procedure.Number));
}

// Whether that settles the request: by a result set, even an empty one, or by a failure.
bool Sys2_DescribeProcParams(TransactionBlock& block, TavObjectDesc& procedure) {
  const OutputParameters outputs = block.ScanProcOutput ? scan_source(block, procedure) : OutputParameters{};
  if (!succeeded(block)) return true;

  HostList<TavColumnRecord> parameters{block.Pool};
  NameColumn name{1};
  SmallIntColumn type{2}, position{4}, precision{5}, scale{6};
  IntColumn length{3};
  const QueryOutcome outcome =
      parameter_query(block, procedure).for_each_row({name, type, length, position, precision, scale}, [&] {
        std::wstring text = name.wide();
        TavColumnRecord& parameter = parameters.append();
        parameter.IsOutput = outputs.contains(text);
        if (!block.ExtendedMode && text.starts_with(L'@')) text.erase(0, 1);
        parameter.Name = pool_text(block.Pool, text);
        parameter.Position = position.value();
        set_parameter_type(block, parameter,
                           {ServerType{type.value()}, length.value(), precision.value(), scale.value()});
      });
  block.ColumnList = parameters.hand_over();
  return !outcome.succeeded || outcome.row_results > 0 || Sys2_ReportError(block);
}

void describe_in_system_databases(TransactionBlock& block, TavObjectDesc& procedure) {
  DatabaseSwitch visit{block};
  for (const SystemDatabase& database : system_databases) {
    if (equals_ignoring_case(database.name, text_of(block.DatabaseName))) continue;
    if (!visit.to(database.name) || Sys2_DescribeProcParams(block, procedure)) return;
  }
}

}  // namespace

void Sys2_DescribeProcForCall(TransactionBlock& block) {
  ZnShrColumnListFree(&block);
  auto* procedure = block.Arg2.as<TavObjectDesc>();
  if (!require(block, procedure, L"a procedure")) return;

  const std::wstring_view name = field_text(procedure->Name);
  if (block.ExtendedMode) {
    if (procedure->ObjectId <= 0)
      procedure->ObjectId = find_object_id(block, text_of(procedure->Owner), name);
    if (procedure->Number == 0) procedure->Number = 1;
  }
  if (!succeeded(block) || Sys2_DescribeProcParams(block, *procedure)) return;
  if (!block.Connect->OpenServer && name.starts_with(L"sp_")) describe_in_system_databases(block, *procedure);
}

}  // namespace tav
