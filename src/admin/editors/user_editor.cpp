// The editor that adds a user to a database, or moves one to another group.
#include <new>

#include "admin/account_lists.h"
#include "admin/actions.h"
#include "admin/editors/editor.h"
#include "admin/editors/editors.h"
#include "host/outcome.h"
#include "host/pool.h"
#include "host/text.h"

namespace tav {
namespace {

constexpr const wchar_t* user_property = L"User";
constexpr const wchar_t* database_property = L"Database";
constexpr const wchar_t* group_property = L"Group";
constexpr const wchar_t* login_property = L"Logins";

class CZNTAV_UserEditor : public CZNTAV_BaseEditor {
 public:
  explicit CZNTAV_UserEditor(TransactionBlock& block)
      : CZNTAV_BaseEditor(block, {L"IDS_TAV_USERTITLE", user_property, L"IDS_USER"}) {}

 private:
  Definitions describe(bool existing, HostWord object) override {
    record_ = existing ? object.as<TavUserRecord>() : nullptr;
    if (existing && !record_) return {};
    const std::wstring home =
        record_ ? std::wstring{field_text(record_->Database)} : database_for_new(object);

    PropertyDefinition user{user_property, L"IDS_USER", name_style(existing)};
    PropertyDefinition database{database_property, L"IDS_DATABASENAME", PropertyStyle::read_only};
    PropertyDefinition group{group_property, L"IDS_GROUP", PropertyStyle::single_choice,
                             std::wstring{public_group}, Tav7_ListGroups(block_, home)};
    PropertyDefinition login{login_property, L"IDS_ALIASEDLOGINS",
                             existing ? PropertyStyle::read_only : PropertyStyle::single_choice};
    if (!home.empty()) database.value = home;
    if (record_) {
      user.value = field_text(record_->UserName);
      if (record_->GroupName[0]) group.value = field_text(record_->GroupName);
      login.value = field_text(record_->LoginName);
    } else {
      const KeepFirstFailure of_groups{block_};
      login.choices = Tav7_ListLogins(block_);
    }
    return {user, database, group, login};
  }

  void* save() override {
    const auto name = required(user_property, L"IDS_USERNAME_REQUIRED");
    if (!name) return nullptr;
    const auto group = required(group_property, L"IDS_GROUPNAME_REQUIRED");
    if (!group) return nullptr;
    const auto database = required(database_property, L"IDS_DATABASE_REQUIRED");
    if (!database) return nullptr;
    const auto login = required(login_property, L"IDS_LOGIN_REQUIRED");
    if (!login) return nullptr;

    const DatabaseUser user{name->c_str(), group->c_str(), login->c_str()};
    DatabaseVisit visit{block_, nothing_saved};
    if (!visit.Tav7_UseDatabase(database->view())) return nullptr;
    const bool changed = checked(record_ ? change_group(block_, user.GroupName, user.UserName)
                                         : add_user(block_, user, user.GroupName));
    come_back(visit, database->view());
    if (!changed) return nullptr;

    TavUserRecord* saved = record_ ? record_ : pool_new<TavUserRecord>(block_.Pool).release();
    *saved = user_record(user, database->view());
    return saved;
  }

  TavUserRecord* record_ = nullptr;  // the host's; null for a new user
};

}  // namespace

IZN_DBNoUIObjectEditor* new_user_editor(TransactionBlock& block) {
  return new (std::nothrow) CZNTAV_UserEditor{block};
}

}  // namespace tav
