/*
 * Builds the roads that run statements: fetches, updates, prepared statements, cursors, procedure
 * calls and the reading and writing of large values. script sets the server's answers, the travels
 * send the host's requests in order, and statement_roads lists what each must deliver. Travels
 * that leave something open register the close before the first request that could need it, so
 * that take can close after a failure at any later step. Rows pass through note_fetch, which turns
 * the end of a result into a delivery of its own. A change to an answer in script needs the same
 * change in the expected deliveries.
 */
#include <algorithm>

#include "tests/exec/column_list.h"
#include "tests/exec/parameter_list.h"
#include "tests/exec/select_list.h"
#include "tests/robustness/road.h"

namespace tav {
namespace {

using Kind = standin::Command::Kind;

constexpr auto select_items = L"select * from items";
// The form in which a list gives its row: values parted by bars, a null as NULL and a time with
// milliseconds, though the script writes it without them.
constexpr auto first_row = L"1|apples|1.50|2024-02-05 13:04:09.000";
constexpr auto second_row = L"2|NULL|20.25|NULL";
constexpr auto end = L"end";

// Long enough to travel in several pieces.
const std::wstring long_text(40'000, L'x');

ScriptedAnswer& items(ScriptedAnswer& answer) {
  return answer.returns({column::integer("id"), column::varchar("name", 30), column::numeric("price", 10, 2),
                         column::datetime("sold")},
                        {{1, "apples", "1.50", "2024-02-05 13:04:09"}, {2, nullptr, "20.25", nullptr}});
}

void script(TestServer& server) {
  // Matching by prefix lets this answer also serve the cursor's statement, which goes on with
  // where id > @Parm1.
  items(server.on_prefix(select_items));
  // Two result sets: the items, then a single row with 7. That second row tells SkippedResultSet
  // that it has really moved on.
  items(server.on("exec report")).status(0).returns({{7}});
  server.on("select code").returns({column::binary("code", 2)}, {{Bytes{1, 0xab}}});
  server.on_prefix("update").affects(2);
  server.on_prefix("select @@identity").returns({column::numeric("", 10, 0)}, {{"17"}});
  // The first value ends in a blank, and SelectText expects the two rows as one text, apples
  // pears.
  server.on("select name from items").returns({{"apples "}, {"pears"}});
  server.on("select slowly").computes([](const auto&, ScriptedAnswer& answer) {
    // The counter starts at 0 for each answer. The first poll gives false and the second true, so
    // the rows are held back for one poll and the driver has to wait.
    answer.returns({{1}}).held_until([polls = 0]() mutable { return ++polls > 1; });
  });

  const Columns total{column::numeric("@total", 10, 2)};
  // A row, a status and an output in one answer. ProcedureCall notes the 5 and the 12.50, but not
  // the row or the count of 3.
  server.on("restock").returns({{1}}).affects(3).status(5).outputs(total, {"12.50"});
  server.on_prefix("select object_id(").returns({{42}});
  server.on_containing("syscolumns").returns({{63, 6, 10, 2, "@total"}});
  // Repeats the row, status and output for a call that reaches the server as a batch. Its roads
  // expect the last two together, as the row 5|12.50.
  server.on_prefix("DECLARE").returns({{1}}).status(5).outputs(total, {"12.50"});

  // The 40,000 characters are expected back as 80,000 bytes, two for each wide character; the
  // image below keeps its 70,000 bytes.
  server.on_containing("notes from items").returns({column::text("notes")}, {{long_text}});
  server.on_containing("photo from items").returns({column::image("photo")}, {{Bytes(70'000, 7)}});
}

// Whether a fetch brought a row. The end of the rows is a delivery too.
bool note_fetch(Trip& trip, const Outcome& outcome, const auto& list) {
  // The end of the rows has to be told apart before need sees the outcome, since need throws on
  // every code but ok.
  if (outcome.code == rc::not_found) {
    trip.note(end);
    return false;
  }
  trip.need(outcome);
  trip.note(list.row());
  return true;
}

template <class List>
void fetch_rows(Trip& trip, TestTransaction& transaction) {
  // The list reports through its outcome whether it could be set up, so this is checked before the
  // first fetch.
  List list{transaction};
  trip.need(list.outcome);
  while (note_fetch(trip, list.fetch(), list)) {
  }
}

template <class List>
auto fetch_results_of(Request code, const wchar_t* sql) {
  return [=](Trip& trip) {
    // Set ahead of the execute, so that a request that fails halfway is followed by the cancel
    // too.
    trip.close_with(DBI_CANCEL, trip.transaction);
    trip.ask(code, {.sql = sql, .arg1 = 1});
    // The first pass starts from a default outcome and reads the result that the execute left.
    // Later passes go through request instead of ask, because no_more_results is the normal way
    // out; any other failure is thrown by need at the top of the next pass.
    for (Outcome next{}; next.code != rc::no_more_results;
         next = trip.transaction.request(DBI_NEXT_RESULT_SET)) {
      trip.need(next);
      fetch_rows<List>(trip, trip.transaction);
    }
  };
}

void skip_result_set(Trip& trip) {
  trip.close_with(DBI_CANCEL, trip.transaction);
  trip.ask(DBI_EXECUTE, {.sql = L"exec report", .arg1 = 1});
  // Moves on without fetching a row of the first result, so the deliveries are just 7 and end.
  trip.ask(DBI_NEXT_RESULT_SET);
  fetch_rows<SelectList>(trip, trip.transaction);
}

void describe(Trip& trip) {
  trip.close_with(DBI_CANCEL, trip.transaction);
  trip.ask(DBI_EXECUTE, {.sql = select_items, .arg1 = 0});
  trip.ask(DBI_DESCRIBE);
  trip.note_names<TavColumnRecord>(trip.block.ColumnList);
}

// Asks about the statement before it, so call it before sending another.
void note_rows_affected(Trip& trip) { trip.note(trip.ask(DBI_ROWS_AFFECTED).number()); }

auto update_by(Request code) {
  return [=](Trip& trip) {
    trip.ask(code, {.sql = L"update items set price = 0", .arg1 = 1});
    note_rows_affected(trip);
  };
}

void check_syntax(Trip& trip) {
  trip.ask(DBI_SYNTAX_CHECK, {.sql = L"delete items"});
  // Notes what reached the server, which shows that the statement was sent as written. The road's
  // held_back_by names the option that keeps it from running.
  trip.note(trip.server.last_command().wide_text());
}

void explain(Trip& trip) { trip.note(trip.ask(DBI_EXPLAIN, {.sql = L"delete items"}).text()); }

void select_text(Trip& trip) {
  trip.note(trip.ask(DBI_SELECT_TEXT, {.arg2 = L"select name from items"}).text());
}

void read_identity(Trip& trip) {
  int32_t identity = 0;
  // The value is written through the pointer, so the local has to outlive the request.
  trip.ask(DBI_IDENTITY_VALUE, {.arg2 = &identity});
  trip.note(identity);
}

void wait(Trip& trip) {
  // Waiting takes both this flag and the Async=1 in the road's dbparm, so the two belong together.
  trip.block.AsyncAllowed = true;
  fetch_results_of<SelectList>(DBI_EXECUTE, select_items)(trip);
}

// The host cancels from the first message that the wait lets it run.
void cancel_wait(Trip& trip) {
  // Being static, the library is loaded on the first trip and stays loaded for the later ones.
  static const Library vm{LoadLibraryW(built_file(L"bin\\znvm.dll").c_str())};
  trip.block.AsyncAllowed = true;
  trip.block.HostVm = &trip;
  host().vm.messages = {[&] { trip.transaction.request(DBI_CANCEL); }};
  trip.close_with(DBI_CANCEL, trip.transaction);

  // Sent with request and not ask, because a failed outcome is what this road hopes for and ask
  // would throw it.
  const Outcome outcome = trip.transaction.request(DBI_EXECUTE, {.sql = L"select slowly", .arg1 = 1});
  // A failure without the cancelled state has some other cause, so it ends the trip like any
  // failed request. A success gets past need and is caught by the expectation below.
  if (trip.block.PendingState != Pending::cancelled) trip.need(outcome);
  EXPECT_THAT(outcome, Failed());
  // Reset here because take runs the registered cancel right after the travel.
  trip.block.PendingState = Pending::none;
  trip.note(L"cancelled");
}

std::vector<Variable> arguments(const wchar_t* name) {
  // In the order of @Parm1, @Parm2 and @Parm3. With a scale of 2, the 1.5 is expected on the
  // server as 1.50.
  return {Variable::text(name), Variable::decimal(L"1.5", 10, 2),
          Variable::moment(ZnHostType::DateTime, 2024, 2, 5, 13, 4, 9)};
}

void note_arguments(Trip& trip) {
  const std::string values = testing::PrintToString(trip.server.last_command().parameter_values());
  // Widens one char at a time, which suits the ASCII text of these values.
  trip.note(std::wstring{values.begin(), values.end()});
}

void update_with_parameters(Trip& trip) {
  trip.ask(DBI_EXECUTE_DYNAMIC, {.sql = L"update items set name = @Parm1, price = @Parm2, sold = @Parm3",
                                 .arg2 = parameter_list(trip.transaction, arguments(L"figs"))});
  note_arguments(trip);
  note_rows_affected(trip);
}

// The second value is longer than the first, for which the driver needs another command.
auto run_prepared(const wchar_t* sql, void (*after_each)(Trip&)) {
  return [=](Trip& trip) {
    // Prepared with an empty name. The same list is refilled for each run, so that DBI_SET_PARAMS
    // finds the new values in the list that DBI_PREPARE was given.
    ZnList* list = parameter_list(trip.transaction, arguments(L""));
    trip.close_with(DBI_CLOSE_PREPARED, trip.transaction);
    trip.ask(DBI_PREPARE, {.sql = sql, .arg2 = list});
    for (const std::wstring& name : {std::wstring{L"figs"}, std::wstring(300, L'x')}) {
      refill(trip.transaction, list, arguments(name.c_str()));
      trip.ask(DBI_SET_PARAMS);
      trip.ask(DBI_EXECUTE_PREPARED);
      // The deliveries hold counts or rows and would not show a stale or shortened name, so the
      // value sent is compared here, at 4 and at 300 characters.
      const Value sent = trip.server.last_command().parameters.at(0).value;
      EXPECT_EQ(sent, std::string(name.begin(), name.end()));
      // Runs before the next values are set, so a select has its rows read to the end between two
      // executes.
      after_each(trip);
    }
  };
}

void fetch_own_rows(Trip& trip) { fetch_rows<SelectList>(trip, trip.transaction); }

TestTransaction& open_cursor(Trip& trip) {
  TestTransaction& cursor = trip.share();
  // The cancel goes to the cursor's own transaction, not to the trip's, and is registered before
  // the execute can fail.
  trip.close_with(DBI_CANCEL, cursor);
  trip.need(cursor.request(DBI_EXECUTE_DYNAMIC, {.sql = L"select * from items where id > @Parm1",
                                                 .arg2 = parameter_list(cursor, {Variable::integer(0)})}));
  return cursor;
}

void read_cursor(Trip& trip) { fetch_rows<SelectList>(trip, open_cursor(trip)); }

void scroll_cursor(Trip& trip) {
  SelectList list{open_cursor(trip)};
  trip.need(list.outcome);
  // Last gives the second row and next then gives end; first gives the first row and prior then
  // gives end. Reaching the end does not stop the loop, so note_fetch's result is ignored.
  for (const Request code : {DBI_RT_FETCH_LAST, DBI_RT_FETCH_NEXT, DBI_RT_FETCH_FIRST, DBI_RT_FETCH_PRIOR})
    note_fetch(trip, list.fetch(code), list);
}

void change_cursor_rows(Trip& trip) {
  TestTransaction& cursor = open_cursor(trip);
  SelectList list{cursor};
  trip.need(list.outcome);
  for (const wchar_t* change : {L"update items set price = 0", L"delete from items"}) {
    note_fetch(trip, list.fetch(), list);
    // Sent on the cursor's transaction while it stands on the row just fetched. The row noted
    // afterwards counts from 0: the update hits 0, the delete 1.
    trip.need(cursor.request(DBI_EXECUTE_DYNAMIC, {.sql = change}));
    trip.note(static_cast<int32_t>(trip.server.last_command().cursor.row));
  }
}

void call_procedure(Trip& trip) {
  int32_t count = 3, status = 0;
  wchar_t total[40]{};
  // Taking the value by reference keeps an array's type, so Length becomes 80 bytes for total with
  // its 40 wide characters, not the size of a pointer. The record points at the caller's variable,
  // which must outlive the request.
  const auto argument = [](ZnHostType type, auto& value) {
    ZnRpcParam record{};
    record.HostType = type;
    record.Value = &value;
    record.Length = sizeof value;
    return record;
  };
  ZnRpcParam input = argument(ZnHostType::Int, count), returned = argument(ZnHostType::Int, status),
             output = argument(ZnHostType::VarChar, total);
  output.IsOutput = output.DecimalText = 1;
  output.DeclaredScale = 2;
  output.Indicator = -1;
  // The list holds the input and then the output, while the record for the status travels apart in
  // arg4. The results land in the locals, which are noted once the request has succeeded.
  trip.ask(DBI_EXECUTE_RPC,
           {.arg2 = trip.transaction.list({&input, &output}), .arg3 = L"restock", .arg4 = &returned});
  trip.note(status);
  trip.note(total);
}

auto read_value_of(const wchar_t* column) {
  return [=](Trip& trip) {
    const HostWord blob =
        trip.ask(DBI_READ_BLOB, {.sql = L"from items", .arg3 = column, .arg5 = trip.block.Pool});
    // A null blob is noted as -1, which cannot be mistaken for a length, not even that of an empty
    // value.
    trip.note(blob ? blob.as<ZnBlob>()->Length : -1);
  };
}

// With its own connection busy, the driver has the host open another.
void read_text_beside_rows(Trip& trip) {
  trip.close_with(DBI_CANCEL, trip.transaction);
  // The rows are left unread while the text is read, and fetched afterwards, so the deliveries
  // show that the second read did not disturb them.
  trip.ask(DBI_EXECUTE, {.sql = select_items, .arg1 = 1});
  read_value_of(L"notes")(trip);
  fetch_own_rows(trip);
}

auto write_value_of(const wchar_t* column) {
  return [=](Trip& trip) {
    const std::span bytes = std::as_bytes(std::span{long_text});
    // One allocation holds the header and the data behind it. The size is in bytes, so 40,000 wide
    // characters need 80,000 on top of the header.
    auto* blob = static_cast<ZnBlob*>(trip.transaction.zeroed(sizeof(ZnBlob) + bytes.size()));
    blob->Length = std::ssize(bytes);
    std::ranges::copy(bytes, blob->Data());
    trip.ask(DBI_WRITE_BLOB, {.sql = L"from items", .arg2 = blob, .arg3 = column, .arg4 = L"items"});
    // WriteText expects 40000 here, one byte for each character, and WriteImage 80000, the bytes
    // as they were given.
    trip.note(std::ssize(trip.server.commands(Kind::text_write).at(0).write.data));
    note_rows_affected(trip);
  };
}

}  // namespace

// Deliveries are listed in the order in which they are noted, and each end closes one result.
// Where the same answer is read by two kinds of list, the text may differ: 01ab at run time,
// 0x01ab at design time.
Roads statement_roads() {
  const Deliveries rows{first_row, second_row, end};
  const Deliveries two_results{first_row, second_row, end, L"7", end};
  constexpr auto asynchronous = L"Release='15',Async=1";
  constexpr auto call_with_outputs = L"exec @status = restock @total = 0 output";
  return scripted_by(
      script,
      {
          {"RunTimeFetch", fetch_results_of<SelectList>(DBI_EXECUTE, L"exec report"), two_results},
          {"DesignTimeFetch", fetch_results_of<ColumnList>(DBI_EXECUTE, L"exec report"), two_results},
          {"RunTimeBinary", fetch_results_of<SelectList>(DBI_EXECUTE, L"select code"), {L"01ab", end}},
          // The bind describes the column again, but knows it well enough without.
          {.name = "DesignTimeBinary",
           .travel = fetch_results_of<ColumnList>(DBI_EXECUTE, L"select code"),
           .deliveries = {L"0x01ab", end},
           .dispensable = {"ct_describe"}},
          {"ImmediateSelect", fetch_results_of<SelectList>(DBI_EXECUTE_IMMEDIATE, select_items), rows},
          {"SkippedResultSet", skip_result_set, {L"7", end}},
          {.name = "Describe",
           .travel = describe,
           .deliveries = {L"id,name,price,sold"},
           .held_back_by = CS_OPT_FORMATONLY},
          {"Update", update_by(DBI_EXECUTE), {L"2"}},
          {"ImmediateUpdate", update_by(DBI_EXECUTE_IMMEDIATE), {L"2"}},
          {.name = "SyntaxCheck",
           .travel = check_syntax,
           .deliveries = {L"delete items"},
           .held_back_by = CS_OPT_NOEXEC},
          {.name = "Explain",
           .travel = explain,
           .deliveries = {L"COMMAND: delete items\r\n\r\n"},
           .held_back_by = CS_OPT_NOEXEC},
          {"SelectText", select_text, {L"apples pears"}},
          {"Identity", read_identity, {L"17"}},

          {.name = "Wait",
           .travel = wait,
           .deliveries = rows,
           .dbparm = asynchronous,
           .dispensable = {"ct_con_props"}},
          {.name = "CancelledWait",
           .travel = cancel_wait,
           .deliveries = {L"cancelled"},
           .dbparm = asynchronous,
           .dispensable = {any_call}},

          {"UpdateWithParameters",
           update_with_parameters,
           {LR"({ "figs", Numeric{1.50}, "2024-2-5 13:4:9.000" })", L"2"}},
          {"PreparedUpdate",
           run_prepared(L"update items set name = @Parm1", note_rows_affected),
           {L"2", L"2"}},
          {"PreparedSelect",
           run_prepared(select_items, fetch_own_rows),
           {first_row, second_row, end, first_row, second_row, end}},

          {"Cursor", read_cursor, rows},
          {"ScrollCursor",
           scroll_cursor,
           {second_row, end, first_row, end},
           L"Release='15',CursorType='ScrollInsensitive'"},
          {"UpdateCursor",
           change_cursor_rows,
           {first_row, L"0", second_row, L"1"},
           L"Release='15',CursorUpdate=1"},

          {.name = "ProcedureCall",
           .travel = call_procedure,
           .deliveries = {L"5", L"12.50"},
           .dispensable = {"ct_describe"}},
          {"ProcedureCallAsStatement",
           fetch_results_of<SelectList>(DBI_EXECUTE_IMMEDIATE, call_with_outputs),
           {L"1", end, L"5|12.50", end}},
          {"ProcedureCallAtDesignTime",
           fetch_results_of<ColumnList>(DBI_EXECUTE_IMMEDIATE, call_with_outputs),
           {L"1", end, L"5|12.50", end}},

          {"ReadText", read_value_of(L"notes"), {L"80000"}},
          {"ReadImage", read_value_of(L"photo"), {L"70000"}},
          {.name = "ReadTextBesideRows",
           .travel = read_text_beside_rows,
           .deliveries = {L"80000", first_row, second_row, end},
           .dispensable = {"ct_capability", "ct_close", "ct_con_drop"}},
          {"WriteText", write_value_of(L"notes"), {L"40000", L"1"}},
          {"WriteImage", write_value_of(L"photo"), {L"80000", L"1"}},
      });
}

}  // namespace tav
