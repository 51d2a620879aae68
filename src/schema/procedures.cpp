#include "schema/procedures.h"

#include <algorithm>
#include <tuple>

#include "command/query.h"
#include "host/list.h"
#include "host/outcome.h"
#include "schema/product_procs.h"
#include "schema/system_databases.h"

namespace tav {
namespace {

std::wstring procedures_in(ObjectLocation location) {
  constexpr auto select =
      L"select o.id, o.name, o.uid, user_name(o.uid), c.number, %d from %s.sysobjects o, %s.syscomments c "
      L"where (o.type = 'P' or o.type = 'XP') and o.id = c.id and c.colid = 1 and c.colid2 = 0";
  const std::wstring tables = system_tables_of(location);
  return format_text(select, {std::to_wstring(static_cast<int32_t>(location)), tables, tables});
}

std::wstring procedure_select(const TransactionBlock& block) {
  std::wstring sql = procedures_in(ObjectLocation::current_database);
  for (const auto& [location, database] : system_databases) {
    if (!block.Connect->SystemProcs || database == text_of(block.DatabaseName)) continue;
    sql += L" union " + procedures_in(location) +
           L" and (substring(o.name, 1, 3) = 'sp_' or substring(o.name, 1, 3) = 'xp_')";
  }
  return sql + L" order by 2, 4, 5, 6";
}

Query procedure_query(TransactionBlock& block) {
  const ConnectInfo& info = *block.Connect;
  if (!info.ComponentServer && !is_installed(block, ProductProc::procedures))
    return Query::language(block, procedure_select(block));
  return Query::procedure(block, info.ComponentServer ? L"sp_zn80proclist" : name_of(ProductProc::procedures))
      .int_argument(info.SystemProcs);
}

bool is_system_procedure(std::wstring_view owner, std::wstring_view name) {
  return (name.starts_with(L"sp_") || name.starts_with(L"xp_")) && equals_ignoring_case(owner, L"dbo");
}

// The rows come sorted, so of a procedure that several databases have, the one that a call finds is first.
void Sys2_FillProcList(TransactionBlock& block, HostList<TavObjectDesc>& procedures) {
  std::optional<std::tuple<std::wstring, std::wstring, CS_SMALLINT>> previous;
  IntColumn id{1};
  TextColumn<769> name{2}, owner{4};
  SmallIntColumn uid{3}, number{5}, location{6};
  procedure_query(block)
      .failed_rows(FailedRows::skip)
      .messages(Messages::unless_cut)
      .for_each_row({id, name, uid, owner, number, location}, [&] {
        std::tuple current{name.wide(), owner.wide(), number.value()};
        if (current == previous) return;
        previous = std::move(current);
        const auto& [wide_name, wide_owner, its_number] = *previous;

        TavObjectDesc& procedure = procedures.append();
        copy_text(procedure.Name, wide_name);
        procedure.ObjectId = id.value();
        procedure.Owner = pool_text(block.Pool, wide_owner);
        procedure.Uid = uid.value();
        procedure.Number = its_number;
        procedure.Location = ObjectLocation{location.value()};
        procedure.IsSystemProc = is_system_procedure(procedure.Owner, procedure.Name);
      });
}

Query trigger_query(TransactionBlock& block, int32_t table_id) {
  constexpr auto select =
      L"select instrig, object_name(instrig), deltrig, object_name(deltrig), "
      L"updtrig, object_name(updtrig) from sysobjects where id = ";
  return is_installed(block, ProductProc::triggers)
             ? Query::procedure(block, name_of(ProductProc::triggers)).int_argument(table_id)
             : Query::language(block, select + std::to_wstring(table_id));
}

struct EventColumns {
  IntColumn id;
  TextColumn<257> name;
};

void add_trigger(TransactionBlock& block, HostList<TavObjectDesc>& triggers, TavTableRecord& table,
                 const EventColumns& event) {
  TavObjectDesc& trigger = triggers.append();
  event.name.wide_into(trigger.Name);
  trigger.Kind = ObjectKind::trigger;
  trigger.ObjectId = event.id.value();
  trigger.Location = ObjectLocation::current_database;
  trigger.Parent = &table;
  if (table.Owner) trigger.Owner = pool_text(block.Pool, table.Owner);
}

}  // namespace

void Sys2_GetProcList(TransactionBlock& block) {
  HostList<TavObjectDesc> procedures{block.Pool};
  Sys2_FillProcList(block, procedures);
  if (succeeded(block)) block.Result = procedures.hand_over();
}

void Sys2_GetTriggerList(TransactionBlock& block) {
  auto* table = block.Arg2.as<TavTableRecord>();
  if (!require(block, table, L"a table")) return;

  HostList<TavObjectDesc> triggers{block.Pool};
  EventColumns insert{1, 2}, erase{3, 4}, update{5, 6};
  trigger_query(block, table->ObjectId)
      .status(Status::report)
      .for_each_row({insert.id, insert.name, erase.id, erase.name, update.id, update.name}, [&] {
        std::vector<CS_INT> listed;  // one trigger may serve several events
        for (const EventColumns* event : {&insert, &erase, &update}) {
          const CS_INT id = event->id.value();
          if (id > 0 && std::ranges::count(listed, id) == 0) add_trigger(block, triggers, *table, *event);
          listed.push_back(id);
        }
      });
  table->Triggers = succeeded(block) ? triggers.hand_over() : nullptr;
}

}  // namespace tav
