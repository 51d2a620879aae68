#include "connect/database.h"

#include "command/columns.h"
#include "command/field_memos.h"
#include "command/non_select.h"
#include "command/session.h"
#include "connect/secure_profile.h"
#include "host/outcome.h"

namespace tav {
namespace {

constexpr size_t longest_user_name = 30;  // that the host's field takes

// The digit with which the text begins, if that is a level that can be set; otherwise empty.
std::wstring_view isolation_level(std::wstring_view text) {
  return text.find_first_of(L"013") == 0 ? text.substr(0, 1) : L"";
}

std::wstring_view first_given(std::wstring_view from_profile, std::wstring_view from_block) {
  return from_profile.empty() ? from_block : from_profile;
}

// Unlike the driver's other queries, this one is awaited as the host's statements are.
OptionalText Sys2_SelectUserName(TransactionBlock& block) {
  OptionalText name;
  WholeNameColumn column{1};
  Command command{block};
  if (!command.send_language(L"select USER_NAME()")) return name;

  command.await([&](CS_INT type) {
    if (type != CS_ROW_RESULT) return discard_unless_failed(type);
    if (!column.bind(command, converter_of(block))) return Take::fail_command;
    return command.fetch_rows([&](bool whole) {
      if (!whole) drop_message_if(block, is_cut_notice);
      name = column.wide();
      return true;
    });
  });
  return name;
}

}  // namespace

void Sys2_UseDatabase(TransactionBlock& block) { use_database(block, {}); }

void use_database(TransactionBlock& block, std::wstring_view chosen) {
  if (!block.Connect || block.Connect->SharedConnection) return;
  const SecureProfile profile{block};

  std::wstring statement;
  if (!chosen.empty()) {
    statement = use_statement(chosen, L" ", NameFrom::server);
  } else if (!profile.database.view().empty()) {
    statement = use_statement(profile.database.view());
  } else {
    statement = profile_use_statement(block);
  }
  if (!block.Connect->OpenServer && !statement.empty()) Sys2_NonSelEx(block, statement);

  const std::wstring_view level =
      first_given(isolation_level(profile.isolation_level.view()), isolation_level(text_of(block.LockText)));
  if (succeeded(block) && !level.empty())
    Sys2_NonSelEx(block, format_text(L"set transaction isolation level %s", {level}));
}

void Sys2_GetCurrentUserName(TransactionBlock& block) {
  if (block.Connect->SharedConnection || block.Connect->OpenServer) return;
  const std::wstring_view login = block.Connect->Login.view();
  const OptionalText user = equals_ignoring_case(login, L"sa") ? L"dbo" : Sys2_SelectUserName(block);
  // The login that stands in for a name that the server did not give is a secret of the secure profile's,
  // kept nowhere else.
  if (user) return put_field_text(block, block.UserName, cut(*user, longest_user_name), *user);
  put_field_text(block, block.UserName, cut(login, longest_user_name));
}

}  // namespace tav
