/*
 * Checks how a connection learns which product procedures the server has. Connecting the painter
 * selects the names that match a pattern and turns the known ones into bits of ProductProcs, by
 * which the schema requests choose between a procedure call and a select.
 */
#include "host/dialog_request.h"
#include "tests/schema/schema_fixture.h"

namespace tav {
namespace {

class ProductProcs : public Loaded {
 protected:
  static constexpr char detection[] =
      "select name from sybsystemprocs.dbo.sysobjects where name like 'sp_zn250%'";

  // The catalog is there.
  ProductProcs() { server.on_prefix("select object_id(").returns({{1, 2, 3, 4, 5}}); }

  Outcome connect_painter() {
    if (block.Connect) request(DBI_DISCONNECT);
    return request(DBI_PAINTER_CONNECT, {.arg2 = transaction.make<TavDialogRequest>()});
  }
};

TEST_F(ProductProcs, AreDetectedByTheirExactNames) {
  // The select's pattern also lets through names such as sp_zn250tables, so each name is compared
  // whole and with its case, and an unknown one sets no bit.
  const std::pair<const char*, uint32_t> cases[] = {
      {"sp_zn250column", 0x1},    {"sp_zn250pkcheck", 0x2},   {"sp_zn250fktable", 0x4},
      {"sp_zn250procdesc", 0x10}, {"sp_zn250proclist", 0x20}, {"sp_zn250text", 0x40},
      {"sp_zn250table", 0x80},    {"sp_zn250index", 0x100},   {"sp_zn250triggerlist", 0x200},
      {"sp_zn250temptab", 0x400}, {"sp_zn250tables", 0},      {"SP_ZN250TABLE", 0},
  };
  for (const auto& [name, bit] : cases) {
    server.on(detection).returns({{name}});
    ASSERT_THAT(connect_painter(), Succeeded());
    EXPECT_EQ(block.Connect->ProductProcs, bit) << name;
  }
}

TEST_F(ProductProcs, StayDetectedWhenTheSelectFailsLater) {
  server.on(detection).returns({{"sp_zn250table"}, {"sp_zn250column"}}).fails(1205, "deadlock");
  EXPECT_THAT(connect_painter(), Failed(1205));
  ASSERT_TRUE(block.Connect);
  // 0x81 is 0x80 for the table procedure and 0x1 for the column procedure, both read before the
  // error.
  EXPECT_EQ(block.Connect->ProductProcs, 0x81u);
}

}  // namespace
}  // namespace tav
