// A small host for the driver: it runs the statements and commands that it reads.
#include <algorithm>
#include <filesystem>

#include "standins/console/admin_window.h"
#include "standins/console/profile_editor.h"
#include "standins/console/statements.h"
#include "standins/console/tables.h"
#include "standins/console/terminal.h"

namespace standin {
namespace {

// misuse is for options that cannot be read; failure is for loading, connecting or an entry that
// did not succeed.
enum ExitCode { success = 0, failure = 1, misuse = 2 };

void print_commands() {
  print(
      LR"(A statement ends with a semicolon at the end of a line, or with the input. One that is to give rows
begins with select or exec. Rows go to standard output; counts and messages go to standard error. Unless the
input is typed, the first failure ends the run. A command takes one line:

  .tables            list the tables and views
  .describe TABLE    show a table's columns, keys and indexes
  .ddl TABLE         write the statements that create a table
  .admin             open the administration menu
  .profile           edit the settings on the profile pages, and print the resulting DBParm
  .help              this text
  .quit              end)");
}

enum class Needs { nothing, table, display };

struct Command {
  std::wstring_view name;
  Needs needs;
  void (*run)(Connection& connection, const std::wstring& table);
};

constexpr Command commands[] = {
    {L".tables", Needs::nothing, [](Connection& connection, auto&) { list_tables(connection); }},
    {L".describe", Needs::table, describe_table},
    {L".ddl", Needs::table, script_table},
    {L".admin", Needs::display, [](Connection& connection, auto&) { run_admin_window(connection); }},
    {L".profile", Needs::display, [](Connection& connection, auto&) { run_profile_editor(connection); }},
    {L".help", Needs::nothing, [](Connection&, auto&) { print_commands(); }},
};

std::wstring trimmed(std::wstring text) {
  constexpr const wchar_t* blanks = L" \t\r\n";
  // Blank text is emptied by the first erase, as npos + 1 is 0, and the second then has nothing to
  // remove.
  return text.erase(text.find_last_not_of(blanks) + 1).erase(0, text.find_first_not_of(blanks));
}

void run_command(Connection& connection, const Options& options, const std::wstring& line) {
  const std::wstring name = line.substr(0, line.find_first_of(L" \t"));
  const std::wstring table = trimmed(line.substr(name.size()));
  const Command* command = std::ranges::find(commands, name, &Command::name);
  if (command == std::end(commands)) throw Failure{L"There is no command " + name + L". Try .help."};
  // One comparison catches both mistakes: ".ddl" has no table but needs one, and ".tables x" has
  // one but needs none.
  if (table.empty() == (command->needs == Needs::table))
    throw Failure{name + (table.empty() ? L" needs the name of a table." : L" takes no argument.")};
  if (command->needs == Needs::display && !options.has_display)
    throw Failure{name + L" needs a display, and there is none."};
  command->run(connection, table);
}

// `entry` is a statement or a command, without its semicolon.
ExitCode run_entry(Connection& connection, const Options& options, const std::wstring& entry) try {
  if (entry.starts_with(L'.')) {
    run_command(connection, options, entry);
  } else if (!entry.empty()) {
    run_statement(connection, entry);
  }
  return success;
} catch (const Failure& reason) {
  // The failure stops here and becomes a return value, so that a typed session can go on with its
  // next entry.
  remark(reason.text);
  return failure;
}

std::wstring without_semicolon(const std::wstring& text) {
  std::wstring entry = trimmed(text);
  // Only one semicolon is taken off. The second trim removes blanks that stood before it, so
  // "select 1 ;" becomes "select 1".
  if (entry.ends_with(L';')) entry.pop_back();
  return trimmed(entry);
}

// Nothing at the end of the input.
std::optional<std::wstring> read_entry() {
  std::wstring entry;
  while (const std::optional<std::wstring> line = read_line(entry.empty() ? L"zntav> " : L"   ... ")) {
    const std::wstring words = trimmed(*line);
    if (entry.empty() && words.empty()) continue;
    // The line is kept as it was read, with its break, because a quoted text may run over several
    // lines.
    entry += *line + L'\n';
    // A semicolon counts only at the end of a line, so "select 1; select 2" waits for more input.
    // A command is complete after its first line.
    if (words.ends_with(L';') || trimmed(entry).starts_with(L'.')) break;
  }
  // Input that ends without a semicolon still gives the entry read so far.
  if (entry.empty()) return std::nullopt;
  return entry;
}

ExitCode run_entries(Connection& connection, const Options& options) {
  // Entries given as options do not count as typed, even at a terminal, so their first failure
  // ends the run.
  const bool is_typed = options.entries.empty() && is_interactive();
  if (is_typed)
    remark(L"Connected to " + options.server + L". End a statement with a semicolon, or try .help.");

  size_t taken = 0;
  const auto next = [&]() -> std::optional<std::wstring> {
    if (options.entries.empty()) return read_entry();
    return taken < options.entries.size() ? std::optional{options.entries[taken++]} : std::nullopt;
  };
  while (const std::optional<std::wstring> text = next()) {
    const std::wstring entry = without_semicolon(*text);
    // The semicolon is already gone, so ".quit;" ends the run too. It is not in the table of
    // commands: ".quit now" fails as an unknown command.
    if (entry == L".quit") break;
    if (run_entry(connection, options, entry) == failure && !is_typed) return failure;
  }
  return success;
}

// They go last, so that the real client libraries are found first where they are installed.
void add_stand_ins_to_search_path() {
  std::wstring program(UNICODE_STRING_MAX_CHARS, L'\0');
  // The call gives the length that it wrote, and the string is cut to that.
  program.resize(GetModuleFileNameW(nullptr, program.data(), program.size()));
  // The first parent is the program's folder and the second the one above: C:\x\bin\console.exe
  // leads to C:\x\client.
  const std::filesystem::path folder = std::filesystem::path{program}.parent_path().parent_path() / L"client";
  const wchar_t* path = _wgetenv(L"PATH");
  SetEnvironmentVariableW(L"PATH", ((path ? path + std::wstring{L';'} : L"") + folder.native()).c_str());
}

ExitCode run(const Options& options) try {
  if (options.wants_help) {
    print_options();
    print_commands();
    return success;
  }
  // This has to come before the driver is loaded, as the search for libraries uses the PATH of
  // that moment.
  add_stand_ins_to_search_path();
  const Driver driver;
  // Declared after the driver, the connection is destroyed first, and its disconnect request still
  // finds the module loaded.
  Connection connection{driver, options};
  return run_entries(connection, options);
} catch (const Failure& reason) {
  remark(reason.text);
  return failure;
}

}  // namespace
}  // namespace standin

int wmain(int count, wchar_t** arguments) try {
  // run handles its own failures, so one that is caught below comes from read_options.
  return standin::run(standin::read_options({arguments + 1, arguments + count}));
} catch (const standin::Failure& reason) {
  standin::remark(reason.text);
  return standin::misuse;
}
