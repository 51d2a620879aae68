/*
 * Checks the display formats, validations and edit styles that the driver keeps in its catalog
 * tables. Requests return the rows as a table of records, which are turned into tuples for
 * comparison; changes go through scripts that the driver writes and the fixture runs. After a save
 * or a delete the styles are read again, so the expectations apply to what the server has stored.
 */
#include <tuple>

#include "host/catalog_attr.h"
#include "host/text.h"
#include "tests/end_to_end/shop.h"

namespace tav {
namespace {

using testing::AnyOf;
using testing::FieldsAre;

// Name, text, type, counter, line number, flags and work text of each row.
using CatalogRow = std::tuple<std::wstring, std::wstring, int32_t, uint32_t, int16_t, int32_t, std::wstring>;

class Catalog : public Shop {
 protected:
  ZnKeyedTable* read(Request code) {
    const Outcome outcome = request(code);
    // An ASSERT would not compile here, because it returns without a value.
    EXPECT_THAT(outcome, Succeeded());
    return outcome.result.as<ZnKeyedTable>();
  }

  std::vector<CatalogRow> rows_of(ZnKeyedTable* collection, std::wstring_view name = {}) {
    std::vector<CatalogRow> rows;
    for (const TavCatalogAttr* row : records<const TavCatalogAttr>(collection)) {
      // An empty name selects all the rows.
      if (name.empty() || row->Name == name)
        rows.emplace_back(row->Name, row->Text, row->Type, row->Counter, row->Sequence, row->Flag,
                          row->Extra);
    }
    return rows;
  }

  // Saves the lines of an edit style, which the host has just read. Their type code is a negative one.
  void save_style(std::wstring_view name, const std::vector<std::pair<std::wstring_view, uint32_t>>& lines) {
    // The stored styles have to be in the block before the save request, and must be read anew for
    // each save, since the previous one changed them.
    block.StoredEditStyles = read(DBI_READ_EDIT_STYLES);
    ZnList* list = transaction.list();
    int16_t line_number = 0;
    for (const auto& [text, counter] : lines) {
      auto* line = transaction.make<TavCatalogAttr>();
      *line = {transaction.copy(name), transaction.copy(text),  -90, counter, 32,
               ++line_number,          transaction.copy(L"20"), {}};
      ZnShrListAppend(list, line);
    }
    run_script(DBI_SAVE_EDIT_STYLE, list);
  }
};

TEST_F(Catalog, StartsWithItsFormatsAndEditMasks) {
  const auto formats = rows_of(read(DBI_READ_FORMATS));
  ASSERT_THAT(formats, SizeIs(20));
  EXPECT_THAT(formats, Contains(FieldsAre(L"[General]", L"[General]", 81, 0, 0, 0, L"")));
  EXPECT_THAT(formats, Contains(FieldsAre(L"m/d/yy h:mm", L"m/d/yy h:mm", 84, 0, 0, 0, L"")));
  EXPECT_THAT(rows_of(read(DBI_READ_VALIDATIONS)), IsEmpty());

  const auto masks = rows_of(read(DBI_READ_EDIT_STYLES));
  ASSERT_THAT(masks, SizeIs(21));
  EXPECT_THAT(masks, Each(FieldsAre(_, _, 90, 1, 1, 32, AnyOf(L"10", L"00", L"20", L"30", L"40"))));
  EXPECT_THAT(rows_of(read(DBI_READ_EDIT_STYLES), L"###-##-####"),
              ElementsAre(FieldsAre(L"###-##-####", L"###-##-####", 90, 1, 1, 32, L"00")));

  // A second time, every table is there.
  ASSERT_THAT(request(DBI_CREATE_CATALOG), Succeeded());
  // Still 20 rows, so creating the catalog again does not insert the formats twice.
  EXPECT_THAT(rows_of(read(DBI_READ_FORMATS)), SizeIs(20));
}

TEST_F(Catalog, KeepsEditStylesLineByLine) {
  // Both kinds of quotes are in the name, which has to survive the save, the lookup and the
  // delete.
  const std::wstring name = L"o'clock \"24\"";
  save_style(name, {{L"HH:MM", 1}, {L"HH", 1}});
  EXPECT_THAT(rows_of(read(DBI_READ_EDIT_STYLES), name),
              ElementsAre(FieldsAre(name, L"HH:MM", -90, 1, 1, 32, L"20"),
                          FieldsAre(name, L"HH", -90, 1, 2, 32, L"20")));

  // The first line takes over the stored one, and raises its counter; the second is dropped.
  save_style(name, {{L"HH:MM:SS", 0}});
  // The counter of 2 comes from the stored 1 plus one; the 0 that was passed in plays no part.
  EXPECT_THAT(rows_of(read(DBI_READ_EDIT_STYLES), name),
              ElementsAre(FieldsAre(name, L"HH:MM:SS", -90, 2, 1, 32, L"20")));

  ASSERT_THAT(request(DBI_DELETE_EDIT_STYLE, {.sql = name}), Succeeded());
  EXPECT_THAT(rows_of(read(DBI_READ_EDIT_STYLES), name), IsEmpty());
  // The count is back to the 21 masks of a new catalog, so the delete took nothing but the named
  // style.
  EXPECT_THAT(rows_of(read(DBI_READ_EDIT_STYLES)), SizeIs(21));
}

}  // namespace
}  // namespace tav
