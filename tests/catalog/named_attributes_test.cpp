/*
 * Reads the formats, rules and edit styles of the catalog from scripted server rows and checks the
 * records that the host finds in block.Result. Each test sets up the reply to a select, sends the
 * request and compares the records through delivered. The later tests cover rows that are left
 * out, failures of the server or the client library, and a pool that runs out of memory.
 */
#include <tuple>

#include "host/catalog_attr.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

using testing::FieldsAre;

class NamedAttributes : public Connected {
 protected:
  // Name, text, type, counter, flag, sequence and extra of each record in the result.
  auto delivered() const {
    // The texts are copied into std::wstring, which cannot be made from a null pointer, so a
    // column that the server sent as null has to arrive as an empty text.
    std::vector<std::tuple<std::wstring, std::wstring, int32_t, uint32_t, int32_t, int16_t, std::wstring>>
        rows;
    for (const TavCatalogAttr* row : records<const TavCatalogAttr>(block.Result.as<ZnKeyedTable>()))
      rows.push_back(
          {row->Name, row->Text, +row->Type, +row->Counter, +row->Flag, +row->Sequence, +row->Extra});
    return rows;
  }
};

TEST_F(NamedAttributes, FormatsLoseTrailingBlanksAndTextsThatBeginWithOne) {
  server.on("select znf_name, znf_frmt, znf_type, znf_cntr from dbo.zncatfmt")
      .returns({{"money  ", "$0.00  ", -81, 3}, {"odd", " 0", 81, nullptr}})
      .status(0);
  ASSERT_THAT(request(DBI_READ_FORMATS), Succeeded());
  // The null counter becomes 0. The select has no flag, sequence or extra column, so these stay 0
  // and empty.
  EXPECT_THAT(delivered(), ElementsAre(FieldsAre(L"money", L"$0.00", -81, 3, 0, 0, L""),
                                       FieldsAre(L"odd", L"", 81, 0, 0, 0, L"")));
}

TEST_F(NamedAttributes, RulesCarryTheirMessages) {
  server.on("select znv_name, znv_vald, znv_type, znv_cntr, znv_msg from dbo.zncatvld")
      .returns({{"positive", "@col > 0", 81, 1, " Too small"}, {"silent", "@col < 9", 81, 2, nullptr}});
  block.CatalogUnavailable = true;
  ASSERT_THAT(request(DBI_READ_VALIDATIONS), Succeeded());
  // Unlike the format " 0" above, a message that begins with a blank is kept whole.
  EXPECT_THAT(delivered(), ElementsAre(FieldsAre(L"positive", L"@col > 0", 81, 1, 0, 0, L" Too small"),
                                       FieldsAre(L"silent", L"@col < 9", 81, 2, 0, 0, L"")));
}

TEST_F(NamedAttributes, EditStylesKeepEveryLineOfAName) {
  server
      .on("select zne_name, zne_edit, zne_type, zne_cntr, zne_work, zne_seqn, zne_flag from dbo.zncatedt "
          "order by zne_name, zne_seqn")
      .returns({{"state", "Ohio", 87, 4, "20   ", 1, 32}, {"state", "Utah", 87, 5, nullptr, 2, -1}});
  ASSERT_THAT(request(DBI_READ_EDIT_STYLES), Succeeded());
  EXPECT_THAT(delivered(), ElementsAre(FieldsAre(L"state", L"Ohio", 87, 4, 32, 1, L"20"),
                                       FieldsAre(L"state", L"Utah", 87, 5, -1, 2, L"")));
}

TEST_F(NamedAttributes, LeaveOutARowThatIsCutOrRepeatsAUniqueName) {
  server.on_containing("zncatfmt")
      .returns({{"cut", std::string(255, '0'), 81, 0}, {"twice", "1", 81, 0}, {"twice", "2", 81, 0}});
  ASSERT_THAT(request(DBI_READ_FORMATS), Succeeded());
  EXPECT_THAT(delivered(), ElementsAre(FieldsAre(L"twice", L"1", _, _, _, _, _)));
  // A commit that succeeds shows that the rows left out were fetched too and no results are
  // pending on the connection.
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

TEST_F(NamedAttributes, HaveACollectionOnlyOnceTheSelectIsSent) {
  server.on_containing("zncatfmt").fails(208, "no catalog");
  EXPECT_THAT(request(DBI_READ_FORMATS), Failed(208, L"no catalog"));
  // The server refused a select that had been sent, so there is a collection without records. When
  // ct_send itself fails, there is none.
  EXPECT_TRUE(block.Result);
  EXPECT_THAT(delivered(), IsEmpty());

  client.fail({.call = "ct_send"});
  EXPECT_THAT(request(DBI_READ_FORMATS), Failed());
  EXPECT_FALSE(block.Result);
}

TEST_F(NamedAttributes, FailWithoutLossWhereverThePoolRunsOutAndPassOverARefusedRow) {
  server.on_containing("zncatfmt").returns({{"money", "$0.00", 81, 0}});
  const size_t before = usage(block.Pool).allocations;
  ASSERT_THAT(request(DBI_READ_FORMATS), Succeeded());
  // This counts the allocations of one good read, so that the loop below can let each of them fail
  // in turn.
  const size_t needed = usage(block.Pool).allocations - before;

  // The host's insert takes memory of its own, and a row that it refuses is passed over.
  size_t passed_over = 0;
  for (size_t granted = 0; granted < needed; ++granted) {
    fail_allocation(block.Pool, granted);
    const Outcome outcome = request(DBI_READ_FORMATS);
    if (outcome.code == rc::ok) {
      ++passed_over;
      EXPECT_THAT(delivered(), IsEmpty()) << granted;
    } else {
      EXPECT_THAT(outcome, Failed(rc::failure)) << granted;
    }
  }
  // At exactly one place, the memory that the host's insert takes, the read succeeds without the
  // row. At the others the request has to fail.
  EXPECT_EQ(passed_over, 1u);
}

}  // namespace
}  // namespace tav
