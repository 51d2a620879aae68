/*
 * Checks which commands DBI_ADMIN_MENU puts into a host's menu for three user names, and that it
 * fails for a null menu. The menu is made with one item of its own, filled through request() and
 * read back with the Win32 menu calls.
 */
#include "tests/support/fixture.h"

namespace tav {
namespace {

using AdminMenu = Loaded;

TEST_F(AdminMenu, OffersEverythingToTheDatabaseOwnerOnly) {
  constexpr UINT own_item = 1;
  // The driver's commands go in front of what the menu held, so own_item stands last in both
  // lists.
  const std::vector<UINT> all{4815, 4814, 4811, 4813, 4812, 4810, own_item}, few{4815, 4811, own_item};
  for (const auto& [user, expected] : {std::pair{L"DBO", all}, {L"dbo2", few}, {L"guest", few}}) {
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, own_item, L"Close");
    transaction.set(&TransactionBlock::UserName, user);
    EXPECT_THAT(request(DBI_ADMIN_MENU, {.arg1 = reinterpret_cast<int32_t>(menu)}), Answered(0));

    std::vector<UINT> commands;
    for (int index = 0; index < GetMenuItemCount(menu); ++index)
      commands.push_back(GetMenuItemID(menu, index));
    EXPECT_EQ(commands, expected) << user;

    // The host's wording, which is not that of the driver's string table.
    wchar_t text[40];
    GetMenuStringW(menu, 4815, text, std::size(text), MF_BYCOMMAND);
    EXPECT_STREQ(text, L"Change &Password...");
    DestroyMenu(menu);
  }
  EXPECT_THAT(request(DBI_ADMIN_MENU, {.arg1 = 0}), Failed(rc::failure, HasSubstr(L"menu")));
}

}  // namespace
}  // namespace tav
