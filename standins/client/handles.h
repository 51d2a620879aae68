// What stands behind the client library's four kinds of handle. A connection and its commands are used by one
// thread at a time.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/open_client.h"
#include "standins/client/server.h"

namespace standin {

struct Callbacks {
  CS_RETCODE(CS_PUBLIC* completion)
  (CS_CONNECTION*, CS_COMMAND*, CS_INT function, CS_RETCODE status) = nullptr;
  CS_RETCODE(CS_PUBLIC* server_message)(CS_CONTEXT*, CS_CONNECTION*, CS_SERVERMSG*) = nullptr;
  CS_RETCODE(CS_PUBLIC* client_message)(CS_CONTEXT*, CS_CONNECTION*, CS_CLIENTMSG*) = nullptr;
};

// The addresses that ct_setparam keeps for one parameter.
struct ParameterSource {
  size_t parameter;
  const void* data;
  const CS_INT* length;
  const CS_SMALLINT* indicator;
};

// A command that is being put together, or one that was sent and can be sent again.
struct Draft {
  Command command{};
  std::vector<ParameterSource> sources{};
  bool declaring = false;  // between a cursor's declare and its open
  bool sent = false;
};

struct Binding {
  CS_DATAFMT format{};
  void* buffer = nullptr;  // none for an unbound column
  CS_INT* copied = nullptr;
  CS_SMALLINT* indicator = nullptr;
};

// The column of the current row that ct_get_data is reading.
struct ColumnStream {
  CS_INT item = 0;
  std::string storage;
  std::string_view bytes;
  size_t position = 0;
};

// A command's way through an answer.
struct Reading {
  std::shared_ptr<const Answer> answer;
  std::vector<const Result*> steps;  // the answer's results, and those that the library adds
  size_t next_step = 0;
  size_t text_limit = 0;
  bool opens_cursor = false;
  bool arrived = false;

  const Result* current = nullptr;
  CS_INT type = Result::messages_only;
  bool fetchable = false;  // until the current result's rows have ended or were cancelled
  ptrdiff_t row = -1;
  std::vector<Binding> bindings;
  ColumnStream stream;

  bool has_cursor_rows() const { return type == CS_CURSOR_RESULT && fetchable; }
  bool has_row() const { return fetchable && row >= 0 && row < std::ssize(current->rows); }
};

// A ct_results under deferred I/O that ct_poll has yet to complete.
struct PendingResults {
  CS_COMMAND* command;
  CS_INT* type;
};

}  // namespace standin

struct CS_LOCALE {
  std::map<CS_INT, std::string> items;
};

struct CS_CONTEXT {
  CS_INT version = 0;
  bool initialised = false;
  standin::Callbacks callbacks;
  std::atomic<CS_INT> netio = CS_SYNC_IO;
  std::atomic<CS_INT> max_connect = 25;
  std::atomic<CS_INT> open_connections = 0;
};

struct CS_CONNECTION {
  CS_CONTEXT* context = nullptr;
  size_t number = 0;  // in the order of allocation
  standin::Callbacks callbacks;
  std::map<CS_INT, standin::Value> properties;
  std::string user_data;
  CS_LOCALE locale;

  std::unique_ptr<standin::Session> session;  // while it is open
  standin::CodePage code_page = standin::CodePage::ansi;
  std::map<CS_INT, CS_INT> options;
  std::vector<CS_COMMAND*> commands;
  std::optional<standin::PendingResults> pending;

  // 0 for a property that was never set.
  CS_INT integer_property(CS_INT property) const;
  size_t text_limit() const;

  // Whether a command's results, other than a cursor's rows, keep the connection from serving another.
  bool has_unread_results() const;

  void cancel_commands();
  void close();
};

struct CS_COMMAND {
  CS_CONNECTION* connection = nullptr;
  std::optional<standin::Draft> draft;
  std::unique_ptr<standin::Reading> reading;      // while results are unread
  std::unique_ptr<standin::Reading> cursor_rows;  // set aside for a positioned update or delete
  std::optional<standin::Cursor> cursor;          // from the sending of its declare
  bool cursor_open = false;
  bool attention = false;
  CS_INT row_count = standin::Result::no_count;
  std::optional<CS_RETCODE> ending;  // how the last results ended

  bool is_initiated() const { return draft && !draft->sent; }
  bool is_idle() const { return !reading && !is_initiated(); }

  // Forgets a command that is initiated or whose results are unread.
  void cancel();
};
