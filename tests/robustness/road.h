// The main roads through the driver, each written as the requests that a host sends on it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace tav {

using Deliveries = std::vector<std::wstring>;

// One pass along a road. Like a host, it goes no further than the first request that does not succeed.
class Trip {
 public:
  Trip(TestHost& around, TestTransaction& own) : server(around.server), transaction(own), around_(around) {}

  // Gives the outcome that ended the trip early, if any did.
  std::optional<Outcome> take(const std::function<void(Trip&)>& travel);

  // Both give the request's result, and do not return unless it succeeded.
  HostWord ask(Request code, const Arguments& arguments = {});
  HostWord need(const Outcome& outcome);

  // The request with which the host closes its statement, however far the trip has come.
  void close_with(Request code, TestTransaction& holder);

  // A second block on the same connection, as the host makes one for a cursor.
  TestTransaction& share();

  // What a request that succeeded has given to the host, or done on the server.
  void note(std::wstring_view delivery) { deliveries.emplace_back(delivery); }
  void note(int32_t number) { note(std::to_wstring(number)); }

  template <class Record>
  void note_names(HostWord list) {
    note(joined(records<Record>(list.as<ZnList>()), [](const Record* record) { return record->Name; }));
  }

  static std::wstring joined(const auto& all, auto&& text_of_one) {
    std::wstring text;
    for (const auto& one : all) text.append(text.empty() ? L"" : L",").append(text_of_one(one));
    return text;
  }

  TestServer& server;
  TestTransaction& transaction;
  TransactionBlock& block = transaction.block;
  Deliveries deliveries;

 private:
  TestHost& around_;
  std::optional<TestTransaction> sharer_;
  std::function<Outcome()> close_;
};

enum class Start {
  connected,
  unconnected,
  old_context,  // unconnected, and the driver's client context is of another release, so it makes a new one
};

// Stands for every entry point in Road::dispensable.
inline const std::string any_call = "any";

struct Road {
  std::string name;
  std::function<void(Trip&)> travel;
  Deliveries deliveries;  // of a trip that nothing disturbs

  std::wstring dbparm = L"Release='15'";
  Start start = Start::connected;

  // The entry points whose failure the road may pass over, as long as it delivers the same.
  std::vector<std::string> dispensable{};

  // The option that keeps the server from running any of the road's statements.
  std::optional<CS_INT> held_back_by{};

  // Scripts the server's answers.
  void (*script)(TestServer& server) = nullptr;
};

using Roads = std::vector<Road>;

inline Roads scripted_by(void (*script)(TestServer&), Roads roads) {
  for (Road& road : roads) road.script = script;
  return roads;
}

Roads connection_roads();
Roads statement_roads();
Roads schema_roads();
Roads catalog_roads();
Roads administration_roads();

// The latest statement that begins so; empty when there is none.
std::string last_beginning(const TestServer& server, std::string_view prefix);

}  // namespace tav
