/*
 * Reads the arguments from left to right into Options and prints the help text for them. An
 * unknown option or a missing value ends in a Failure, while the values themselves are taken
 * unchecked.
 */
#include "standins/console/options.h"

#include <cstdlib>

#include "standins/console/failure.h"
#include "standins/console/terminal.h"

namespace standin {

Options read_options(std::span<wchar_t*> arguments) {
  Options options;
  for (auto next = arguments.begin(); next != arguments.end();) {
    const std::wstring option = *next++;
    // This moves the loop's own iterator, so a value is not read as an option again, even if it
    // looks like one: "--login --help" sets the login to "--help". When an option is repeated its
    // last value holds, but each -c adds an entry.
    const auto value = [&] {
      if (next == arguments.end()) throw Failure{option + L" needs a value."};
      return *next++;
    };
    if (option == L"-c") {
      options.entries.push_back(value());
    } else if (option == L"--server") {
      options.server = value();
    } else if (option == L"--login") {
      options.login = value();
    } else if (option == L"--database") {
      options.database = value();
    } else if (option == L"--dbparm") {
      options.dbparm = value();
    } else if (option == L"--no-display") {
      options.has_display = false;
    } else if (option == L"--help") {
      options.wants_help = true;
    } else {
      throw Failure{L"There is no option " + option + L". Try --help."};
    }
  }
  if (const wchar_t* password = _wgetenv(L"ZNTAV_PASSWORD")) options.password = password;
  return options;
}

// The defaults in this text are written out by hand and have to change together with those in
// Options.
void print_options() {
  print(
      LR"(Runs statements through zntav.dll: those of -c, or else those on standard input.

  -c TEXT            a statement or a command; may be given several times
  --server NAME      default: sample
  --login NAME       default: sa; the password is taken from ZNTAV_PASSWORD
  --database NAME    default: shop
  --dbparm TEXT      the driver's settings; Release='15' and UTF8=1 unless they are given
  --no-display       refuse the commands that open a window
  --help             this text

It connects as a design tool does, which creates the driver's catalog tables where they are missing.
Without Open Client on the search path, the server is an embedded sample database.
)");
}

}  // namespace standin
