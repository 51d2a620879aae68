/*
 * Fills the inherited transaction block from the options, connects it through the driver and turns
 * the outcome of later requests into a value, an end signal or a thrown Failure. The constructor
 * sets the block's fields before it connects, and the destructor disconnects. The methods share
 * that block, so a return code or message has to be read before the next request.
 */
#include "standins/console/connection.h"

#include "host/dialog_request.h"
#include "standins/console/terminal.h"
#include "standins/console/unattended.h"

namespace standin {
namespace {

using namespace tav;

// With these, every datatype and every character arrives as it is.
constexpr std::pair<const wchar_t*, const wchar_t*> default_settings[] = {{L"Release", L"'15'"},
                                                                          {L"UTF8", L"1"}};

void add_default_settings(TransactionBlock& block) {
  ZnList* given = ZnShrDBParmParse(&block);
  for (const auto& [keyword, value] : default_settings) {
    // A keyword that the user gave wins: with UTF8=0 in the options, only Release is added.
    if (!ZnShrDBParmFind(given, keyword)) ZnShrDBParmSet(&block, keyword, value);
  }
  ZnShrDBParmFree(&block, given);
}

}  // namespace

std::wstring outcome_text(const TransactionBlock& block) {
  std::wstring text = block.MessageText;
  // For blank text the search gives npos, and npos + 1 is 0, so everything is erased.
  text.erase(text.find_last_not_of(L" \r\n") + 1);
  return block.ReturnCode == rc::ok ? text : L"Code " + std::to_wstring(block.ReturnCode) + L": " + text;
}

Connection::Connection(const Driver& driver, const Options& options)
    : Transaction(driver.find<DriverEntry>("ZN_DB_Rout")), driver_(driver) {
  set_dbms(L"TAV");
  set(&TransactionBlock::ServerName, options.server);
  set(&TransactionBlock::LoginId, options.login);
  set(&TransactionBlock::LoginPassword, options.password);
  set(&TransactionBlock::DatabaseName, options.database);
  set(&TransactionBlock::DBParmText, options.dbparm);
  // This adds to DBParmText, so it has to come after the options' text is set.
  add_default_settings(block);
  block.ProductFlags = product::corvanta;
  connect(options);
}

Connection::~Connection() { request(DBI_DISCONNECT); }

void Connection::connect(const Options& options) {
  TavDialogRequest dialogs{};
  dialogs.Server = options.server.c_str();
  dialogs.Login = options.login.c_str();
  dialogs.Password = options.password.c_str();
  dialogs.Caption = L"Console";

  const Unattended unattended{driver_, block};
  block.Arg2 = &dialogs;
  const bool connected = request(DBI_PAINTER_CONNECT) == rc::ok;
  block.Arg2 = 0;
  if (connected) return;

  // After a dialog there is no text, as the driver has shown the reason in a box.
  const Failure failure{*block.MessageText ? outcome_text(block) : L"There is no connection."};
  // A constructor that throws gets no destructor call, so the disconnect is requested here. The
  // failure's text was taken first, because this request uses the same block.
  request(DBI_DISCONNECT);
  throw failure;
}

HostWord Connection::demand(Request code) {
  if (request(code) != rc::ok) throw Failure{outcome_text(block)};
  if (*block.MessageText) remark(outcome_text(block));
  return block.Result;
}

bool Connection::advance(Request code, int32_t end_code) {
  if (request(code) != rc::ok && block.ReturnCode != end_code) throw Failure{outcome_text(block)};
  return block.ReturnCode == rc::ok;
}

std::wstring Connection::identify_user() {
  demand(DBI_CURRENT_USER);
  return block.UserName ? block.UserName : L"";
}

}  // namespace standin
