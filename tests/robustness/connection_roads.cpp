/*
 * Scripts the answers that a connect reads, and builds the roads for connecting, changing the
 * database, transactions, the server's date and disconnecting. The travellers note facts from the
 * connect record, the statements that reached the server, or the client's count of open
 * connections. A sweep may travel a road twice on the same block, so each traveller has to cope
 * with what the first trip left.
 */
#include "command/connect_info.h"
#include "host/dialog_request.h"
#include "tests/exec/host_value.h"
#include "tests/robustness/road.h"

namespace tav {
namespace {

void script(TestServer& server) {
  server.on_prefix("select dateformat from").returns({{"dmy"}});
  server.on_prefix("select object_id(").returns({{1, 2, 3, 4, 5}});
  server.on_prefix("select name from sybsystemprocs").returns({{"sp_zn250column"}});
  server.on("select USER_NAME()").returns({{"clerk"}});
  server.on("select getdate()").returns({column::datetime("")}, {{"2024-02-05 13:04:09"}});
}

void note_server_facts(Trip& trip) {
  const ConnectInfo* info = trip.block.Connect;
  trip.note(info->DateOrder);
  trip.note(info->ServerVersionClass == ServerVersion::v15 ? L"version 15" : L"older");
}

void connect(Trip& trip) {
  trip.ask(DBI_CONNECT);
  note_server_facts(trip);
  trip.note(trip.block.Connect->ServerCharsetId);
  trip.note(trip.server.logins().back().language == "french" ? L"french" : L"another language");
  // An empty result means that no such statement reached the server.
  trip.note(last_beginning(trip.server, "set quoted_identifier on").empty() ? L"unquoted" : L"quoted");
}

void connect_painter(Trip& trip) {
  TavDialogRequest asked{};
  // Reset for each trip, so that a value left in the block by an earlier one is not taken for this
  // trip's answer.
  trip.block.CatalogUnavailable = false;
  trip.ask(DBI_PAINTER_CONNECT, {.arg2 = &asked});
  // The facts below are read through this pointer, so the traveller returns here when there is
  // none.
  ASSERT_TRUE(trip.block.Connect);
  note_server_facts(trip);
  trip.note(trip.block.CatalogUnavailable ? L"no catalog" : L"catalog");
  trip.note(static_cast<int32_t>(trip.block.Connect->ProductProcs));
}

void note_last_statement(Trip& trip) { trip.note(trip.server.last_command().wide_text()); }

void enter_database(Trip& trip) {
  // The last statement of this request is the one for the isolation level, not the change of
  // database, and that is what the road expects to be noted.
  trip.ask(DBI_USE_DATABASE);
  note_last_statement(trip);
  trip.ask(DBI_CURRENT_USER);
  trip.note(trip.block.UserName);
}

void run_transactions(Trip& trip) {
  for (const Request code : {DBI_BEGIN_TRAN, DBI_COMMIT, DBI_ROLLBACK}) {
    trip.ask(code);
    note_last_statement(trip);
  }
}

void read_server_date(Trip& trip) {
  ZnDateTime now{};
  trip.ask(DBI_SERVER_DATETIME, {.arg2 = &now});
  // The scripted text has whole seconds. The value shown has milliseconds as well, hence the
  // ".000" in the road's delivery.
  trip.note(shown(ZnHostType::DateTime, &now));
}

void disconnect(Trip& trip) {
  // An earlier trip on this block has ended its connection, so a second one must open another
  // before it can disconnect.
  if (!trip.block.Connect) trip.ask(DBI_CONNECT);
  trip.ask(DBI_EXECUTE, {.sql = L"select getdate()", .arg1 = 1});
  trip.ask(DBI_DISCONNECT);
  trip.note(static_cast<int32_t>(trip.server.client.live().connections));
}

}  // namespace

// A call named as dispensable may fail without a report, provided that all deliveries still
// arrive. The failure of any other call must show in a box or in an outcome.
Roads connection_roads() {
  return scripted_by(
      script,
      {
          {.name = "Connect",
           .travel = connect,
           .deliveries = {L"DMY", L"version 15", L"190", L"french", L"quoted"},
           .dbparm = full_dbparm,
           .start = Start::old_context,
           .dispensable = {"ct_con_props", "ct_capability", "cs_loc_drop", "ct_exit", "cs_ctx_drop"}},
          {.name = "PainterConnect",
           .travel = connect_painter,
           .deliveries = {L"DMY", L"version 15", L"catalog", L"1"},
           .start = Start::unconnected,
           .dispensable = {"ct_capability"}},
          {"EnterDatabase", enter_database, {L"set transaction isolation level 0", L"clerk"}},
          {"Transactions", run_transactions, {L"begin tran", L"commit tran", L"rollback tran"}},
          {"ServerDate", read_server_date, {L"2024-02-05 13:04:09.000"}},
          {.name = "Disconnect", .travel = disconnect, .deliveries = {L"0"}, .dispensable = {"ct_close"}},
      });
}

}  // namespace tav
