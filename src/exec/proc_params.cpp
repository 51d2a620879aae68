#include "exec/proc_params.h"

#include "command/object_id.h"
#include "command/query.h"
#include "command/session.h"
#include "exec/datatypes.h"
#include "host/outcome.h"

namespace tav {
namespace {

std::wstring_view take_last_part(std::wstring_view& name) {
  const size_t dot = name.rfind(L'.');
  const std::wstring_view part = dot == name.npos ? name : name.substr(dot + 1);
  name = name.substr(0, dot == name.npos ? 0 : dot);
  return part;
}

// Some server types stand for several datatypes, of which the first would not hold the others' values.
TypeId type_id_of(const TransactionBlock& block, ServerType type, int32_t length) {
  if (type == ServerType::VarBinary && length != 8) return TypeId::VarBinary;
  if (type == ServerType::FloatN && length == 8) return TypeId::Double;
  if (type == ServerType::IntN && length == 8) return TypeId::BigInt;
  if (type == ServerType::UnsignedIntN && length == 4) return TypeId::UnsignedInt;
  if (type == ServerType::UnsignedIntN && length == 8) return TypeId::UnsignedBigInt;
  return type_info(block, type).TypeId;
}

int32_t declared_length(TypeId id, int32_t bytes, int32_t precision) {
  if (id == TypeId::Decimal || id == TypeId::Numeric) return precision;
  return id == TypeId::UniChar || id == TypeId::UniVarChar ? bytes / 2 : bytes;
}

}  // namespace

std::vector<ProcParam> Sys2_GetProcParams(TransactionBlock& block, std::wstring_view procedure) {
  const std::wstring_view name = take_last_part(procedure);
  const std::wstring_view owner = take_last_part(procedure);
  std::wstring_view database = take_last_part(procedure);
  // A qualifier that names the profile's database is left out. Both are read by the host's rule.
  if (database == profile_database(block)) database = {};

  const int32_t object_id = find_object_id(block, owner, name, database);
  if (object_id == 0 || !succeeded(block)) return {};

  const std::wstring sql =
      format_text(L"select type, length, prec, scale, name from %ssyscolumns where id = %lu ",
                  {database.empty() ? L"" : identifier(database) + L".dbo.", id_text(object_id)});
  std::vector<ProcParam> parameters;
  IntColumn type{1}, length{2}, precision{3}, scale{4};
  TextColumn<256> parameter{5};
  Query::language(block, sql)
      .other_results(OtherResults::discard)
      .for_each_row({type, length, precision, scale, parameter}, [&] {
        const TypeId id = type_id_of(block, ServerType{type.value()}, length.value());
        const int32_t declared = declared_length(id, length.value(), precision.value());
        parameters.push_back({parameter.wide(), type_text(block, id, declared, scale.value())});
      });
  return parameters;
}

}  // namespace tav
