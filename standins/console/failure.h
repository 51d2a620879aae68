// Why a statement, a command or the whole run did not succeed.
#pragma once

#include <string>

namespace standin {

// It is thrown, but never through the driver or a window procedure.
struct Failure {
  std::wstring text;
};

}  // namespace standin
