// A test is the host: it loads the built library, fills a block, calls the export, and looks at the block, at
// the records and at what the server received.
#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <ostream>
#include <string>

#include "host/module.h"
#include "standins/client/control.h"
#include "standins/client/scripted_server.h"
#include "standins/host/control.h"
#include "standins/host/resource_texts.h"
#include "standins/host/transaction.h"
#include "tests/support/modal_windows.h"

namespace tav {

// Where the driver and a stand-in use one name, it means the driver's.
using namespace standin;
using testing::_, testing::AllOf, testing::Contains, testing::Each, testing::ElementsAre,
    testing::ElementsAreArray, testing::EndsWith, testing::Field, testing::HasSubstr, testing::IsEmpty,
    testing::Not, testing::SizeIs, testing::StartsWith;

struct Outcome {
  int32_t code;
  std::wstring text;
  int32_t sql_code;
  HostWord result;
};
std::ostream& operator<<(std::ostream& out, const Outcome& outcome);

testing::Matcher<Outcome> Succeeded();
testing::Matcher<Outcome> Answered(HostWord result);  // and succeeded
testing::Matcher<Outcome> Failed();                   // with SQL code -1
testing::Matcher<Outcome> Failed(int32_t code, testing::Matcher<std::wstring> text = _);
inline testing::Matcher<Outcome> Failed(int32_t code, const wchar_t* text) {
  return Failed(code, std::wstring{text});
}
testing::Matcher<Outcome> EndedWith(int32_t code);  // rc::not_found and its like

// The fields that a request sets. One that is not given stays as it is in the block.
struct Arguments {
  std::optional<std::wstring> sql{};
  std::optional<std::wstring> owner{};
  std::optional<int32_t> arg1{};
  std::optional<HostWord> arg2{}, arg3{}, arg4{}, arg5{};
};

// Goes through every step that a connect has.
constexpr const wchar_t* full_dbparm =
    L"Release='15',UTF8=1,Language='french',Host='desk',PacketSize=2048,DBTextLimit=4096,MaxConnect=9,"
    L"SvrFailover=1,DelimitIdentifier=1,KeepAlive=0,Sec_Mechanism='kerberos',Sec_Confidential=1,"
    L"DS_Provider='ldap',DS_Password='hidden',DS_Copy=0";

// A path in the build folder, such as L"bin\\zntav.dll".
std::wstring built_file(std::wstring_view name);

// A transaction that disconnects at its end, and then fails the test if the driver lost a block of its pool:
// one that cannot be reached from the transaction block, a result, or a block that the test made.
class TestTransaction : public Transaction {
 public:
  explicit TestTransaction(DriverEntry entry);
  ~TestTransaction();

  Outcome request(Request code, const Arguments& arguments = {});
  Outcome connect(std::wstring_view dbparm = L"Release='15'");
  // Joins the owner's connection, as the host has a block do for a cursor.
  Outcome share_connection(TransactionBlock& owner);

  // For a pool block that the driver has handed to the test in some other way.
  void keep(const void* pool_block) { own_blocks_.insert(pool_block); }
};

// The library, freshly loaded, and the stand-ins around it. At its end it fails the test if the host's memory
// was leaked or misused, so that no test has to ask.
class Driver {
 public:
  explicit Driver(const std::wstring& path = built_file(L"bin\\zntav.dll"));
  ~Driver();

  HMODULE module() const { return library_.get(); }
  DriverEntry entry() const;

 private:
  size_t blocks_before_;
  Library library_;
};

// A scripted server behind the client library, which answers the queries of a connect as version 15.7 would.
// At its end it fails the test if a handle of the client library is left, or a calling rule was broken.
class TestServer : public ScriptedServer {
 public:
  TestServer();
  ~TestServer() override;

  void set_version(const std::string& number);
  // A context may be left: the driver keeps one between connects.
  void expect_no_handles() const;

  ClientControl& client = load_client_library();
};

// One block that is not connected yet: login "tester", password "secret", server "ASE1", database "shop".
class TestHost {
 public:
  Outcome request(Request code, const Arguments& arguments = {}) {
    return transaction.request(code, arguments);
  }

  // Connects anew, and then forgets what the server, the client library and the trace have seen.
  void connect(std::wstring_view dbparm = L"Release='15'");

  // Leaves a warning on the password or the login (text "soon") in the connection's queue, where the next
  // statement's report meets it: a select that says it is cancelled before its messages are read. The server
  // then forgets the select.
  void leave_warning_queued(CS_INT warning);

  // The statements that the server has received since the last call.
  std::vector<std::string> sent();

  ModalWindows windows;
  TestServer server;
  ClientControl& client = server.client;
  Driver driver;
  TestTransaction transaction{driver.entry()};
  TransactionBlock& block = transaction.block;
};

class Loaded : public testing::Test, public TestHost {};

class Connected : public Loaded {
 protected:
  void SetUp() override { connect(); }
};

// The records of a list or a keyed table of the host.
template <class Record>
std::vector<Record*> records(auto* collection) {
  std::vector<Record*> typed;
  if (!collection) return typed;
  for (void* element : elements(collection)) typed.push_back(static_cast<Record*>(element));
  return typed;
}

// The names of a multi-string; none for null.
std::vector<std::wstring> names_in(HostWord multi_string);

// Every statement that the host's script writer has been handed, in order.
std::vector<std::wstring> scripted_statements();

}  // namespace tav
