#include "tests/support/fixture.h"

namespace tav {
namespace {

TEST_F(Loaded, RefusesRequestsThatThePendingStateDoesNotAllow) {
  block.SqlCode = 7;
  block.PendingState = Pending::rows;
  EXPECT_EQ(request(DBI_QUERY_77).text, resource_text(L"TAV_ROWS_PENDING"));
  EXPECT_EQ(block.ReturnCode, rc::failure);

  block.PendingState = Pending::response;
  EXPECT_EQ(request(DBI_FETCH_NEXT).text, resource_text(L"TAV_RESPONSE_PENDING"));
  EXPECT_EQ(block.ReturnCode, rc::failure);

  block.PendingState = Pending::cancelled;
  EXPECT_THAT(request(DBI_QUERY_77), AllOf(EndedWith(rc::ok), Field(&Outcome::result, HostWord{0})));
  EXPECT_EQ(block.SqlCode, 7);
}

}  // namespace
}  // namespace tav
