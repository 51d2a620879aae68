// One login's session on the embedded database: its options and transaction, and the way of each statement.
#pragma once

#include "standins/client/embedded/dialect.h"
#include "standins/client/embedded/result_set.h"
#include "standins/client/server.h"

namespace standin::embedded {

class EmbeddedSession : public Session {
 public:
  // Begins in master. Throws a Refusal for an unknown login or a wrong password.
  EmbeddedSession(std::shared_ptr<Storage> storage, const std::string& login, const std::string& password);

  // A batch ends with the first statement that fails.
  std::shared_ptr<const Answer> execute(Command command) override;
  void set_option(CS_INT option, CS_INT value) override { options_[option] = value; }

  // Throws the refusal that `execute` would answer with.
  void run_batch(std::string_view sql, const Variables& variables, Answer& answer);

 private:
  bool is_on(CS_INT option) { return options_[option] != CS_FALSE; }

  void run_command(const Command& command, Answer& answer);
  void run_statement(Tokens statement, const Variables& variables, Answer& answer);
  void run_on_rows(Tokens statement, const Variables& variables, Answer& answer);
  void run_procedure(const std::string& name, const Row& arguments, Answer& answer);
  void change_transaction(Reader reader);
  void change_setting(Reader reader);
  void use(const std::string& name);

  SessionState state_;
  std::unique_ptr<Database> database_;
  std::map<CS_INT, CS_INT> options_;
};

Message message_of(const std::exception& failure);

}  // namespace standin::embedded
