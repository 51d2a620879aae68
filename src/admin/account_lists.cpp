#include "admin/account_lists.h"

#include <memory>
#include <new>

#include "admin/actions.h"
#include "host/outcome.h"
#include "host/text.h"
#include "host/znshr.h"

namespace tav {
namespace {

// The list lies in the pool. Its elements and their items must come from the host's global allocator, which
// is where operator new takes them from.
ZnList* list_for_host(ZnPool* pool, const auto& entries, auto&& make_item) {
  if (entries.empty()) return nullptr;
  std::unique_ptr<ZnList, decltype(&ZnShrListDestroy)> list{ZnShrListCreate(pool, 0), ZnShrListDestroy};
  if (!list) throw std::bad_alloc{};

  std::vector<decltype(make_item(entries.front()))> items;
  std::vector<std::unique_ptr<TavListElement>> elements;
  for (const auto& entry : entries) {
    void* item = items.emplace_back(make_item(entry)).get();
    elements.push_back(std::make_unique<TavListElement>(TavListElement{sizeof(TavListElement), item, item}));
    if (!ZnShrListAppend(list.get(), elements.back().get())) throw std::bad_alloc{};
  }
  for (auto& item : items) item.release();
  for (auto& element : elements) element.release();
  return list.release();
}

// The host would name an account by what its record holds, so a name that the record can hold only cut is not
// handed over.
constexpr size_t longest_record_name = std::size(TavUserRecord{}.UserName) - 1;

bool fits_record(std::wstring_view name) { return name.size() <= longest_record_name; }

}  // namespace

std::vector<DatabaseUser> Tav7_ListUsers(TransactionBlock& block, std::wstring_view database) {
  DatabaseVisit visit{block};
  if (!visit.Tav7_UseDatabase(database)) return {};
  return read_users(block, L"");
}

std::vector<std::wstring> Tav7_ListGroups(TransactionBlock& block, std::wstring_view database) {
  DatabaseVisit visit{block};
  if (!visit.Tav7_UseDatabase(database)) return {};
  std::vector<std::wstring> groups = read_groups(block);
  std::erase_if(groups, [](const std::wstring& group) { return !fits_record(group); });
  return groups;
}

std::vector<std::wstring> Tav7_ListLogins(TransactionBlock& block) {
  return read_logins(block, L"", FailedRows::skip);
}

TavUserRecord user_record(const DatabaseUser& user, std::wstring_view database) {
  TavUserRecord record{};
  copy_text(record.UserName, user.UserName);
  copy_text(record.GroupName, user.GroupName);
  copy_text(record.LoginName, user.LoginName);
  copy_text(record.Database, database);
  return record;
}

TavGroupRecord group_record(std::wstring_view group, std::wstring_view database) {
  TavGroupRecord record{};
  copy_text(record.GroupName, group);
  copy_text(record.Database, database);
  return record;
}

void list_database_users(TransactionBlock& block) {
  const wchar_t* database = block.Arg2.text();
  if (!require(block, database, L"a database")) return;
  std::vector<DatabaseUser> users = Tav7_ListUsers(block, database);
  std::erase_if(users, [](const DatabaseUser& user) {
    return !fits_record(user.UserName) || !fits_record(user.GroupName) || !fits_record(user.LoginName);
  });
  block.Result = list_for_host(block.Pool, users, [&](const DatabaseUser& user) {
    return std::make_unique<TavUserRecord>(user_record(user, database));
  });
}

void list_database_groups(TransactionBlock& block) {
  const wchar_t* database = block.Arg2.text();
  if (!require(block, database, L"a database")) return;
  block.Result = list_for_host(block.Pool, Tav7_ListGroups(block, database), [&](std::wstring_view group) {
    return std::make_unique<TavGroupRecord>(group_record(group, database));
  });
}

void list_server_logins(TransactionBlock& block) {
  block.Result = list_for_host(block.Pool, Tav7_ListLogins(block), [](std::wstring_view login) {
    auto name = std::make_unique<wchar_t[]>(login.size() + 1);
    login.copy(name.get(), login.size());
    return name;
  });
}

}  // namespace tav
