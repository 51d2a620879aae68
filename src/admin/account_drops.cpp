/*
 * Drops users, groups and logins on behalf of the host, each after a question to the user.
 * may_drop decides whether to go on and otherwise leaves the outcome in the block. Users and
 * groups live in a database, so their drops first switch to the one in the record; a login needs
 * no switch.
 */
#include "admin/account_drops.h"

#include "admin/account_lists.h"
#include "admin/actions.h"
#include "client/texts.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

constexpr std::wstring_view nothing_dropped = L"nothing was dropped";

bool is_confirmed(const wchar_t* question_key, const wchar_t* name) {
  constexpr size_t longest_format = 99;
  const std::wstring question = format_text(cut(message_text(question_key), longest_format), {name});
  // No is the default button, so a hasty Enter drops nothing. A box that cannot be shown also
  // counts as no.
  return MessageBoxW(nullptr, question.c_str(), name, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// When the answer is no, the request's outcome is in the block.
bool may_drop(TransactionBlock& block, const void* item, const wchar_t* name, const wchar_t* question_key) {
  // Without an item nothing is asked and the outcome is nothing_deleted. Tav7_DropLogin passes its
  // name as the item, so a null name ends the same way.
  if (item && !require(block, name, L"a name")) return false;
  if (!item || !is_confirmed(question_key, name)) block.ReturnCode = rc::nothing_deleted;
  return succeeded(block);
}

}  // namespace

void Tav7_DropUser(TransactionBlock& block) {
  const wchar_t* name = block.Arg2.text();
  const auto* record = block.Arg5.as<const TavUserRecord>();
  if (!may_drop(block, record, name, L"IDS_DELETE_USER")) return;

  DatabaseVisit visit{block, nothing_dropped};
  if (!visit.Tav7_UseDatabase(field_text(record->Database))) return;
  if (!drop_user(block, name)) show_failure(nullptr, block, name);
}

void Tav7_DropGroup(TransactionBlock& block) {
  const wchar_t* name = block.Arg2.text();
  const auto* record = block.Arg5.as<const TavGroupRecord>();
  if (!may_drop(block, record, name, L"IDS_DELETE_GROUP")) return;

  const std::wstring_view database = field_text(record->Database);
  DatabaseVisit visit{block, nothing_dropped};
  if (!visit.Tav7_UseDatabase(database)) return;
  const std::vector<DatabaseUser> users = Tav7_ListUsers(block, database);
  // The database is chosen again after the listing, so that the moves and the drop run in it.
  if (!succeeded(block) || !visit.Tav7_UseDatabase(database)) return;

  for (const DatabaseUser& user : users) {
    // A failed move does not stop the others, and a later one does not replace its failure.
    const KeepFirstFailure of_moves{block};
    if (user.GroupName == name) change_group(block, public_group, user.UserName);
  }
  // The drop's own failure goes before that of a move.
  const SavedOutcome moves{block};
  if (!drop_group(block, name)) return show_failure(nullptr, block, name);
  // The group is gone, but a move that failed on the way is still reported.
  moves.restore(block);
}

void Tav7_DropLogin(TransactionBlock& block) {
  const wchar_t* name = block.Arg2.text();
  if (!may_drop(block, name, name, L"IDS_DELETE_LOGIN")) return;
  if (!drop_login(block, name)) show_failure(nullptr, block, name);
}

}  // namespace tav
