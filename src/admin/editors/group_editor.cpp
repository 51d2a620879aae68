// The editor that creates a group, and moves users into and out of one.
#include <algorithm>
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

constexpr const wchar_t* group_property = L"Group";
constexpr const wchar_t* database_property = L"Database";
constexpr const wchar_t* members_property = L"Members";

using Names = std::vector<std::wstring>;

bool contains(const Names& names, std::wstring_view name) {
  return std::ranges::find(names, name) != names.end();
}

class CZNTAV_GroupEditor : public CZNTAV_BaseEditor {
 public:
  explicit CZNTAV_GroupEditor(TransactionBlock& block)
      : CZNTAV_BaseEditor(block, {L"IDS_TAV_GROUPTITLE", group_property, L"IDS_GROUP"}) {}

 private:
  Definitions describe(bool existing, HostWord object) override {
    const auto* record = existing ? object.as<const TavGroupRecord>() : nullptr;
    if (existing && !record) return {};
    const std::wstring home = record ? std::wstring{field_text(record->Database)} : database_for_new(object);
    is_new_ = !existing;
    group_.reset();
    if (record) group_ = field_text(record->GroupName);

    Names users;
    members_.clear();
    for (const DatabaseUser& user : Tav7_ListUsers(block_, home)) {
      users.push_back(user.UserName);
      if (user.GroupName == group_ && can_be_choice(user.UserName)) members_.push_back(user.UserName);
    }
    return {
        {group_property, L"IDS_GROUP", name_style(existing), group_},
        {database_property, L"IDS_DATABASENAME", PropertyStyle::read_only, home},
        {members_property, L"IDS_MEMBERS", PropertyStyle::multiple_choice, join_choices(members_), users}};
  }

  void* save() override {
    const auto group = required(group_property, L"IDS_GROUPNAME_REQUIRED");
    if (!group) return nullptr;
    const auto database = required(database_property, L"IDS_DATABASE_REQUIRED");
    if (!database) return nullptr;
    const Names selected = split_choices(text(members_property).value_or(Secret{}).view());

    DatabaseVisit visit{block_, nothing_saved};
    if (!visit.Tav7_UseDatabase(database->view())) return nullptr;
    const bool changed = checked(create_if_new(group->view()) && move_members(group->view(), selected));
    come_back(visit, database->view());
    if (!changed) return nullptr;

    TavGroupRecord* saved = pool_new<TavGroupRecord>(block_.Pool).release();
    *saved = group_record(group->view(), database->view());
    return saved;
  }

  // An earlier save may have created it. The name stays editable after that, and another is another group.
  bool create_if_new(std::wstring_view group) {
    if (!is_new_ || group_ == group) return true;
    if (!add_group(block_, group)) return false;
    group_ = group;
    members_.clear();
    return true;
  }

  // Tries every move, and keeps the first failure.
  bool move_members(std::wstring_view group, const Names& selected) {
    for (const std::wstring& user : selected) {
      if (!contains(members_, user) && move(user, group)) members_.push_back(user);
    }
    for (const std::wstring& user : Names{members_}) {
      if (!contains(selected, user) && move(user, public_group)) std::erase(members_, user);
    }
    return succeeded(block_);
  }

  bool move(std::wstring_view user, std::wstring_view group) {
    const KeepFirstFailure of_moves{block_};
    return change_group(block_, group, user);
  }

  bool is_new_ = true;
  // The group and its members as they are on the server.
  std::optional<std::wstring> group_;
  Names members_;
};

}  // namespace

IZN_DBNoUIObjectEditor* new_group_editor(TransactionBlock& block) {
  return new (std::nothrow) CZNTAV_GroupEditor{block};
}

}  // namespace tav
