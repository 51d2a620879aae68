// What the client library asks of a server: a session for a login, and an answer for each command.
// Narrow text crosses as bytes in the connection's character set. No exception may cross.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "client/open_client.h"
#include "standins/client/columns.h"
#include "standins/client/values.h"

namespace standin {

// PRINT output is number 0 with severity 0.
struct Message {
  CS_INT number = 0;
  CS_INT severity = 0;
  Text text{};
  Text procedure{};
  CS_INT line = 0;
};

using Messages = std::vector<Message>;

struct Login {
  std::string server, user, password, application, host;
  std::string language, charset;  // empty when the connection's locale names none
  CodePage code_page = CodePage::ansi;
};

// The value's kind follows the datatype: a Numeric has the parameter's scale, char is narrow text, unichar is
// wide text. Members that the datatype does not use (the maxlength of an int) are 0.
struct Parameter {
  std::string name{};  // empty when passed by position
  CS_INT datatype = CS_CHAR_TYPE;
  Value value{};
  bool output = false;
  CS_INT maxlength = 0;
  CS_INT precision = 0;
  CS_INT scale = 0;

  bool operator==(const Parameter&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Parameter& parameter);

struct Cursor {
  std::string name;
  CS_INT option = 0;          // of the declare: CS_READ_ONLY, CS_FOR_UPDATE or a CS_SCROLL_ one
  CS_INT rows_per_fetch = 1;  // CS_CURSOR_ROWS
  std::vector<Parameter> declared_parameters;
  std::string table;        // of an update or a delete
  size_t row = 0;           // that an update or a delete is aimed at, from 0
  bool deallocate = false;  // of a close
};

struct TextWrite {
  CS_IODESC descriptor{};
  Bytes data;
  std::vector<size_t> pieces;  // the size of each ct_send_data
};

struct Command {
  enum class Kind {
    language,
    procedure,
    cursor_open,
    cursor_update,
    cursor_delete,
    cursor_close,
    text_write
  };

  Kind kind = Kind::language;
  // The statement, or a procedure's name. A command that has neither is put in words: "delete TABLE where
  // current of CURSOR", "close CURSOR" and "writetext COLUMN".
  std::string text;
  std::vector<Parameter> parameters;
  Cursor cursor;    // of the four cursor commands
  TextWrite write;  // of a text write
  CodePage code_page = CodePage::ansi;

  std::wstring wide_text() const { return decode(text, code_page); }
  Row parameter_values() const;
};

// What one call of ct_results meets.
struct Result {
  static constexpr CS_INT messages_only = 0;
  static constexpr CS_INT fail_over = CS_RET_HAFAILOVER;
  static constexpr CS_INT no_count = -1;

  CS_INT type = messages_only;  // one of the two above, or a result type such as CS_ROW_RESULT
  Messages messages{};          // delivered first
  Columns columns{};
  Rows rows{};
  CS_INT row_count = no_count;
  bool fails_over_in_fetch = false;  // the connection moves to the companion while its rows are read

  // The text pointer (at most 16 bytes; none for a value never written) that a text write hands back. Without
  // this function every value but NULL has one, made of its row and column numbers.
  std::function<Bytes(size_t row, size_t column)> text_pointer{};
};

// The results of one command. Unless they end with CS_CMD_DONE, the library adds CS_CMD_SUCCEED and
// CS_CMD_DONE with the latest row count, so an empty answer is a success. The rows that answer a cursor's
// open arrive as CS_CURSOR_RESULT.
struct Answer {
  std::vector<Result> results;

  // When set, the results are held back until it says yes. It is asked at every poll.
  std::function<bool()> ready;
  // An attention cancel does not end the holding back, as with a server that never acknowledges one.
  bool ignores_attention = false;

  // Each of these three is one statement of a batch, with its CS_CMD_DONE.
  void add_rows(Columns columns, Rows rows);
  void add_success(CS_INT row_count);
  void add_failure(Messages messages);

  void add_status(CS_INT status);
};

// Used by one thread at a time, and destroyed when its connection closes.
class Session {
 public:
  virtual ~Session() = default;

  // The library reads the rows in place, and keeps the answer until it has done so.
  virtual std::shared_ptr<const Answer> execute(Command command) = 0;

  // The library itself cuts fetched values to CS_OPT_TEXTSIZE.
  virtual void set_option(CS_INT option, CS_INT value) = 0;
};

struct LoginAnswer {
  std::unique_ptr<Session> session;  // none when the login is refused
  Messages messages;
};

class Server {
 public:
  virtual ~Server() = default;

  // May be called on several threads at once.
  virtual LoginAnswer log_in(const Login& login) = 0;
};

// When no server was installed, the library loads this one from its own folder and keeps it loaded.
constexpr wchar_t default_server_library[] = L"embedded_server.dll";

}  // namespace standin

// The export of the default server's library, which owns the server.
extern "C" standin::Server* standin_default_server();
