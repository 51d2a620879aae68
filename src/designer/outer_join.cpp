/*
 * Gives the designer the condition of an outer join in one of two forms. The connection's settings
 * decide: the ANSI form is left to the host, which gets the whole block, while the older form is
 * written here straight into the request's buffer.
 */
#include "designer/outer_join.h"

#include <string>

#include "command/connect_info.h"
#include "host/designer_records.h"
#include "host/outcome.h"
#include "host/text.h"
#include "host/znshr.h"

namespace tav {
namespace {

// The operands and the operator are pieces of SQL that the designer has written.
void Sys2_OldStyleOuterJoin(TransactionBlock& block, const ZnOuterJoinRequest& join) {
  const bool is_complete = join.Left && join.Right && join.Operator && join.OuterSide && join.Output;
  if (!require(block, is_complete, L"a join's operands, its operator and a buffer")) return;

  // The asterisk stands on the side whose rows are all kept. With a.id, = and b.id, an OuterSide
  // of a.id gives "a.id *= b.id", and any other gives "a.id =* b.id".
  const bool keeps_left = text_of(join.Left) == join.OuterSide;
  const std::wstring condition =
      format_text(keeps_left ? L"%s *%s %s" : L"%s %s* %s", {join.Left, join.Operator, join.Right});
  copy_text({join.Output, condition.size() + 1}, condition);
}

}  // namespace

bool has_ansi_outer_joins(const TransactionBlock& block) {
  const ConnectInfo* info = block.Connect;
  // Without a connection the answer is no, and OJSyntax keeps the older marks even on a server
  // that knows the ANSI form.
  return info && !info->OJSyntax && info->ServerVersionClass >= ServerVersion::v12;
}

void Sys2_BuildOuterJoin(TransactionBlock& block) {
  const auto* join = HostWord{block.SqlText}.as<ZnOuterJoinRequest>();
  if (!require(block, join, L"a join")) return;

  if (has_ansi_outer_joins(block)) {
    ZnShrBuildOuterJoin(&block, 1, 0);
  } else {
    Sys2_OldStyleOuterJoin(block, *join);
  }
}

}  // namespace tav
