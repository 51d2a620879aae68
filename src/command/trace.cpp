/*
 * Reads the wish for a trace from the start of DbmsName, and passes lines to the host through the
 * block's own request fields.
 */
#include "command/trace.h"

#include "host/borrowed.h"
#include "host/text.h"
#include "host/znshr.h"

namespace tav {

bool is_tracing(const TransactionBlock& block) {
  return starts_ignoring_case(field_text(block.DbmsName), L"tra");
}

void trace_line(TransactionBlock& block, const std::wstring& line) {
  const Borrowed request{block.RequestCode, DBI_TRACE_LINE};
  const Borrowed argument{block.Arg2, line.c_str()};
  // Given no new value, these two are only put back after the call.
  const Borrowed return_code{block.ReturnCode};
  const Borrowed result{block.Result};
  ZnShrTraceWrite(&block);
}

}  // namespace tav
