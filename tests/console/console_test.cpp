// The tests start the console as a user would, on the embedded database.
#include <stdexcept>

#include "tests/support/fixture.h"

namespace tav {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

struct Ended {
  DWORD exit_code;
  std::string output, errors;
};

// A temporary file that a child process can inherit as one of its streams.
class StreamFile {
 public:
  explicit StreamFile(std::string_view content = {}) {
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // The 0 makes Windows choose a unique name and create the file, so the call below has to open
    // an existing one.
    GetTempFileNameW(folder, L"tav", 0, path);
    // TRUE marks the handle as inheritable. Without it the child could not use the handle as a
    // stream.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    handle_ = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, &inherited, CREATE_ALWAYS,
                          FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    DWORD count;
    WriteFile(handle_, content.data(), content.size(), &count, nullptr);
    // The child inherits this handle together with its file position. Without the rewind it would
    // start reading at the end of the content and see no input.
    rewind();
  }
  // A copy would close the same handle a second time.
  StreamFile(const StreamFile&) = delete;
  ~StreamFile() { CloseHandle(handle_); }

  HANDLE handle() const { return handle_; }

  std::string content() const {
    std::string bytes(GetFileSize(handle_, nullptr), '\0');
    DWORD count;
    // The child's writes moved the shared position to the end of the file. Call this once the
    // child has ended, or the output may be incomplete.
    rewind();
    ReadFile(handle_, bytes.data(), bytes.size(), &count, nullptr);
    return bytes;
  }

 private:
  void rewind() const { SetFilePointer(handle_, 0, nullptr, FILE_BEGIN); }

  HANDLE handle_;
};

// A console that waits on a window is ended, with STILL_ACTIVE as its exit code.
Ended run_console(const std::wstring& arguments, std::string_view input = {},
                  const wchar_t* password = nullptr) {
  constexpr DWORD patience = 120'000;  // milliseconds
  const StreamFile in{input}, out, errors;
  STARTUPINFOW streams{};
  streams.cb = sizeof streams;
  streams.dwFlags = STARTF_USESTDHANDLES;
  streams.hStdInput = in.handle();
  streams.hStdOutput = out.handle();
  streams.hStdError = errors.handle();

  // The child inherits this environment. A null password deletes the variable, so one set by an
  // earlier run does not reach this one.
  SetEnvironmentVariableW(L"ZNTAV_PASSWORD", password);
  // CreateProcessW may write into the command line, so it needs a buffer of its own and not a
  // constant.
  std::wstring command = L'"' + built_file(L"bin\\console.exe") + L"\" --no-display " + arguments;
  PROCESS_INFORMATION child;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &streams, &child))
    throw std::runtime_error("The console cannot be started");

  // Also the exit code given to a console that is ended below. TerminateProcess does not wait, but
  // the query after it yields STILL_ACTIVE whether or not the process is gone by then.
  DWORD exit_code = STILL_ACTIVE;
  if (WaitForSingleObject(child.hProcess, patience) != WAIT_OBJECT_0)
    TerminateProcess(child.hProcess, exit_code);
  GetExitCodeProcess(child.hProcess, &exit_code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  // The streams are read here, before the files close and are deleted at the end of the function.
  return {exit_code, out.content(), errors.content()};
}

TEST(Console, PrintsNothingButTheRowsOfEachResultSet) {
  const Ended ended = run_console(L"-c \"select 6 * 7, null select 'Grüße, 世界'\"");
  // Columns are parted by a tab and the result sets of one batch by an empty line. The row counts
  // go to the error stream.
  EXPECT_EQ(ended.output, "42\tNULL\n\nGrüße, 世界\n");
  EXPECT_EQ(ended.errors, "(1 row)\n(1 row)\n");
  EXPECT_EQ(ended.exit_code, 0u);
}

TEST(Console, PrintsEveryDatatypeExactly) {
  // Several values show a detour through a less exact type: -9007199254740993 is one beyond what a
  // double can hold, and would come out ending in 992. The float needs all its 17 digits.
  const struct {
    std::string type, literal, printed;
  } cases[] = {
      {"bit", "1", "1"},
      {"tinyint", "255", "255"},
      {"smallint", "-32768", "-32768"},
      {"bigint", "-9007199254740993", "-9007199254740993"},
      {"unsigned int", "4294967295", "4294967295"},
      {"real", "0.1", "0.1"},
      {"float", "3.0000000000000004e-1", "0.30000000000000004"},
      {"numeric(38,20)", "-1234.5", "-1234.50000000000000000000"},
      {"money", "-0.05", "-0.0500"},
      {"date", "'1899-12-31'", "1899-12-31"},
      {"time", "'07:08:09.010'", "07:08:09.010"},
      {"datetime", "'2024-02-29 23:59:58.500'", "2024-02-29 23:59:58.500"},
      {"varbinary(4)", "0x00ff0a", "0x00ff0a"},
      {"image", "0xcafe", "0xcafe"},
      {"varchar(4)", "'four'", "four"},
      {"univarchar(4)", "'世😀'", "世😀"},
      {"text", "'" + std::string(5000, 'x') + "'", std::string(5000, 'x')},
  };
  std::string input, expected;
  for (const auto& [type, literal, printed] : cases) {
    // Each table is dropped again, so that the next type can reuse the name. Every select is a
    // statement of its own, so no empty line parts the rows.
    input += "create table t (v " + type + ");\ninsert into t values (" + literal +
             ");\nselect v from t;\ndrop table t;\n";
    expected += printed + '\n';
  }
  const Ended ended = run_console(L"", input);
  EXPECT_EQ(ended.output, expected) << ended.errors;
}

TEST(Console, TellsAboutTheTablesThatItsInputCreates) {
  const std::string schema =
      "create table dbo.shelf (id int not null);\n"
      "alter table dbo.shelf add constraint shelf_key primary key (id);\r\n\r\n"
      "create table dbo.book (title varchar(40) not null,\n"
      "  price numeric(6,2) null, place int not null);\n"
      "alter table dbo.book add constraint book_key primary key clustered (place, title);\n"
      "alter table dbo.book add constraint on_shelf foreign key (place) references dbo.shelf (id);\n"
      "create unique index by_price on dbo.book (price, title);\n";
  // The columns of a key stand in the order of the key, place before title, not in that of the
  // table.
  const std::string description =
      "title\tvarchar(40)\tnot null\n"
      "price\tnumeric(6,2)\tnull\n"
      "place\tint\tnot null\n"
      "primary key book_key (place, title)\n"
      "foreign key on_shelf (place) references dbo.shelf\n"
      "unique index by_price (price, title)\n";

  // The input ends without a line break, so this also shows that the last line is still carried
  // out.
  const Ended listed = run_console(L"", schema + ".describe book\n.tables");
  EXPECT_THAT(listed.output,
              AllOf(StartsWith(description), HasSubstr("dbo.book\ttable\n"), Not(HasSubstr("sysobjects"))))
      << listed.errors;

  const std::string script = run_console(L"", schema + ".ddl dbo.book\n").output;
  EXPECT_THAT(script, HasSubstr("primary key  clustered"));
  // Runs the generated script in place of the dropped table. An equal description shows that
  // columns, keys and index all survive the round trip, and that the other statements print
  // nothing to the output.
  const Ended rebuilt = run_console(L"", schema + "drop table book;\n" + script + ".describe book\n");
  EXPECT_EQ(rebuilt.output, description) << script << rebuilt.errors;
}

TEST(Console, StopsAtTheFirstFailureAndSaysWhy) {
  const struct {
    const wchar_t* arguments;
    const wchar_t* password;
    DWORD exit_code;
    const char* complaint;
  } cases[] = {
      {L"-c \"select * from nowhere\"", nullptr, 1, "Code 208: "},
      {L"", L"wrong", 1, "Code 4002: Login failed"},
      {L"--login nobody", nullptr, 1, "Code 4002: Login failed"},  // by way of the login dialog
      {L"--database nowhere", nullptr, 1, "Code 911: "},           // the driver goes on to ask for another
      {L"-c \".describe nowhere\"", nullptr, 1, "There is no table nowhere."},
      {L"-c .admin", nullptr, 1, ".admin needs a display"},
      {L"--password secret", nullptr, 2, "There is no option --password."},
  };
  for (const auto& [arguments, password, exit_code, complaint] : cases) {
    SCOPED_TRACE(complaint);
    // The added select would print 1 if the console went on after the failure, so the empty output
    // below proves that it stopped. A wrong option ends with code 2, the other failures with 1.
    const Ended ended = run_console(arguments + std::wstring{L" -c \"select 1\""}, {}, password);
    EXPECT_EQ(ended.exit_code, exit_code);
    EXPECT_THAT(ended.errors, StartsWith(complaint));
    EXPECT_EQ(ended.output, "");
  }
}

}  // namespace
}  // namespace tav
