// What the command line and the environment ask of the console.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace standin {

// The defaults name the sample database.
struct Options {
  std::wstring server = L"sample";
  std::wstring login = L"sa";
  std::wstring database = L"shop";
  std::wstring dbparm;
  std::wstring password;
  std::vector<std::wstring> entries;  // statements and commands, in place of standard input
  bool has_display = true;
  bool wants_help = false;
};

// The arguments are those after the program's name. Throws a Failure for one that makes no sense.
Options read_options(std::span<wchar_t*> arguments);

void print_options();

}  // namespace standin
