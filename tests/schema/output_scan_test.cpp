/*
 * Checks over a table of sources whether the scan finds @id declared as output. Each source goes
 * to OutputParameters as a wide string, so no server takes part.
 */
#include "schema/output_scan.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(OutputScan, TellsWhetherTheParameterIsDeclaredOutput) {
  // The word counts between the parameter's own name and the comma or the as that ends its
  // declaration. In a comment or a quoted default, output, commas and as are plain text, even when
  // the comment or quote never closes. After the as, @id output is an argument of a call in the
  // body, hence false.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"create proc p @id int output as return", true},
      {L"CREATE\r\nPROCEDURE p;2\t@ID int Out\nAS return", true},
      {L"create proc p (@a int, @id numeric(10,2) = 1.5 output) as return", true},
      {L"create proc p @id int /* , as */ -- , as\n output as return", true},
      {L"create proc p @id2 int, @id int output as return", true},
      {L"create proc p @id char(9) = 'a, it''s as ' output as return", true},
      {L"/* create proc p @id int, */ create proc p @id int=0 output,@b int as return", true},
      {L"create proc p @id int output", true},
      {L"create proc p @id2 int output, @id int as return", false},
      {L"create proc p (@id numeric(10,2), @b int output) as return", false},
      {L"create proc p @id char(9) = ' output ' as return", false},
      {L"create proc p @id int /* output */ as return", false},
      {L"create proc p @id int as exec q @id output", false},
      {L"create proc p as/**/exec q @id output", false},
      {L"create proc p @id output_type as return", false},
      {L"create proc p @id int /* output", false},
      {L"create proc p @id char(9) = ' output", false},
      {L"create trigger t on a for insert as exec q @id output", false},
      {L"", false},
  };
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(OutputParameters{source}.contains(L"@id"), expected) << testing::PrintToString(source);
}

}  // namespace
}  // namespace tav
