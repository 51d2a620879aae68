/*
 * Sets up the driver against a scripted server and compares the commands that two pieces of work
 * send to it. The constructor installs the server in the client library before it asks the driver
 * to connect, so the connection has somewhere to go. Recording is on only while commands are being
 * compared, which keeps its cost out of the timed runs.
 */
#include "bench/rig.h"

#include <algorithm>

#include "host/entry.h"
#include "host/module.h"
#include "standins/client/control.h"

namespace bench {
namespace {

DriverEntry driver_entry() {
  static const DriverEntry entry =
      find_export<decltype(ZN_DB_Rout)>(LoadLibraryW(L"zntav.dll"), "ZN_DB_Rout");
  ensure(entry, "The driver cannot be loaded");
  return entry;
}

std::vector<ReceivedCommand> commands_of(ScriptedServer& server, const std::function<void()>& work) {
  server.set_recording(true);
  work();
  server.set_recording(false);
  // The commands are copied before forget empties the server's record, so the second piece of work
  // starts with none.
  std::vector<ReceivedCommand> commands = server.commands();
  server.forget();
  return commands;
}

bool is_same(const Command& one, const Command& other) {
  return one.text == other.text && one.parameter_values() == other.parameter_values() &&
         one.write.data == other.write.data;
}

}  // namespace

Rig::Rig() : transaction(driver_entry()) {
  host().poisons_memory = false;
  host().checks_objects = false;
  ClientControl& client = load_client_library();
  client.set_recording(false);
  client.install(&server);
  server.set_recording(false);
  server.on("select @@version").returns({{"Adaptive Server Enterprise/15.7/EBF 1/P"}});

  transaction.set(&TransactionBlock::LoginId, L"bench");
  transaction.set(&TransactionBlock::ServerName, L"ASE1");
  transaction.set(&TransactionBlock::DBParmText, L"Release='15'");
  block.ProductFlags = product::corvanta;
  request(DBI_CONNECT);
}

// Goes round Rig::request, which throws on a failure: an exception leaving a destructor would end
// the program.
Rig::~Rig() { transaction.request(DBI_DISCONNECT); }

void Rig::ensure_same_commands(const std::function<void()>& first, const std::function<void()>& second) {
  const std::vector<ReceivedCommand> expected = commands_of(server, first);
  // Two pieces of work that send nothing would pass as equal, so an empty record is refused.
  ensure(!expected.empty() && std::ranges::equal(expected, commands_of(server, second), is_same),
         "The driver and the loop send different commands");
}

void Rig::throw_failure() const {
  throw std::runtime_error("Request " + std::to_string(block.RequestCode) + " ended with " +
                           std::to_string(block.ReturnCode) + ": " +
                           encode(block.MessageText, CodePage::ansi));
}

}  // namespace bench
