/*
 * Checks how a procedure call is turned into a batch that can hand back output values and the
 * return status. Sys2_RewriteProcCall gets the call and a function that looks up the procedure's
 * parameters, and the batch it gives declares variables, fills them and then makes the call. Where
 * the rewrite is not needed or the call cannot be followed, there is no batch.
 */
#include "exec/call_rewrite.h"

#include <gmock/gmock.h>

namespace tav {
namespace {

// Gives the same parameters for any procedure. The capital in @Name shows that names match without
// regard to case, and the empty type of @odd makes a parameter that cannot be declared.
std::vector<ProcParam> known_parameters(std::wstring_view) {
  return {{L"@a", L"int"}, {L"@Name", L"varchar(20)"}, {L"@odd", L""}};
}

std::optional<std::wstring> batch_of(std::wstring_view call) {
  const std::optional<Secret> batch = Sys2_RewriteProcCall(call, known_parameters).batch;
  // The text is copied while the Secret that owns it is still alive, as the view would not outlast
  // this function.
  return batch ? std::optional{std::wstring{batch->view()}} : std::nullopt;
}

TEST(CallRewrite, PutsVariablesInPlaceOfOutputLiterals) {
  // The number in a variable's name is not simply the argument's position. A status variable or a
  // named argument takes one number and a positional argument two, so in the call with a plain 1
  // before it, @a becomes @P003. A variable of the caller's own is declared with the parameter's
  // type but given no value.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"exec @rc = sp_test @a = 5 output, @b = 'x'",
       L"DECLARE @rc int, @P002 int SELECT @P002 = 5 exec @rc = sp_test @a = @P002 output , @b = 'x' "},
      {L"EXECUTE p @b=1,@a=NULL OUT,@name='it''s, a=b' out",
       L"DECLARE @P002 int, @P003 varchar(20) SELECT @P002 = NULL, @P003 = 'it''s, a=b' "
       L"EXECUTE p @b = 1, @a = @P002 output , @name = @P003 output "},
      {L"exec p @a = @mine output", L"DECLARE @mine int exec p @a = @mine output "},
      {L"exec p 1, @a = 2 output", L"DECLARE @P003 int SELECT @P003 = 2 exec p 1 , @a = @P003 output "},
      {L"exec p @name = '' out", L"DECLARE @P001 varchar(20) SELECT @P001 = '' exec p @name = @P001 output "},
      {L"exec p N'a,  b', \"--\", @a = 2 output",
       L"DECLARE @P005 int SELECT @P005 = 2 exec p N'a,  b' , \"--\" , @a = @P005 output "},
      {L"exec @rc=p", L"DECLARE @rc int exec @rc = p "},
      {L"exec @rc = p  @a=1,\t 2 -- it's\n", L"DECLARE @rc int exec @rc = p @a=1,\t 2 -- it's\n"},
  };
  for (const auto& [call, batch] : cases) EXPECT_EQ(batch_of(call), batch);
}

// An output argument can be replaced only if its name leads to a known type and its value is a
// single literal. One argument that breaks the rules gives up the whole call, even when another
// could have been rewritten.
TEST(CallRewrite, LeavesAloneWhatNeedsNoRewriteOrCannotBeFollowed) {
  for (const wchar_t* call : {
           L"execute",
           L"exec p @a = 1",
           L"exec p @name = 'output'",
           L"exec p 1 output",
           L"exec p @a output",
           L"exec p @b = @v, @a = 1 output",
           L"exec p @a = 1 output, @b = @v",
           L"exec p @a = 1 output with recompile",
           L"exec p @a = 1 + 2 output",
           L"exec p @a = 1 output, @name = 'open",
           L"exec p @unknown = 1 output",
           L"exec p @odd = 1 output",
           L"exec p -- note \n @a = 1 output",
       }) {
    EXPECT_EQ(batch_of(call), std::nullopt) << call;
  }
}

TEST(CallRewrite, TheStatusIsWantedEvenWhenTheRestIsGivenUp) {
  // The status variable stands before the open quote, so it is still reported although the rest
  // cannot be read.
  EXPECT_TRUE(Sys2_RewriteProcCall(L"exec @rc = p 'open", known_parameters).wants_status);
  EXPECT_FALSE(Sys2_RewriteProcCall(L"exec p @a = 1 output", known_parameters).wants_status);
}

TEST(CallRewrite, CutsNeitherNamesNorValues) {
  std::wstring call = L"exec p ";
  // Each of the 500 positional arguments takes two numbers, so the named one after them becomes
  // @P1001.
  for (int i = 0; i < 500; ++i) call += L"0, ";
  const std::wstring value = L"'" + std::wstring(20000, L'v') + L"'";
  EXPECT_THAT(batch_of(call + L"@name = " + value + L" out").value_or(L""),
              testing::AllOf(testing::StartsWith(L"DECLARE @P1001 varchar(20) SELECT @P1001 = " + value),
                             testing::EndsWith(L"@name = @P1001 output ")));
}

}  // namespace
}  // namespace tav
