#include "sql/script.h"

#include "tests/support/fixture.h"
#include "tests/support/scripts.h"

namespace tav {
namespace {

class ScriptWriter : public WithEachScriptWriter<Loaded> {};

// The host may keep break points until the next hand-over, where they would land in another statement.
TEST_P(ScriptWriter, LeavesNothingOfAStatementThatDoesNotFitWithTheHost) {
  host().script_capacity = 20;
  {
    Script script{block, 3};
    EXPECT_FALSE(script.hand_over(Statement{} << L"alter table " << break_point << L"a_long_name "
                                              << break_point << L"drop x"));
    script.hand_over(Statement{} << L"drop table " << break_point << L"t");
  }
  EXPECT_THAT(marked_statements(), ElementsAre(L"drop table |t;"));
  EXPECT_THAT(block.MessageText, HasSubstr(L"too long"));
}

FOR_EACH_SCRIPT_WRITER(ScriptWriter);

}  // namespace
}  // namespace tav
