/*
 * Runs a test as the host of a driver library. TestTransaction fills the fields of its block,
 * passes the request on through its base class and returns an Outcome taken from the block, which
 * the matchers here judge. Driver, TestServer and TestTransaction make their last checks in their
 * destructors, so the order of TestHost's members matters: the transaction disconnects first, then
 * the library is unloaded, and only then is the server checked for handles.
 */
#include "tests/support/fixture.h"

#include <cstring>
#include <map>
#include <stdexcept>

#include "host/entry.h"

namespace tav {
namespace {

using Span = std::span<const std::byte>;

// The sizes of the pool's blocks to which no chain of addresses leads. The records are packed, so an address
// may stand at any offset.
std::vector<size_t> lost_blocks(const TransactionBlock& block, const std::unordered_set<const void*>& roots) {
  // The key is the address where a block starts, so an address into the middle of a block does not
  // count as reaching it.
  std::map<const void*, Span> unreached;
  for (const Span live : live_blocks(block.Pool)) unreached[live.data()] = live;

  std::vector<Span> to_scan{std::as_bytes(std::span{&block, 1})};
  // A block leaves the map when it is found and so is scanned once at most; records that point at
  // each other cannot keep the loop going.
  const auto reach = [&](const void* address) {
    if (auto found = unreached.extract(address)) to_scan.push_back(found.mapped());
  };
  for (const void* root : roots) reach(root);
  while (!to_scan.empty() && !unreached.empty()) {
    const Span bytes = to_scan.back();
    to_scan.pop_back();
    // Steps by one byte, not by the size of an address. With 8-byte addresses a block of 12 bytes
    // is read at offsets 0 to 4, and one shorter than 8 bytes is not read at all.
    for (size_t at = 0; at + sizeof(void*) <= bytes.size(); ++at) {
      const void* address;
      std::memcpy(&address, bytes.data() + at, sizeof address);
      reach(address);
    }
  }

  std::vector<size_t> sizes;
  for (const auto& [address, lost] : unreached) sizes.push_back(lost.size());
  return sizes;
}

testing::Matcher<Outcome> has_sql_code(int32_t code) { return Field("SQL code", &Outcome::sql_code, code); }

}  // namespace

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << "return code " << outcome.code << ", SQL code " << outcome.sql_code << ", result "
             << outcome.result.number() << ", text " << testing::PrintToString(outcome.text);
}

testing::Matcher<Outcome> EndedWith(int32_t code) { return Field("return code", &Outcome::code, code); }

testing::Matcher<Outcome> Succeeded() { return AllOf(EndedWith(rc::ok), has_sql_code(0)); }

testing::Matcher<Outcome> Answered(HostWord result) {
  const auto number = [](const Outcome& outcome) { return outcome.result.number(); };
  return AllOf(Succeeded(), testing::ResultOf("result", number, result.number()));
}

// Judges the SQL code alone and leaves the return code open; the overload below adds the return
// code and the text.
testing::Matcher<Outcome> Failed() { return has_sql_code(-1); }

testing::Matcher<Outcome> Failed(int32_t code, testing::Matcher<std::wstring> text) {
  return AllOf(EndedWith(code), Field("text", &Outcome::text, text), Failed());
}

// The relative part is appended directly, so the folder must come with its trailing backslash.
std::wstring built_file(std::wstring_view name) { return (folder_of(nullptr) + L"..\\").append(name); }

TestTransaction::TestTransaction(DriverEntry entry) : Transaction(entry) {
  set_dbms(L"TAV");
  set(&TransactionBlock::LoginId, L"tester");
  set(&TransactionBlock::LoginPassword, L"secret");
  set(&TransactionBlock::ServerName, L"ASE1");
  set(&TransactionBlock::DatabaseName, L"shop");
  block.ProductFlags = product::corvanta;
}

TestTransaction::~TestTransaction() {
  block.PendingState = Pending::none;
  // Comes before the scan, so that records which the driver frees on disconnecting are not
  // reported as lost.
  if (block.Connect) request(DBI_DISCONNECT);
  EXPECT_THAT(lost_blocks(block, own_blocks_), IsEmpty()) << "the sizes of pool blocks that the driver lost";
}

Outcome TestTransaction::request(Request code, const Arguments& arguments) {
  // The old texts are not freed: the driver may have left these fields pointing into its records.
  if (arguments.sql) block.SqlText = copy(*arguments.sql);
  if (arguments.owner) block.OwnerName = copy(*arguments.owner);
  block.Arg1 = arguments.arg1.value_or(block.Arg1);
  block.Arg2 = arguments.arg2.value_or(block.Arg2);
  block.Arg3 = arguments.arg3.value_or(block.Arg3);
  block.Arg4 = arguments.arg4.value_or(block.Arg4);
  block.Arg5 = arguments.arg5.value_or(block.Arg5);

  Transaction::request(code);
  // From here on the result counts as the test's own, even after the next request overwrites the
  // field. A plain number does no harm in lost_blocks, which merely looks it up among the block
  // addresses.
  keep(block.Result.as<void>());
  return {block.ReturnCode, block.MessageText, block.SqlCode, block.Result};
}

Outcome TestTransaction::connect(std::wstring_view dbparm) {
  set(&TransactionBlock::DBParmText, dbparm);
  return request(DBI_CONNECT);
}

Outcome TestTransaction::share_connection(TransactionBlock& owner) {
  block.ConnectionHandle = owner.ConnectionHandle;
  block.ConnectionOwner = &owner;
  return request(DBI_SHARE_CONNECTION, {.arg2 = &owner});
}

// Counted before the library loads, so a block that it allocates while loading and never frees
// shows up in the destructor.
Driver::Driver(const std::wstring& path) : blocks_before_(usage(global_allocator()).blocks) {
  reset_host();
  SetDllDirectoryW(built_file(L"bin").c_str());
  library_.reset(LoadLibraryW(path.c_str()));
  if (!library_) throw std::runtime_error("The driver cannot be loaded");
}

Driver::~Driver() {
  // Unloading comes before the count: blocks that the library frees only as it unloads would
  // otherwise be taken for leaks.
  library_.reset();
  EXPECT_EQ(usage(global_allocator()).blocks, blocks_before_) << "blocks of the host's allocator";
  EXPECT_THAT(take_host_faults(), IsEmpty());
  reset_host();
}

DriverEntry Driver::entry() const { return find_export<decltype(ZN_DB_Rout)>(module(), "ZN_DB_Rout"); }

TestServer::TestServer() {
  client.install(this);
  set_version("15.7");
  on("select @@langid").returns({{0}});
  on_prefix("select dateformat from").returns({{"mdy"}});
  on("sp_configure 'default character set id'").returns({{"default character set id", 1, 0, 190}}).status(0);
  on("sp_server_info 1").returns({{1, "DBMS_NAME", "SQL Server"}}).status(0);
}

TestServer::~TestServer() {
  EXPECT_THAT(client.violations(), IsEmpty());
  expect_no_handles();
  client.reset();
}

void TestServer::set_version(const std::string& number) {
  on("select @@version").returns({{"Adaptive Server Enterprise/" + number + "/EBF 1/P"}});
}

void TestServer::expect_no_handles() const {
  const LiveHandles live = client.live();
  EXPECT_EQ(live.connections + live.commands + live.locales, 0u)
      << live.connections << " connections, " << live.commands << " commands and " << live.locales
      << " locales";
}

void TestHost::connect(std::wstring_view dbparm) {
  if (block.Connect) request(DBI_DISCONNECT);
  // A failed ASSERT returns from this function alone, so a test that calls it goes on unless it
  // checks for the failure itself.
  ASSERT_THAT(transaction.connect(dbparm), Succeeded());
  ASSERT_NE(block.ConnectionHandle, nullptr);
  server.forget();
  client.forget();
  host().trace.clear();
}

void TestHost::leave_warning_queued(CS_INT warning) {
  server.on("select 1").says({{warning, 10, "soon"}}).returns({{1}}).once();
  ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select 1", .arg1 = 1}), Succeeded());
  ASSERT_THAT(request(DBI_CANCEL), Succeeded());
  server.forget();
}

std::vector<std::string> TestHost::sent() {
  std::vector<std::string> statements = server.statements();
  server.forget();
  return statements;
}

std::vector<std::wstring> names_in(HostWord multi_string) {
  std::vector<std::wstring> names;
  // Steps over each name and its terminator until it meets an empty name: for "a", "bc" and the
  // closing null it moves on by 2, then by 3, and stops.
  for (const wchar_t* name = multi_string.text(); name && *name; name += names.back().size() + 1) {
    names.emplace_back(name);
  }
  return names;
}

std::vector<std::wstring> scripted_statements() {
  std::vector<std::wstring> texts;
  for (const SavedScript& script : host().scripts) {
    for (const ScriptStatement& statement : script.statements) texts.push_back(statement.text);
  }
  return texts;
}

}  // namespace tav
