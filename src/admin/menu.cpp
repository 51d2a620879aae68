#include "admin/menu.h"

#include "admin/accounts.h"
#include "client/texts.h"
#include "host/outcome.h"
#include "host/text.h"
#include "host/znshr.h"
#include "res/strings.h"

namespace tav {
namespace {

enum class OfferedTo { owner, everyone };

struct MenuItem {
  UINT command;
  const wchar_t* text_key;
  OfferedTo offered_to;
};

// Each goes to the top of the menu, so the user sees them in reverse.
constexpr MenuItem items[] = {
    {IDM_MAINTAIN_LOGINS, L"TAV_MAINTAIN_LOGINS", OfferedTo::owner},
    {IDM_MAINTAIN_GROUPS, L"TAV_MAINTAIN_GROUPS", OfferedTo::owner},
    {IDM_MAINTAIN_USERS, L"TAV_MAINTAIN_USERS", OfferedTo::owner},
    {IDM_TABLE_SECURITY, L"TAV_TABLE_SECURITY", OfferedTo::everyone},
    {IDM_COMMANDS_SECURITY, L"TAV_COMMANDS_SECURITY", OfferedTo::owner},
    {IDM_CHANGE_PASSWORD, L"TAV_CHANGE_PW", OfferedTo::everyone},
};

}  // namespace

void Tav5_BuildAdminMenu(TransactionBlock& block) {
  const auto menu = reinterpret_cast<HMENU>(block.Arg1);
  if (!require(block, menu, L"a menu")) return;

  const bool is_owner = equals_ignoring_case(text_of(block.UserName), database_owner);
  for (const auto& [command, text_key, offered_to] : items) {
    if (is_owner || offered_to == OfferedTo::everyone)
      ZnShrMenuInsert(menu, 0, MF_BYPOSITION, command, message_text(text_key).c_str());
  }
}

}  // namespace tav
