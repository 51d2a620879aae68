/*
 * Connects with different Release parameters and checks when the client library's context is kept,
 * remade or refused. The context outlives a connection and is shared by the transactions of the
 * loaded driver.
 */
#include "tests/support/fixture.h"

namespace tav {
namespace {

using ProcessContext = Loaded;

TEST_F(ProcessContext, IsKeptBetweenConnectsAndRemadeOnlyForAnotherVersion) {
  for (const wchar_t* release : {L"Release='11'", L"Release='12'", L"Release='12.5'", L"Release='10.X'"}) {
    EXPECT_THAT(transaction.connect(release), Succeeded());
    request(DBI_DISCONNECT);
  }
  // Four connects make only three contexts, and just one is alive at the end, so a context that is
  // replaced is also released.
  EXPECT_THAT(client.context_versions(), ElementsAre(CS_VERSION_110, CS_VERSION_125, CS_VERSION_100));
  EXPECT_EQ(client.live().contexts, 1u);
}

TEST_F(ProcessContext, InUseItServesOlderVersionsButNotNewerOnes) {
  connect(L"Release='12.5'");
  TestTransaction second{driver.entry()};
  EXPECT_THAT(second.connect(L"Release='15'"),
              Failed(rc::failure, resource_text(L"IDS_CS_RELEASE_MISMATCH")));
  EXPECT_THAT(second.connect(L"Release='11'"), Succeeded());
  EXPECT_THAT(client.context_versions(), IsEmpty());
}

TEST_F(ProcessContext, OneThatWasSetUpHalfWayIsNotReused) {
  client.fail({.call = "ct_callback", .detail = CS_SERVERMSG_CB});
  EXPECT_THAT(transaction.connect(), Failed(rc::failure, resource_text(L"TAV_NO_CONTEXT")));
  EXPECT_EQ(client.live().contexts, 0u);

  connect();
  // The server's message can arrive only if the new context has the callback whose installation
  // failed before.
  server.on("commit tran").fails(3902, "no transaction");
  EXPECT_THAT(request(DBI_COMMIT), Failed(3902));
}

}  // namespace
}  // namespace tav
