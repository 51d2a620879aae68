#include "admin/accounts.h"

#include <utility>

#include "admin/actions.h"
#include "host/text.h"
#include "sql/scanning.h"

namespace tav {
namespace {

// The columns of sp_helpuser.
constexpr CS_INT user_item = 1, group_item = 3, login_item = 4;

std::vector<std::wstring> read_names(TransactionBlock& block, std::wstring sql, FailedRows failed) {
  std::vector<std::wstring> names;
  WholeNameColumn name{1};
  read_rows(block, std::move(sql), failed, {name}, [&] { names.push_back(name.wide()); });
  return names;
}

// An argument that is not given goes as null.
bool call(TransactionBlock& block, std::wstring_view procedure,
          std::initializer_list<std::optional<std::wstring_view>> arguments) {
  Secret statement{procedure};
  std::wstring_view separator = L" ";
  for (const auto& argument : arguments) {
    statement += std::exchange(separator, L", ");
    if (argument) {
      append_literal(statement, *argument);
    } else {
      statement += L"null";
    }
  }
  return run_statement(block, statement.view());
}

}  // namespace

bool is_public(std::wstring_view group) { return equals_ignoring_case(group, public_group); }

std::vector<std::wstring> read_logins(TransactionBlock& block, std::wstring_view ending, FailedRows failed) {
  return read_names(block, std::wstring{L"select name from master.dbo.syslogins"}.append(ending), failed);
}

std::vector<std::wstring> read_logins_without_user(TransactionBlock& block) {
  return read_names(block,
                    L"select m.name from master.dbo.syslogins m "
                    L"where m.suid not in  (select sysusers.suid from sysusers) ",
                    FailedRows::skip);
}

std::vector<std::wstring> read_groups(TransactionBlock& block) {
  return read_names(block, L"exec sp_helpgroup", FailedRows::skip);
}

std::vector<DatabaseUser> read_users(TransactionBlock& block, std::wstring_view ending) {
  std::vector<DatabaseUser> users;
  WholeNameColumn user{user_item}, group{group_item}, login{login_item};
  read_rows(block, std::wstring{L"exec sp_helpuser"}.append(ending), FailedRows::take, {user, group, login},
            [&] {
              users.push_back({user.wide(), group.wide(), login.wide()});
            });
  return users;
}

std::vector<DatabaseUser> read_memberships(TransactionBlock& block) {
  std::vector<DatabaseUser> users;
  WholeNameColumn user{user_item}, group{group_item};
  read_rows(block, L"exec sp_helpuser ", FailedRows::skip, {user, group}, [&] {
    users.push_back({user.wide(), group.wide(), {}});
  });
  return users;
}

bool add_login(TransactionBlock& block, std::wstring_view login, OptionalPassword password) {
  return password ? call(block, L"sp_addlogin", {login, password}) : call(block, L"sp_addlogin", {login});
}

bool drop_login(TransactionBlock& block, std::wstring_view login) {
  return call(block, L"sp_droplogin", {login});
}

bool change_password(TransactionBlock& block, OptionalPassword callers_password,
                     OptionalPassword new_password, std::wstring_view login) {
  return call(block, L"sp_password", {callers_password, new_password, login});
}

bool add_group(TransactionBlock& block, std::wstring_view group) {
  return call(block, L"sp_addgroup", {group});
}

bool drop_group(TransactionBlock& block, std::wstring_view group) {
  return call(block, L"sp_dropgroup", {group});
}

bool add_user(TransactionBlock& block, const DatabaseUser& user, std::optional<std::wstring_view> group) {
  const bool is_named = group && !Sys2_SkipBlanks(*group).empty();
  if (!is_named || is_public(*group)) return call(block, L"sp_adduser", {user.LoginName, user.UserName});
  return call(block, L"sp_adduser", {user.LoginName, user.UserName, group});
}

bool drop_user(TransactionBlock& block, std::wstring_view user) {
  return call(block, L"sp_dropuser", {user});
}

bool change_group(TransactionBlock& block, std::wstring_view group, std::wstring_view user) {
  return call(block, L"sp_changegroup", {group, user});
}

}  // namespace tav
