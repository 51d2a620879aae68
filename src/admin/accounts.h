// The server's logins, and the groups and users of the current database: reading and changing them.
// Everything here starts from return code 0, runs under the wait cursor and leaves its outcome in the block.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/query.h"
#include "host/secret.h"

namespace tav {

constexpr std::wstring_view public_group = L"public";
constexpr std::wstring_view database_owner = L"dbo";

// In any case.
bool is_public(std::wstring_view group);

struct DatabaseUser {
  std::wstring UserName, GroupName, LoginName;
};

// The readers give what they read before a failure. Names come whole and without trailing blanks. `ending`
// is what the statement ends in.
std::vector<std::wstring> read_logins(TransactionBlock& block, std::wstring_view ending, FailedRows failed);
std::vector<std::wstring> read_logins_without_user(TransactionBlock& block);
std::vector<std::wstring> read_groups(TransactionBlock& block);
std::vector<DatabaseUser> read_users(TransactionBlock& block, std::wstring_view ending);

// Only the users whose name and group came whole, and without their logins.
std::vector<DatabaseUser> read_memberships(TransactionBlock& block);

using OptionalPassword = std::optional<std::wstring_view>;

inline OptionalPassword unless_empty(const Secret& password) {
  return password.view().empty() ? OptionalPassword{} : password.view();
}

// The changes are false after a failure.
bool add_login(TransactionBlock& block, std::wstring_view login, OptionalPassword password);
bool drop_login(TransactionBlock& block, std::wstring_view login);
// The server asks for the password of the connection's own login, whichever login is changed.
bool change_password(TransactionBlock& block, OptionalPassword callers_password,
                     OptionalPassword new_password, std::wstring_view login);

bool add_group(TransactionBlock& block, std::wstring_view group);
bool drop_group(TransactionBlock& block, std::wstring_view group);

// Into the group, or into "public" when there is none: also when it is empty or blank.
bool add_user(TransactionBlock& block, const DatabaseUser& user, std::optional<std::wstring_view> group);
bool drop_user(TransactionBlock& block, std::wstring_view user);
bool change_group(TransactionBlock& block, std::wstring_view group, std::wstring_view user);

}  // namespace tav
