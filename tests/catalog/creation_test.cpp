/*
 * Checks how the five catalogue tables are created on a server that lacks them, and how requests
 * behave without a connection. Creation starts with a single probe for the five object ids. For
 * each null it then sends a create table, a unique index, the default rows where the table has
 * some, and a grant. server_has() scripts the probe's answer, while after_the_probe() and
 * rests_of() cut the server's log down to what a test compares. The last test covers the
 * recognition of catalogue names.
 */
#include "tests/support/fixture.h"

namespace tav {
namespace {

// A null object id means that the table does not exist; the small numbers used beside it merely
// stand for ids that were found.
const Value missing = nullptr;

class CatalogCreation : public Connected {
 protected:
  // The object ids of zncattbl, zncatcol, zncatfmt, zncatvld and zncatedt.
  void server_has(Row ids) {
    server.on_prefix("select object_id(").returns(Columns(5, column::integer("")), {ids});
  }

  std::vector<std::string> after_the_probe() const {
    const std::vector<std::string> all = server.statements();
    // Drops the first statement unseen, so at least one must have been sent and the first must be
    // the probe.
    return {all.begin() + 1, all.end()};
  }

  // Each statement that begins so, without that beginning.
  std::vector<std::string> rests_of(const std::string& beginning) const {
    std::vector<std::string> rests;
    for (const std::string& statement : server.statements()) {
      if (statement.starts_with(beginning)) rests.push_back(statement.substr(beginning.size()));
    }
    return rests;
  }
};

TEST_F(CatalogCreation, CreatesEveryTableWithItsIndexAndGrant) {
  server_has({missing, missing, missing, missing, missing});
  ASSERT_THAT(request(DBI_CREATE_CATALOG), Succeeded());

  std::vector<std::string> statements = after_the_probe();
  // The default rows are compared in tests of their own. What remains is create, index and grant,
  // in the order in which they were sent.
  std::erase_if(statements, [](const std::string& statement) { return statement.starts_with("insert"); });
  const auto font = [](const std::string& prefix) {
    return prefix + "fhgt smallint null, " + prefix + "fwgt smallint null, " + prefix +
           "fitl char(1) null, " + prefix + "funl char(1) null, " + prefix + "fchr smallint null, " + prefix +
           "fptc smallint null, " + prefix + "ffce char(32) null, ";
  };
  const std::string grant = "grant select, update, insert, delete on ";
  // zncatvld and zncatedt get a clustered index, the other three a plain one. The index of
  // zncatedt spans zne_name and zne_seqn, so one name may have several rows there.
  const std::vector<std::string> expected = {
      "create table dbo.zncattbl (znt_tnam char(30) not null, znt_tid int not null, znt_ownr char(30) not "
      "null, " +
          font("znd_") + font("znh_") + font("znl_") + "znt_cmnt varchar(254) null)",
      "create unique index zncattbl_idx on dbo.zncattbl (znt_tid)",
      grant + "dbo.zncattbl to public",
      "create table dbo.zncatcol (znc_tnam char(30) not null, znc_tid int not null, "
      "znc_ownr char(30) not null, znc_cnam char(30) not null, znc_cid smallint not null, "
      "znc_labl varchar(254) null, znc_lpos smallint null, znc_hdr varchar(254) null, "
      "znc_hpos smallint null, znc_jtfy smallint null, znc_mask varchar(31) null, znc_case smallint null, "
      "znc_hght smallint null, znc_wdth smallint null, znc_ptrn varchar(31) null, znc_bmap char(1) null, "
      "znc_init varchar(254) null, znc_cmnt varchar(254) null, znc_edit varchar(31) null, "
      "znc_tag varchar(254) null)",
      "create unique index zncatcol_idx on dbo.zncatcol (znc_tid, znc_cid)",
      grant + "dbo.zncatcol to public",
      "create table dbo.zncatfmt (znf_name varchar(30) not null, znf_frmt varchar(254) not null, "
      "znf_type smallint not null, znf_cntr int null)",
      "create unique index zncatfmt_idx on dbo.zncatfmt (znf_name)",
      grant + "dbo.zncatfmt to public",
      "create table dbo.zncatvld (znv_name varchar(30) not null, znv_vald varchar(254) not null, "
      "znv_type smallint not null, znv_cntr int null, znv_msg varchar(254) null)",
      "create unique clustered index zncatvld_idx on dbo.zncatvld (znv_name)",
      grant + "dbo.zncatvld to public",
      "create table dbo.zncatedt (zne_name varchar(30) not null, zne_edit varchar(254) not null, "
      "zne_type smallint not null, zne_cntr int null, zne_seqn smallint not null, zne_flag int null, "
      "zne_work char(32) null)",
      "create unique clustered index zncatedt_idx on dbo.zncatedt (zne_name, zne_seqn)",
      grant + "dbo.zncatedt to public",
  };
  EXPECT_THAT(statements, ElementsAreArray(expected));
}

TEST_F(CatalogCreation, FillsTheFormatsBetweenIndexAndGrant) {
  server_has({1, 2, missing, 4, 5});
  ASSERT_THAT(request(DBI_CREATE_CATALOG), Succeeded());

  const std::pair<std::string, int> formats[] = {
      {"[General]", 81},
      {"0", 81},
      {"0.00", 81},
      {"#,##0", 81},
      {"#,##0.00", 81},
      {"$#,##0;($#,##0)", 81},
      {"$#,##0;[RED]($#,##0)", 81},
      {"$#,##0.00;($#,##0.00)", 81},
      {"$#,##0.00;[RED]($#,##0.00)", 81},
      {"0%", 81},
      {"0.00%", 81},
      {"0.00E+00", 81},
      {"m/d/yy", 84},
      {"d-mmm-yy", 84},
      {"d-mmm", 84},
      {"mmm-yy", 84},
      {"h:mm AM/PM", 84},
      {"h:mm:ss AM/PM", 84},
      {"h:mm:ss", 84},
      {"m/d/yy h:mm", 84},
  };
  std::vector<std::string> expected;
  // The insert names no columns, so its values must follow the create statement: znf_name,
  // znf_frmt, znf_type, znf_cntr. A format serves as its own name, as in ('0%', '0%', 81, 0).
  for (const auto& [format, type] : formats)
    expected.push_back("('" + format + "', '" + format + "', " + std::to_string(type) + ", 0)");
  EXPECT_THAT(rests_of("insert into dbo.zncatfmt values "), ElementsAreArray(expected));

  const auto statements = after_the_probe();
  // One create, one index, 20 inserts and one grant make 23.
  ASSERT_THAT(statements, AllOf(SizeIs(23), Each(HasSubstr("dbo.zncatfmt"))));
  EXPECT_THAT(statements[1], StartsWith("create unique index"));
  EXPECT_THAT(statements.back(), StartsWith("grant"));
}

TEST_F(CatalogCreation, FillsTheEditMasks) {
  server_has({1, 2, 3, 4, missing});
  ASSERT_THAT(request(DBI_CREATE_CATALOG), Succeeded());

  const std::pair<std::string, std::string> masks[] = {
      {"###,###.00", "10"},
      {"#####", "10"},
      {"###-##-####", "00"},
      {"MM/DD/YY", "20"},
      {"DD/MM/YY", "20"},
      {"MM/DD/YYYY", "20"},
      {"DD/MM/YYYY", "20"},
      {"DD/MMM/YY", "20"},
      {"JJJ/YY", "20"},
      {"JJJ/YYYY", "20"},
      {"HH:MM:SS", "30"},
      {"HH:MM:SS:FFF", "30"},
      {"HH:MM:SS:FFFFFF", "30"},
      {"MM/DD/YY HH:MM:SS", "40"},
      {"DD/MM/YY HH:MM:SS", "40"},
      {"MM/DD/YYYY HH:MM:SS", "40"},
      {"DD/MM/YYYY HH:MM:SS", "40"},
      {"DD/MMM/YY HH:MM:SS", "40"},
      {"JJJ/YY HH:MM:SS", "40"},
      {"JJJ/YYYY HH:MM:SS", "40"},
      {"DD/MM/YY HH:MM:SS:FFFFFF", "40"},
  };
  std::vector<std::string> expected;
  // Also in the order of the create statement, with the mask as both zne_name and zne_edit. The
  // last value is quoted because zne_work is a char column. As zne_seqn is 1 in each row, the
  // unique index holds only while the masks are distinct.
  for (const auto& [mask, work] : masks)
    expected.push_back("('" + mask + "', '" + mask + "', 90, 1, 1, 32, '" + work + "')");
  EXPECT_THAT(rests_of("insert into dbo.zncatedt values "), ElementsAreArray(expected));
}

TEST_F(CatalogCreation, SendsOnlyTheProbeWhenNothingIsMissing) {
  server_has({1, 2, 3, 4, 5});
  for (const bool forbidden : {false, true}) {
    server.forget();
    // The ban has no effect when nothing is missing: the probe is still sent and the catalogue
    // counts as available.
    block.NoCatalogCreate = forbidden;
    EXPECT_THAT(request(DBI_CREATE_CATALOG), Succeeded());
    EXPECT_FALSE(block.CatalogUnavailable);
    EXPECT_THAT(
        server.statements(),
        ElementsAre("select object_id('dbo.zncattbl'), object_id('dbo.zncatcol'), object_id('dbo.zncatfmt'), "
                    "object_id('dbo.zncatvld'), object_id('dbo.zncatedt')"));
  }
}

TEST_F(CatalogCreation, HonoursTheHostsBan) {
  // One missing table is enough to make the catalogue unavailable. The request still succeeds, so
  // it is the flag that tells the caller.
  server_has({1, missing, 3, 4, 5});
  block.NoCatalogCreate = true;
  EXPECT_THAT(request(DBI_CREATE_CATALOG), Succeeded());
  EXPECT_TRUE(block.CatalogUnavailable);
  EXPECT_THAT(after_the_probe(), IsEmpty());
}

TEST_F(CatalogCreation, StopsAtTheFirstStatementThatFails) {
  server_has({missing, missing, 3, 4, 5});
  // The first table is created and its index refused, which makes two statements. Its grant and
  // the whole of zncatcol are left out, and the new table is not dropped again.
  server.on_prefix("create unique index").fails(10331, "denied");
  EXPECT_THAT(request(DBI_CREATE_CATALOG), Failed(10331, L"denied"));
  EXPECT_THAT(after_the_probe(), SizeIs(2));
}

TEST_F(CatalogCreation, TakesNoTableForMissingWhenTheProbeFails) {
  server.on_prefix("select object_id(").fails(1205, "deadlock").once();
  EXPECT_THAT(request(DBI_CREATE_CATALOG), Failed(1205, L"deadlock"));

  // The scripted failure served one probe. The next brings no result set, which counts as an error
  // and not as five missing tables; otherwise the ban would set the flag.
  block.NoCatalogCreate = true;
  EXPECT_THAT(request(DBI_CREATE_CATALOG), Failed(rc::failure)) << "the answer has no result set";
  EXPECT_FALSE(block.CatalogUnavailable);
  EXPECT_THAT(server.statements(), Each(StartsWith("select")));
}

TEST_F(CatalogCreation, QuotesTheCatalogOwner) {
  // The probe holds the name in a string literal, so the quote of o'hara is doubled there but not
  // in the later statements. An owner that is no plain identifier is delimited even without
  // DelimitIdentifier, and double quotes within it are doubled. With DelimitIdentifier the probe
  // delimits the table name too, the creating statements only the owner.
  const struct {
    const wchar_t* dbparm;
    std::string probed, created;
  } cases[] = {
      {L"ZNCatalogOwner='tools'", "'tools.zncattbl'", "tools.zncatvld"},
      {L"DelimitIdentifier='Yes'", R"('"dbo"."zncattbl"')", R"("dbo".zncatvld)"},
      {L"ZNCatalogOwner=\"o'hara\"", R"('"o''hara".zncattbl')", R"("o'hara".zncatvld)"},
      {L"ZNCatalogOwner='\"a\"'", R"('"""a""".zncattbl')", R"("""a""".zncatvld)"},
  };
  server_has({1, 2, 3, missing, 5});
  for (const auto& [dbparm, probed, created] : cases) {
    connect(dbparm);
    EXPECT_THAT(request(DBI_CREATE_CATALOG), Succeeded());
    EXPECT_THAT(server.statements().at(0), StartsWith("select object_id(" + probed + "), "));
    // zncatvld has no default rows, hence three statements.
    EXPECT_THAT(after_the_probe(), AllOf(SizeIs(3), Each(HasSubstr(" " + created + " "))));
  }
}

using UnconnectedCatalog = Loaded;

TEST_F(UnconnectedCatalog, IsNeitherCreatedNorRead) {
  // Without a connection nothing is known to be missing, so the ban does not set the flag.
  // Creating succeeds and reading gives 0, but deleting fails.
  block.NoCatalogCreate = true;
  EXPECT_THAT(request(DBI_CREATE_CATALOG), Succeeded());
  EXPECT_FALSE(block.CatalogUnavailable);
  EXPECT_THAT(request(DBI_READ_FORMATS), Answered(0));
  EXPECT_THAT(request(DBI_DELETE_EDIT_STYLE, {.sql = L"phone"}), Failed(rc::failure));
}

TEST_F(UnconnectedCatalog, IsRecognisedByExactNamesUnderDbo) {
  // Names must match exactly, case included, and the owner must be dbo. A column counts only in
  // its own table, so znt_tid is not recognised in zncatcol.
  const struct {
    const wchar_t *owner, *table, *column;
    bool is_table, is_column;
  } cases[] = {
      {L"dbo", L"zncattbl", L"znt_tid", true, true},     {L"dbo", L"zncatedt", L"zne_work", true, true},
      {L"dbo", L"zncatcol", L"znt_tid", true, false},    {L"dbo", L"zncatfmt", L"ZNF_NAME", true, false},
      {L"sa", L"zncatfmt", L"znf_name", false, false},   {L"dbo", L"ZNCATFMT", L"znf_name", false, false},
      {L"dbo", L"zncatfmt2", L"znf_name", false, false}, {nullptr, L"zncatvld", L"znv_msg", false, false},
      {L"dbo", nullptr, nullptr, false, false},
  };
  for (const auto& [owner, table, column, is_table, is_column] : cases) {
    SCOPED_TRACE(testing::Message() << owner << '.' << table << '.' << column);
    block.OwnerName = owner ? transaction.copy(owner) : nullptr;
    // The column request takes its table from here, since its arg2 holds the column.
    block.SqlText = table ? transaction.copy(table) : nullptr;
    EXPECT_THAT(request(DBI_IS_CATALOG_TABLE, {.arg2 = table}), Answered(is_table));
    EXPECT_THAT(request(DBI_IS_CATALOG_COLUMN, {.arg2 = column}), Answered(is_column));
  }
}

}  // namespace
}  // namespace tav
