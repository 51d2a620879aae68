// The lists of users, groups and logins for the host's administration tools and for the editors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts.h"
#include "host/account_records.h"

namespace tav {

// Each gives what it read before a failure, which is in the block. The profile's database is current
// afterwards, if another was.
std::vector<DatabaseUser> Tav7_ListUsers(TransactionBlock& block, std::wstring_view database);
// Only the groups whose names a record holds whole.
std::vector<std::wstring> Tav7_ListGroups(TransactionBlock& block, std::wstring_view database);
std::vector<std::wstring> Tav7_ListLogins(TransactionBlock& block);

TavUserRecord user_record(const DatabaseUser& user, std::wstring_view database);
TavGroupRecord group_record(std::wstring_view group, std::wstring_view database);

// Result is a list of TavListElement, or null for none. The first two take the database from Arg2.
void list_database_users(TransactionBlock& block);
void list_database_groups(TransactionBlock& block);
void list_server_logins(TransactionBlock& block);

}  // namespace tav
