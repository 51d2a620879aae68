#include "admin/dialog_block.h"

#include <algorithm>
#include <list>

#include "host/reentry.h"

namespace tav {
namespace {

std::list<TavDialogBlock> registry;

template <class Records, class Record = Records::value_type>
Record* find_record(Records& records, const auto& key, auto Record::*field) {
  const auto found = std::ranges::find(records, key, field);
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

TavDialogBlock& TavDialogBlock::Create(TransactionBlock& request, HWND window) {
  return registry.emplace_back(request, window);
}

TavDialogBlock::~TavDialogBlock() {
  // A request of the host that was refused from inside the dialog is not the dialog's outcome.
  if (TableListFailure && (succeeded(Request) || is_refused_reentry(Request)))
    TableListFailure->restore(Request);
}

TavDialogBlock* TavDialogBlock::Find(HWND window) {
  return find_record(registry, window, &TavDialogBlock::Window);
}

void TavDialogBlock::Destroy(HWND window) {
  registry.remove_if([&](const TavDialogBlock& state) { return state.Window == window; });
}

TavLoginRecord* Tav5_FindLogin(TavDialogBlock& state, std::wstring_view name) {
  return find_record(state.Logins, name, &TavLoginRecord::Name);
}

DatabaseUser* Tav7_FindUser(TavDialogBlock& state, std::wstring_view name) {
  return find_record(state.Users, name, &DatabaseUser::UserName);
}

}  // namespace tav
