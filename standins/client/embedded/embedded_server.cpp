/*
 * Sets up the system tables and the sample data once per server, then gives each login a session
 * on the same storage.
 */
#include "standins/client/embedded/embedded_server.h"

#include "standins/client/embedded/sample.h"
#include "standins/client/embedded/session.h"
#include "standins/client/embedded/system_tables.h"

namespace standin {
namespace {

using namespace embedded;

class EmbeddedServer : public Server {
 public:
  EmbeddedServer() {
    for (const char* name : database_names) {
      Database database{state_, name};
      create_system_tables(database);
    }
    Answer unread;
    EmbeddedSession{state_.storage, "sa", ""}.run_batch(sample_script, {}, unread);
  }

  LoginAnswer log_in(const Login& login) override {
    // Names and passwords arrive in the client's code page and are turned into UTF-8 for the
    // session.
    const auto utf8 = [&](const std::string& text) {
      return encode(decode(text, login.code_page), CodePage::utf8);
    };
    try {
      return {std::make_unique<EmbeddedSession>(state_.storage, utf8(login.user), utf8(login.password)), {}};
    } catch (const std::exception& failure) {
      // A failed login becomes a message without a session, not an exception.
      return {nullptr, {message_of(failure)}};
    }
  }

 private:
  SessionState state_{std::make_shared<Storage>()};
  // Built from state_, so it must be declared after it.
  Database keeps_the_data_{state_, "master"};
};

}  // namespace

std::unique_ptr<Server> make_embedded_server() { return std::make_unique<EmbeddedServer>(); }

}  // namespace standin
