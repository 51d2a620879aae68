// A procedure call typed as a statement cannot hand back an output whose argument is a literal, nor a status
// in a variable that nobody declared. The rewrite makes a batch of it:
//
//   exec @rc = p @a = 5 output
//   DECLARE @rc int, @P002 int SELECT @P002 = 5 exec @rc = p @a = @P002 output
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/secret.h"

namespace tav {

struct ProcParam {
  std::wstring name;  // with its @
  std::wstring type;  // as a statement names it; empty when the driver does not know it
};

// Asked at most once for a call, with the procedure's name as it was typed.
using ProcParamLookup = std::function<std::vector<ProcParam>(std::wstring_view procedure)>;

struct RewrittenCall {
  bool wants_status = false;    // it has a variable for the return status
  std::optional<Secret> batch;  // none for a call that needs no rewrite, or that cannot be followed
};

RewrittenCall Sys2_RewriteProcCall(std::wstring_view call, const ProcParamLookup& look_up);

}  // namespace tav
