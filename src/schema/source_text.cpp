#include "schema/source_text.h"

#include "client/texts.h"
#include "command/object_id.h"
#include "command/query.h"
#include "host/outcome.h"
#include "host/pool.h"
#include "schema/product_procs.h"
#include "schema/system_databases.h"
#include "sql/scanning.h"

namespace tav {
namespace {

// Nothing when no result set came. The server stores 255 bytes a row and may split a character between two,
// and they may grow fourfold on their way into the connection's character set.
std::optional<std::wstring> read_joined_rows(TransactionBlock& block, std::wstring sql) {
  std::string joined;
  TextColumn<4 * 255 + 1> piece{1};
  const QueryOutcome outcome =
      Query::language(block, std::move(sql)).for_each_row({piece}, [&] { joined += piece.narrow(); });
  if (outcome.row_results == 0) return std::nullopt;
  return converter_of(block).ToWide(joined);
}

std::wstring select_by_id(int32_t id) {
  return L"select text from dbo.syscomments where id = " + id_text(id);
}

std::wstring source_statement(const TransactionBlock& block, const TavObjectDesc& object) {
  const std::wstring id = id_text(object.ObjectId);
  const std::wstring number = id_text(object.Number);
  if (is_installed(block, ProductProc::text)) {
    return format_text(L"%s %lu, %u, %u ", {name_of(ProductProc::text), id, number,
                                            id_text(static_cast<int32_t>(object.Location))});
  }
  if (object.Number == 0) return select_by_id(object.ObjectId);
  return format_text(L"select text from %s.syscomments where (id = %lu and number = %lu)",
                     {system_tables_of(object.Location), id, number});
}

bool is_found_in(TransactionBlock& block, TavObjectDesc& object, ObjectLocation location) {
  object.ObjectId = find_object_id(block, text_of(object.Owner), field_text(object.Name));
  if (object.ObjectId == 0) return false;
  if (object.Location == ObjectLocation::unknown) object.Location = location;
  return true;
}

void look_up(TransactionBlock& block, TavObjectDesc& object, DatabaseSwitch& visit) {
  block.OwnerName = text_of(object.Owner).empty() ? nullptr : object.Owner;
  if (is_found_in(block, object, ObjectLocation::current_database)) return;
  if (!succeeded(block) || block.Connect->OpenServer || !visit.to(L"master")) return;
  if (is_found_in(block, object, ObjectLocation::master)) object.IsSystemProc = 1;
}

}  // namespace

std::wstring read_source(TransactionBlock& block, TavObjectDesc& object, DatabaseSwitch& visit) {
  if (!block.ConnectionHandle) return {};
  if (object.ObjectId == 0) look_up(block, object, visit);
  if (object.ObjectId == 0 || !succeeded(block)) return {};
  return read_joined_rows(block, source_statement(block, object)).value_or(L"");
}

void Sys2_GetProcText(TransactionBlock& block) {
  auto* object = block.Arg2.as<TavObjectDesc>();
  if (!require(block, object, L"a procedure or a trigger")) return;
  DatabaseSwitch visit{block};
  block.Result = pool_text(block.Pool, read_source(block, *object, visit));
}

// A text that is kept is never read again, so one whose reading failed is not kept.
void Sys2_CacheProcText(TransactionBlock& block) {
  auto* object = block.Arg2.as<TavObjectDesc>();
  if (!require(block, object, L"a procedure or a trigger") || object->Text) return;
  DatabaseSwitch visit{block};
  const std::wstring source = read_source(block, *object, visit);
  if (succeeded(block)) object->Text = pool_text(block.Pool, source);
}

void Sys2_GetViewSelectText(TransactionBlock& block) {
  if (!block.ConnectionHandle || !require(block, block.SqlText, L"a name")) return;
  const int32_t id = find_object_id(block, text_of(block.OwnerName), block.SqlText);
  if (!succeeded(block)) return;
  if (id == 0) return fail_with_key(block, L"IDS_OBJECT_DOES_NOT_EXIST");

  std::optional<std::wstring> source = read_joined_rows(
      block, is_installed(block, ProductProc::text)
                 ? format_text(L"%s %lu, NULL, NULL ", {name_of(ProductProc::text), id_text(id)})
                 : select_by_id(id));
  if (source) block.Result = pool_text(block.Pool, source->erase(0, find_keyword(*source, L"select")));
}

}  // namespace tav
