// The fixture's owners fail these tests for whatever a request leaks or misuses.
#include "tests/support/fixture.h"

namespace tav {
namespace {

class EveryRequest : public Loaded {
 protected:
  // Each code, known or not, goes to a block of its own.
  void send_each_code(const std::function<void(TestTransaction&)>& prepare) {
    windows.dismiss_dialogs();
    for (int32_t code = -1; code <= DBI_SHOW_TEMP_TABLES + 1 && !HasFailure(); ++code) {
      SCOPED_TRACE("request " + std::to_string(code));
      TestTransaction own{driver.entry()};
      prepare(own);
      for (const int32_t extended_mode : {0, 1}) {
        own.block.ExtendedMode = extended_mode;
        own.request(Request{code});
      }
      if (own.block.ConnectionHandle) {
        EXPECT_THAT(own.request(DBI_COMMIT), Succeeded());
      }
      EXPECT_EQ(client.live().commands, 0u);
      EXPECT_THAT(client.violations(), IsEmpty());
      EXPECT_THAT(take_host_faults(), IsEmpty());
    }
  }

  static void clear_profile(TestTransaction& own) {
    using Block = TransactionBlock;
    for (const auto field : {&Block::LoginId, &Block::LoginPassword, &Block::ServerName, &Block::DatabaseName,
                             &Block::DBParmText})
      own.clear(field);
  }
};

TEST_F(EveryRequest, SurvivesABlockThatIsNotConnected) { send_each_code(clear_profile); }

TEST_F(EveryRequest, SurvivesAConnectedBlockWithoutArguments) {
  send_each_code([](TestTransaction& own) {
    ASSERT_THAT(own.connect(), Succeeded());
    clear_profile(own);
  });
}

}  // namespace
}  // namespace tav
