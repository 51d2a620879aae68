// A server that answers as a test tells it to, and records what it receives.
//
//   server.on("commit tran").fails({{3902, 16, "first"}, {208, 16, "second"}});
//   server.on("sp_tables").returns({{"orders", 7}, {"items", nullptr}}).status(0);
//   server.on_prefix("select price").returns({column::money("price")}, {{"12.50"}}).once();
//   EXPECT_THAT(server.statements(), ElementsAre("commit tran"));
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standins/client/server.h"

namespace standin {

// The answer to the commands that match. Each call adds results behind the earlier ones. Finish a script
// before a command that matches it is sent.
class ScriptedAnswer {
 public:
  // A result set, and its row count.
  ScriptedAnswer& returns(Columns columns, Rows rows);
  ScriptedAnswer& returns(Rows rows);

  // A statement without rows, and its row count.
  ScriptedAnswer& affects(CS_INT row_count);

  // A statement that ends with CS_CMD_FAIL. The short form has severity 16.
  ScriptedAnswer& fails(Messages messages = {});
  ScriptedAnswer& fails(CS_INT number, Text text);

  // Messages that fail nothing. They arrive with the next result.
  ScriptedAnswer& says(Messages messages);
  ScriptedAnswer& prints(Text text, Text procedure = {}, CS_INT line = 0);

  // A procedure's return status, and its output parameters.
  ScriptedAnswer& status(CS_INT status);
  ScriptedAnswer& outputs(Columns columns, Row values);
  ScriptedAnswer& outputs(Row values);

  // A single result of any type, such as CS_COMPUTE_RESULT or CS_MSG_RESULT.
  ScriptedAnswer& result(CS_INT type, Columns columns = {}, Rows rows = {});

  // ct_results answers CS_RET_HAFAILOVER here, and the command is lost.
  ScriptedAnswer& fails_over();
  // The same, but ct_fetch answers it, at the first fetch of the last result so far that has rows.
  ScriptedAnswer& fails_over_in_fetch();

  // The answer is scripted anew for each command, by a function that runs inside ct_send.
  ScriptedAnswer& computes(std::function<void(const Command& command, ScriptedAnswer& answer)> compute);

  // The results are held back until ScriptedServer::release, or until the function, which is asked at every
  // poll, says yes. A cancel ends the wait too. A synchronous ct_results gives up after ten seconds.
  ScriptedAnswer& held();
  ScriptedAnswer& held_until(std::function<bool()> ready);
  // A held answer that a cancel does not end: the server never acknowledges it.
  ScriptedAnswer& ignores_cancel();

  // Answers one command only. Such scripts are used up in their order, ahead of any standing one.
  ScriptedAnswer& once();

 private:
  friend class ScriptedServer;

  std::function<bool(const Command&)> matches_;
  std::function<void(const Command&, ScriptedAnswer&)> compute_;
  std::shared_ptr<Answer> answer_ = std::make_shared<Answer>();
  std::shared_ptr<std::atomic<bool>> released_;
  bool once_ = false;
};

struct ReceivedCommand : Command {
  size_t login = 0;                  // its connection's place in logins()
  std::map<CS_INT, CS_INT> options;  // as set on that connection at the time
};

// Of the standing scripts that match a command, the latest answers. A command that none matches succeeds
// without rows. While CS_OPT_FORMATONLY is on, result sets have their columns only. Safe on any thread.
class ScriptedServer : public Server {
 public:
  // These look at Command::text, exactly, blanks at the end included. A matching function runs under the
  // server's lock, so it must not call the server.
  ScriptedAnswer& on(Text text);
  ScriptedAnswer& on_prefix(Text prefix);
  ScriptedAnswer& on_containing(Text part);
  ScriptedAnswer& on_match(std::function<bool(const Command&)> matches);

  // Lets every answer go that has been scripted as held.
  void release();

  // Both hold for all later logins, until the next call of either.
  void accept_logins(Messages messages = {});
  void refuse_logins(Messages messages = {{4002, 14, "Login failed."}});

  // The record, oldest first. Options in the order of their setting are in ClientControl::options.
  std::vector<ReceivedCommand> commands() const;
  std::vector<ReceivedCommand> commands(Command::Kind kind) const;
  std::vector<std::string> statements() const;  // each Command::text
  std::vector<std::wstring> wide_statements() const;
  ReceivedCommand last_command() const;  // throws when there is none
  std::vector<Login> logins() const;     // the refused ones too

  // Empties the record of commands. Scripts and logins stay.
  void forget();
  // With it off, the server's memory does not grow with the commands.
  void set_recording(bool on);

  LoginAnswer log_in(const Login& login) override;

 private:
  class ScriptedSession;

  std::shared_ptr<const Answer> answer(ReceivedCommand command);
  ScriptedAnswer take_script(const Command& command);

  mutable std::mutex mutex_;
  std::list<ScriptedAnswer> scripts_;
  std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>();
  bool accepts_logins_ = true;
  Messages login_messages_;
  bool recording_ = true;
  std::vector<ReceivedCommand> commands_;
  std::vector<Login> logins_;
};

}  // namespace standin
