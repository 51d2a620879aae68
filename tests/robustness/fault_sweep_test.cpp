// Takes each road once for every call of the client library on it, and fails that call.
#include <algorithm>

#include "tests/robustness/road.h"

namespace tav {

// Stands in the namespace of Road, where the test framework looks it up. It also supplies the
// suffix of each test's name, so road names must be unique across all groups and consist of
// characters that a test name allows.
void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

namespace {

using testing::AnyOf;
using Kind = standin::Command::Kind;

// Each run has a transaction block of its own: it is prepared, travelled with or without a fault,
// checked for a session left as it was, and, after a fault, travelled again.
class FaultSweep : public Loaded, public testing::WithParamInterface<Road> {
 protected:
  // The first connect of all makes calls that no later one does.
  void SetUp() override {
    windows.dismiss_dialogs();
    road.script(server);
    connect();
    request(DBI_DISCONNECT);
  }

  // Gives the calls that the trip made.
  std::vector<std::string> run(const std::optional<Fault>& fault) {
    {
      // This scope ends before the checks below, so that they see what remains once the block is
      // gone.
      TestTransaction own{driver.entry()};
      prepare(own);
      travel(own, fault);
      if (own.block.Connect) expect_session_as_before(own);
      if (fault) expect_second_trip_to_work(own);
    }
    server.expect_no_handles();
    // One context may outlive the block that first needed it, but a second would be a leak.
    EXPECT_LE(client.live().contexts, 1u);
    EXPECT_THAT(client.violations(), IsEmpty());
    EXPECT_THAT(take_host_faults(), IsEmpty());
    return calls_;
  }

 private:
  void prepare(TestTransaction& own) {
    if (road.start == Start::old_context) {
      // Leaves a context made for another release, which the road's own connect then meets.
      connect(L"Release='12.5'");
      request(DBI_DISCONNECT);
    }
    // At isolation level 0, some roads have one more change of the session to undo.
    own.set(&TransactionBlock::LockText, L"0");
    own.set(&TransactionBlock::DBParmText, road.dbparm);
    if (road.start == Start::connected) {
      EXPECT_THAT(own.request(DBI_CONNECT), Succeeded());
    }
    // Clears what the preparation did, so that calls are counted from the first one of the trip.
    server.forget();
    client.forget();
    windows.boxes.clear();
  }

  void travel(TestTransaction& own, const std::optional<Fault>& fault) {
    const size_t blocks_before = usage(own.block.Pool).blocks;
    if (fault) client.fail(*fault);
    Trip trip{*this, own};
    const std::optional<Outcome> failure = trip.take(road.travel);
    // Taken before any check sends requests of its own, which would add to the calls.
    calls_ = client.calls();
    // Shows that the fault really struck, once. The code below relies on it when it takes the
    // first failed call.
    ASSERT_THAT(client.failed_calls(), SizeIs(fault ? 1 : 0));

    if (fault) {
      expect_honest_report(trip, failure, client.failed_calls()[0]);
    } else {
      expect_arrival(trip, failure);
    }
    if (road.held_back_by) {
      for (ReceivedCommand& command : server.commands())
        EXPECT_EQ(command.options[*road.held_back_by], CS_TRUE) << command.text;
    }
    // A connect that failed must give back what it took from the pool and leave no handle.
    if (road.start != Start::connected && !own.block.Connect) {
      EXPECT_EQ(own.block.ConnectionHandle, nullptr);
      EXPECT_EQ(usage(own.block.Pool).blocks, blocks_before);
    }
  }

  void expect_arrival(const Trip& trip, const std::optional<Outcome>& failure) const {
    // The failure is dereferenced only when the expectation does not hold, which is when there is
    // one.
    EXPECT_EQ(failure.has_value(), false) << *failure;
    EXPECT_THAT(windows.boxes, IsEmpty());
    EXPECT_EQ(trip.deliveries, road.deliveries);
  }

  // A failure that the user has seen in a box need not be the request's outcome as well.
  void expect_honest_report(const Trip& trip, const std::optional<Outcome>& failure,
                            const std::string& call) {
    if (!windows.boxes.empty()) return;
    if (!failure) {
      EXPECT_THAT(road.dispensable, Contains(AnyOf(call, any_call))) << "the failure was not reported";
      return expect_arrival(trip, failure);
    }
    EXPECT_THAT(*failure, Failed());
    // What was delivered must be a beginning of the full list: of five deliveries with two made,
    // the first two are compared. Surplus deliveries still fail, as the list is never lengthened.
    Deliveries due = road.deliveries;
    due.resize(std::min(due.size(), trip.deliveries.size()));
    EXPECT_EQ(trip.deliveries, due) << "before the failure";
  }

  void expect_session_as_before(TestTransaction& own) {
    // The empty text stands for no such statement. If there was any, the last one must have
    // restored the original state.
    EXPECT_THAT(last_beginning(server, "use "), AnyOf("", StartsWith("use shop")));
    EXPECT_THAT(last_beginning(server, "set transaction"), AnyOf("", EndsWith("level 0")));
    EXPECT_EQ(server.commands(Kind::cursor_close).empty(), server.commands(Kind::cursor_open).empty());
    EXPECT_EQ(client.live().commands, 0u);

    // The commit proves that the session still works, and the options received with it show the
    // settings that the trip left behind.
    ASSERT_THAT(own.request(DBI_COMMIT), Succeeded());
    ReceivedCommand commit = server.last_command();
    EXPECT_EQ(commit.text, "commit tran");
    for (const CS_INT option : {CS_OPT_SHOWPLAN, CS_OPT_NOEXEC, CS_OPT_FORMATONLY})
      EXPECT_EQ(commit.options[option], CS_FALSE) << "option " << option;
    EXPECT_THAT(commit.options[CS_OPT_TEXTSIZE], AnyOf(0, column::default_text_size));
  }

  void expect_second_trip_to_work(TestTransaction& own) {
    SCOPED_TRACE("on the trip after the failure");
    // A road that does its own connecting has to start from a closed connection again.
    if (road.start != Start::connected) own.request(DBI_DISCONNECT);
    server.forget();
    windows.boxes.clear();
    Trip trip{*this, own};
    expect_arrival(trip, trip.take(road.travel));
  }

  const Road& road = GetParam();
  std::vector<std::string> calls_;
};

TEST_P(FaultSweep, FailsEachCallInTurn) {
  // The undisturbed trip supplies the list of calls to fail. A trip of 40 calls leads to 80 more
  // runs, since each call fails once with a message and once without.
  const std::vector<std::string> undisturbed = run(std::nullopt);
  ASSERT_THAT(undisturbed, Not(IsEmpty()));
  ASSERT_THAT(GetParam().deliveries, Not(IsEmpty()));

  for (int nth = 1; const std::string& call : undisturbed) {
    for (const bool message : {true, false}) {
      // Ends the sweep at the first fault that goes wrong, so that the trace names just that call.
      if (HasFailure()) return;
      SCOPED_TRACE("call " + std::to_string(nth) + ", " + call + (message ? "" : ", with no message"));
      run(Fault{.nth = nth, .message = message});
    }
    ++nth;
  }
}

Roads all_roads() {
  Roads all;
  for (const auto group :
       {connection_roads, statement_roads, schema_roads, catalog_roads, administration_roads}) {
    std::ranges::move(group(), std::back_inserter(all));
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(, FaultSweep, testing::ValuesIn(all_roads()), testing::PrintToStringParamName());

}  // namespace
}  // namespace tav
