// The state of each open administration dialog. Only a dialog's first message carries the request; every
// later one finds the state by its window. The dialogs are modal on the host's thread, so nothing is locked.
#pragma once

#include <windows.h>

#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admin/accounts.h"
#include "admin/security/listed_tables.h"
#include "admin/security/table_privileges.h"
#include "host/dialog_request.h"
#include "host/outcome.h"
#include "host/secret.h"

namespace tav {

struct TavLoginRecord {
  std::wstring Name;
  Secret Password;  // empty unless it was typed into one of the dialogs
};

// A dialog that is opened from another works on that one's block.
struct TavDialogBlock {
  static TavDialogBlock& Create(TransactionBlock& request, HWND window);
  static TavDialogBlock* Find(HWND window);
  static void Destroy(HWND window);

  // Puts back TableListFailure unless something failed after it, however the dialog ended.
  ~TavDialogBlock();

  TransactionBlock& Request;
  HWND Window;
  const TavDialogRequest* DialogRequest = nullptr;  // of the painter's connect

  // Lists, so that no entry moves when another is added.
  std::list<TavLoginRecord> Logins{};
  TavLoginRecord* CurrentLogin = nullptr;  // one of Logins

  std::wstring Database{};
  std::wstring GroupName{};
  std::list<DatabaseUser> Users{};
  DatabaseUser* CurrentUser = nullptr;  // one of Users

  size_t SelectedCount = 0;  // of grantees
  PrivVector PrivStates{};   // as read, if one grantee is selected
  bool Dirty = false;        // changes wait to be applied
  OwnedTables TableList{};
  std::optional<SavedOutcome> TableListFailure{};  // no box tells of it, so the request does
  TavTableRecord* CurrentTable = nullptr;          // one of TableList
  std::optional<WholeTable>
      CurrentNames{};  // of CurrentTable, for statements; none if they could not be read
  ColumnPrivList ColumnPrivs{};
  ColumnPrivilege ColumnMode{};  // what Column Security edits
};

// The entry with exactly that name, or null.
TavLoginRecord* Tav5_FindLogin(TavDialogBlock& state, std::wstring_view name);
DatabaseUser* Tav7_FindUser(TavDialogBlock& state, std::wstring_view name);

// For CurrentLogin and CurrentUser, which are null afterwards.
template <class Record>
void erase_current(std::list<Record>& records, Record*& current) {
  records.remove_if(
      [current = std::exchange(current, nullptr)](const Record& record) { return &record == current; });
}

}  // namespace tav
