/*
 * Tests the editors for users, groups and logins by calling them through their slots, as the host
 * does. A test creates an editor, has it described into `collection`, changes the values there and
 * calls Save. The outcome is read in three places: the statements that the server received, the
 * boxes that were shown, and the code and text in the block. Editor and collection outlast a Save,
 * so a later one starts from the values and the outcome of the one before. The last suite checks
 * that a connection in no state to take statements gets none.
 */
#include <unknwn.h>

#include "command/connect_info.h"
#include "host/account_records.h"
#include "standins/host/properties.h"
#include "tests/admin/dialog_user.h"
#include "tests/support/fixture.h"
#include "tests/support/host_window.h"
#include "tests/support/password_watch.h"

namespace tav {
namespace {

using Editor = IZN_DBNoUIObjectEditor;
using Edits = std::vector<std::pair<std::wstring, std::optional<std::wstring>>>;

// Statements are compared as exact text, so the blank after the database name belongs to them. The
// session's own database is shop; stock is the one that the records name.
const std::string use_stock = "use stock ", use_shop = "use shop ";
const std::string user_query = "exec sp_helpuser", group_query = "exec sp_helpgroup";
const std::string login_query = "select name from master.dbo.syslogins";

const std::wstring editable = L"EditText", read_only = L"EditText\tReadOnly=true",
                   masked = L"EditText\tPassword=true", single_choice = L"SingleChoice\tSort=true",
                   multiple_choice = L"MultiChoice";

// A property as the host has it. `content` is "=value" if it has one, and " of 2:a|b" if choices were set.
std::wstring shown(const std::wstring& name, const std::wstring& style, const std::wstring& label,
                   const std::wstring& content = L"") {
  // A prefix is enough to choose the kind, since the read-only and masked styles begin with
  // EditText too: they give 1, the choice styles 3. A group list with public chosen ends in
  // "Label=Group:=public of 3:admins|public|sales", the form in which properties() writes what it
  // finds.
  return name + (style.starts_with(editable) ? L" 1 " : L" 3 ") +
         L"DataType=String\tGroup=Properties\tOrder=0\tStyle=" + style + L"\tLabel=" + label + L":" + content;
}

class Editors : public Connected {
 protected:
  void SetUp() override {
    Connected::SetUp();
    server.on(group_query).returns({{"admins"}, {"public"}, {"sales"}});
    server.on(login_query).returns({{"sa"}, {"robert"}});
    // Three of the rows test how names are told apart and written: SALES differs from sales in
    // case only, so bob is no member of sales; bob|cy contains the character that separates
    // choices, so it is not offered; and d'arcy needs its quote doubled in a statement.
    server.on(user_query)
        .returns({{"ann", 1, "sales", "a"},
                  {"bob", 2, "SALES", "b"},
                  {"bob|cy", 3, "sales", "c"},
                  {"d'arcy", 4, "sales", "d"},
                  {"eve", 5, "public", "e"}});
  }

  void create(EditorKind kind) {
    // Replaces the editor of an earlier call, so a test can go through several kinds in a loop.
    editor.reset(request(DBI_CREATE_EDITOR, {.arg2 = static_cast<int32_t>(kind)}).result.as<Editor>());
  }

  HRESULT describe(BOOL existing, HostWord object) {
    // For an existing object, `object` is the host's record, or the name of a login. For a new
    // user or group it is the name of the database, and a new user without one goes to master.
    const ZnObjectDescriptor descriptor{{}, object};
    return editor->slots->GetProperties(editor.get(), existing, &descriptor, &collection);
  }

  void open(EditorKind kind, BOOL existing, HostWord object) {
    create(kind);
    // Drops what earlier steps sent, so that statements() then holds just what the description
    // sent.
    server.forget();
    ASSERT_EQ(describe(existing, object), S_OK);
  }

  std::vector<std::wstring> properties() const {
    std::vector<std::wstring> lines;
    for (const auto& property : collection.properties) {
      std::wstring& line = lines.emplace_back(property->name);
      line += L" " + std::to_wstring(static_cast<int32_t>(property->kind)) + L" " + property->descriptor;
      if (property->value) line += L"=" + *property->value;
      // No count and a count of zero are different: the first adds nothing to the line, the second
      // gives " of 0:null" if the choices are null.
      if (property->choice_count)
        line +=
            L" of " + std::to_wstring(*property->choice_count) + L":" + property->choices.value_or(L"null");
    }
    return lines;
  }

  // The values go straight into the collection, and the editor is told by SetModified. An empty
  // list of edits therefore still marks it modified, which save() needs in order to see Save clear
  // the flag. An empty optional takes a value away, which is not the same as an empty text.
  void edit(const Edits& edits) {
    for (const auto& [name, value] : edits) {
      const auto found = std::ranges::find(collection.properties, name, &Property::name);
      ASSERT_NE(found, collection.properties.end());
      (*found)->value = value;
    }
    editor->slots->SetModified(editor.get(), 0);
  }

  // Gives what was saved. The answer and the modified flag have to agree with it.
  template <class Saved = void>
  Saved* save(const Edits& edits = {}) {
    edit(edits);
    // Old statements and boxes are dropped, so a test sees those of this Save alone.
    server.forget();
    windows.boxes.clear();
    // Starts as a pointer that is not null, so a Save that fails without clearing it is caught:
    // the answer would be E_FAIL where S_OK is expected.
    void* saved = this;
    const HRESULT answer = editor->slots->Save(editor.get(), &saved);
    EXPECT_EQ(answer, saved ? S_OK : E_FAIL);
    EXPECT_EQ(modified(), !saved);
    transaction.keep(saved);
    return static_cast<Saved*>(saved);
  }

  bool modified() const {
    // Any value but zero reads as modified, so a flag left unwritten does not pass for unmodified.
    BOOL flag = -1;
    EXPECT_EQ(editor->slots->GetModified(editor.get(), &flag), S_OK);
    return flag;
  }

  std::wstring title() const {
    ZnHostString* made = nullptr;
    EXPECT_EQ(editor->slots->GetTitle(editor.get(), &made), S_OK);
    // Takes over the reference that GetTitle gave, and holds it until the text is copied into the
    // result.
    const Reference<ZnHostString> string{made};
    const wchar_t* text = L"";
    if (string) string->slots->GetText(string.get(), &text);
    return text;
  }

  // A failure shown in a box must not be reported a second time: the block has to stay at ok with
  // no text.
  void expect_failure_shown(const std::wstring& text, const std::wstring& caption) {
    EXPECT_THAT(windows.boxes, ElementsAre(ShownBox{text, caption, MB_ICONHAND}));
    EXPECT_EQ(block.ReturnCode, rc::ok);
    EXPECT_STREQ(block.MessageText, L"");
  }

  TavUserRecord ann{L"ann", L"sales", L"a", L"stock"};
  TavGroupRecord sales{L"sales", L"stock"};
  ZnPropertyCollection collection;
  // Declared after the collection, so that it is destroyed before the properties it was described
  // into.
  Reference<Editor> editor;
};

TEST_F(Editors, AreNotMadeForAnotherKindOrWithoutMemory) {
  for (const int kind : {12, 16}) EXPECT_THAT(request(DBI_CREATE_EDITOR, {.arg2 = kind}), Answered(0));
  fail_allocation(global_allocator());
  EXPECT_THAT(request(DBI_CREATE_EDITOR, {.arg2 = 13}), Answered(0));
}

TEST_F(Editors, CountTheirReferences) {
  create(EditorKind::group);
  Editor* self = editor.get();
  void* object = nullptr;
  for (const IID& id : {__uuidof(IUnknown), editor_interface_id}) {
    // Each success adds a reference: one from create() and two from here make three, so AddRef
    // gives 4 and the releases count back to 1, the one that `editor` still holds.
    EXPECT_EQ(self->slots->QueryInterface(self, &id, &object), S_OK);
    EXPECT_EQ(object, self);
  }
  // `object` still points to the editor here, so the null that is checked next must have been
  // written by the refusal.
  EXPECT_EQ(self->slots->QueryInterface(self, &__uuidof(IClassFactory), &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(self->slots->AddRef(self), 4u);
  for (const ULONG left : {3u, 2u, 1u}) EXPECT_EQ(self->slots->Release(self), left);
}

// A host that holds the object as a C++ class ends it through the slot after the last one.
TEST_F(Editors, EndThroughTheSlotOfTheirDestructor) {
  for (const EditorKind kind : {EditorKind::user, EditorKind::group, EditorKind::login}) {
    create(kind);
    ASSERT_EQ(describe(FALSE, 0), S_OK);
    // Gives up the reference, because Destroy ends the object and a Release by `editor` afterwards
    // would reach freed memory.
    Editor* self = editor.release();
    ASSERT_NE(self->slots->Destroy, nullptr);
    self->slots->Destroy(self);
  }
}

TEST_F(Editors, RefuseMissingArguments) {
  for (const EditorKind kind : {EditorKind::user, EditorKind::group}) {
    create(kind);
    Editor* self = editor.get();
    // The last call, describe(TRUE, 0), passes both pointers but names no object, which an
    // existing one needs.
    EXPECT_THAT((std::array{self->slots->GetTitle(self, nullptr), self->slots->GetModified(self, nullptr),
                            self->slots->Save(self, nullptr),
                            self->slots->GetProperties(self, FALSE, nullptr, nullptr), describe(TRUE, 0)}),
                Each(E_INVALIDARG));
    // No description has succeeded by now, so Save has no values to work with and must not reach
    // the server.
    EXPECT_EQ(save(), nullptr);
    EXPECT_THAT(server.statements(), IsEmpty());
  }
}

TEST_F(Editors, AreTitledByTheCurrentNameAndUnmodifiedWhenDescribed) {
  const std::tuple<EditorKind, std::wstring> cases[] = {
      {EditorKind::user, L"User"}, {EditorKind::group, L"Group"}, {EditorKind::login, L"Login"}};
  for (const auto& [kind, name] : cases) {
    create(kind);
    EXPECT_EQ(title(), name + L" - ");
    EXPECT_FALSE(modified());
    // Modified before it is described, so that the description has a flag to clear.
    edit({});
    EXPECT_TRUE(modified());
    ASSERT_EQ(describe(FALSE, 0), S_OK);
    EXPECT_FALSE(modified());
    edit({{name, std::wstring(300, L'%')}});
    // The title is cut to 199 characters: for a user, the 7 of "User - " and 192 percent signs.
    // The percent signs also show that the name is not taken for a format.
    EXPECT_EQ(title(), (name + L" - " + std::wstring(300, L'%')).substr(0, 199));
  }
}

// Where a row takes away two texts, the message has to name the first: a user is checked for name,
// group, database and login, in that order. open() fills in the rest from the record, so a row
// lists just what differs.
TEST_F(Editors, SendNothingWhileATextIsMissing) {
  const std::nullopt_t none = std::nullopt;
  // In the rows for a login, an empty text counts as given and only an absent one as missing. An
  // empty OldPassword thus leads on to the check of the other two. The last row differs in case
  // alone, and that is a mismatch.
  const struct {
    EditorKind kind;
    Edits edits;
    const wchar_t *message_key, *caption;
  } cases[] = {
      {EditorKind::user, {{L"User", none}, {L"Group", none}}, L"IDS_USERNAME_REQUIRED", L"User"},
      {EditorKind::user, {{L"Group", none}, {L"Database", none}}, L"IDS_GROUPNAME_REQUIRED", L"User"},
      {EditorKind::user, {{L"Database", none}, {L"Logins", none}}, L"IDS_DATABASE_REQUIRED", L"User"},
      {EditorKind::user, {{L"Logins", none}}, L"IDS_LOGIN_REQUIRED", L"User"},
      {EditorKind::group, {{L"Group", none}, {L"Database", none}}, L"IDS_GROUPNAME_REQUIRED", L"Group"},
      {EditorKind::group, {{L"Database", none}}, L"IDS_DATABASE_REQUIRED", L"Group"},
      {EditorKind::login, {{L"Login", none}}, L"IDS_LOGIN_REQUIRED", L"User"},
      {EditorKind::login, {}, L"IDS_INVALID_PASSWORD", L"User"},
      {EditorKind::login, {{L"OldPassword", L""}, {L"Confirm", L"a"}}, L"IDS_INVALID_PASSWORD", L"Login"},
      {EditorKind::login, {{L"OldPassword", L""}, {L"Password", L"a"}}, L"IDS_INVALID_PASSWORD", L"Login"},
      {EditorKind::login,
       {{L"OldPassword", L""}, {L"Password", L"a"}, {L"Confirm", L"A"}},
       L"IDS_TAV_PASS_MATCH",
       L"Login"},
  };
  const std::map<EditorKind, HostWord> objects{
      {EditorKind::user, &ann}, {EditorKind::group, &sales}, {EditorKind::login, L"robert"}};
  for (const auto& [kind, edits, message_key, caption] : cases) {
    SCOPED_TRACE(testing::PrintToString(edits));
    open(kind, TRUE, objects.at(kind));
    EXPECT_EQ(save(edits), nullptr);
    EXPECT_THAT(windows.boxes,
                ElementsAre(ShownBox{resource_text(message_key), caption, MB_ICONEXCLAMATION}));
    EXPECT_THAT(server.statements(), IsEmpty());
  }
}

TEST_F(Editors, LeaveAFailedChangeOfDatabaseInTheBlock) {
  for (const auto& [kind, object] :
       {std::pair{EditorKind::user, HostWord{&ann}}, {EditorKind::group, &sales}}) {
    open(kind, TRUE, object);
    // Without the database nothing may follow: neither the change nor a way back, since the
    // session never left. This failure goes to the block and not into a box.
    server.on(use_stock).fails(10351, "no access").once();
    EXPECT_EQ(save(), nullptr);
    EXPECT_THAT(server.statements(), ElementsAre(use_stock));
    EXPECT_THAT(windows.boxes, IsEmpty());
    EXPECT_EQ(block.ReturnCode, 10351);
    EXPECT_NE(save(), nullptr) << "the earlier failure is not this one's";
  }
}

// All that the failed send left was a warning, which the host is not told of: the block says why.
TEST_F(Editors, FailWithNothingSavedWhereTheUseWasNeverSent) {
  for (const auto& [kind, object] :
       {std::pair{EditorKind::user, HostWord{&ann}}, {EditorKind::group, &sales}}) {
    open(kind, TRUE, object);
    leave_warning_queued(4023);
    // The send fails with no message of its own, so the editor has to word the text itself, with
    // the name of the database in it.
    client.fail({.call = "ct_send", .message = false});
    EXPECT_EQ(save(), nullptr);
    EXPECT_THAT(server.statements(), IsEmpty());
    EXPECT_THAT(windows.boxes, IsEmpty());
    EXPECT_EQ(block.ReturnCode, rc::failure);
    EXPECT_STREQ(block.MessageText, L"The database stock could not be entered, so nothing was saved.");
  }
}

// The change stands, but the host's next statements run in the user's database: the user is told so.
TEST_F(Editors, SayWhenTheSessionCannotGoBackToTheProfilesDatabase) {
  const std::wstring stays = L"no access\n\nThe session stays in the database stock.";
  // Members names ann and d'arcy, who are in sales already, so that the group too has a single
  // change to send, the one for eve.
  const struct {
    EditorKind kind;
    HostWord object;
    Edits edits;
    std::string change;
    const wchar_t* caption;
  } cases[] = {
      {EditorKind::user, &ann, {{L"Group", L"admins"}}, "sp_changegroup 'admins', 'ann'", L"User"},
      {EditorKind::group,
       &sales,
       {{L"Members", L"ann|d'arcy|eve"}},
       "sp_changegroup 'sales', 'eve'",
       L"Group"},
  };
  for (const auto& [kind, object, edits, change, caption] : cases) {
    open(kind, TRUE, object);
    server.on(change).fails(17333, "refused").once();
    server.on(use_shop).fails(10351, "no access").once();
    // The change and the way back both fail, and each is shown in a box of its own, in the order
    // they were sent.
    EXPECT_EQ(save(edits), nullptr);
    EXPECT_THAT(server.statements(), ElementsAre(use_stock, change, use_shop));
    EXPECT_THAT(windows.boxes, ElementsAre(ShownBox{L"refused", caption, MB_ICONHAND},
                                           ShownBox{stays, caption, MB_ICONHAND}));
    EXPECT_EQ(block.ReturnCode, rc::ok);
    EXPECT_STREQ(block.MessageText, L"");

    // The change was refused before, so it is sent again, and now it goes through. That makes the
    // Save a success, although the way back fails once more and is shown.
    server.on(use_shop).fails(10351, "no access").once();
    EXPECT_NE(save(), nullptr);
    EXPECT_THAT(server.statements(), ElementsAre(use_stock, change, use_shop));
    expect_failure_shown(stays, caption);
  }
}

TEST_F(Editors, FailToSaveAfterADisconnect) {
  open(EditorKind::user, TRUE, &ann);
  request(DBI_DISCONNECT);
  EXPECT_EQ(save(), nullptr);
  EXPECT_EQ(block.ReturnCode, rc::failure);
  open(EditorKind::login, FALSE, 0);
  // Both passwords are empty but given, so the checks pass and the lost connection is what fails
  // the Save.
  EXPECT_EQ(save({{L"Login", L"x"}, {L"Password", L""}, {L"Confirm", L""}}), nullptr);
}

TEST_F(Editors, KeepNoPropertyThatTheHostDidNotGet) {
  create(EditorKind::login);
  size_t after = 0;
  // Each round lets one more allocation through than the last, so the description breaks off a
  // step later each time until a round meets no failure. After a failure the collection must be
  // empty and the title without a name.
  for (;; ++after) {
    fail_allocation(global_allocator(), after);
    if (describe(FALSE, 0) == S_OK) break;
    EXPECT_THAT(properties(), IsEmpty());
    EXPECT_EQ(title(), L"Login - ");
  }
  reset_host();
  // Shows that at least one round failed, as the loop would otherwise have checked nothing.
  EXPECT_GT(after, 0u);
  EXPECT_THAT(properties(), SizeIs(3));
}

class UserEditor : public Editors {};

TEST_F(UserEditor, AddsANewUser) {
  // With no database given, the user belongs to master. The groups are read inside that database,
  // the logins after the return to shop, which works because their query names master itself.
  open(EditorKind::user, FALSE, 0);
  EXPECT_THAT(server.statements(), ElementsAre("use master ", group_query, use_shop, login_query));
  EXPECT_THAT(
      properties(),
      ElementsAre(shown(L"User", editable, L"User"), shown(L"Database", read_only, L"Database", L"=master"),
                  shown(L"Group", single_choice, L"Group", L"=public of 3:admins|public|sales"),
                  shown(L"Logins", single_choice, L"Aliased Login", L" of 2:sa|robert")));
  // The group public is left out of the statement, in capitals as well. So is a group of nothing
  // but blanks, which the loop checks while user and login keep their values from this Save.
  save({{L"User", L"bob"}, {L"Group", L"PUBLIC"}, {L"Logins", L"robert"}});
  EXPECT_THAT(server.statements(), ElementsAre("use master ", "sp_adduser 'robert', 'bob'", use_shop));
  for (const wchar_t* no_group : {L"", L"   ", L" \t"}) {
    save({{L"Group", no_group}});
    EXPECT_THAT(server.statements(), ElementsAre("use master ", "sp_adduser 'robert', 'bob'", use_shop));
  }

  open(EditorKind::user, FALSE, L"stock");
  const auto* saved = save<TavUserRecord>({{L"User", L"o'b"}, {L"Group", L"sales"}, {L"Logins", L"robert"}});
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, "sp_adduser 'robert', 'o''b', 'sales'", use_shop));
  // A new user has no record of the host's to fill, so Save makes one in the block's pool.
  ASSERT_TRUE(pool_owns(block.Pool, saved));
  EXPECT_THAT(
      (std::vector<std::wstring>{saved->UserName, saved->GroupName, saved->LoginName, saved->Database}),
      ElementsAre(L"o'b", L"sales", L"robert", L"stock"));
}

TEST_F(UserEditor, ChangesTheHostsRecordOnlyWithTheServer) {
  open(EditorKind::user, TRUE, &ann);
  EXPECT_THAT(properties(),
              ElementsAre(shown(L"User", read_only, L"User", L"=ann"),
                          shown(L"Database", read_only, L"Database", L"=stock"),
                          shown(L"Group", single_choice, L"Group", L"=sales of 3:admins|public|sales"),
                          shown(L"Logins", read_only, L"Aliased Login", L"=a")));
  const std::vector<std::string> statements{use_stock, "sp_changegroup 'admins', 'ann'", use_shop};

  // Save hands back the host's own record here, and gives it the new group only once the server
  // has accepted it. After the refusal the record still says sales, while the collection keeps
  // admins for the second try.
  server.on_prefix("sp_changegroup").fails(17333, "no such group").once();
  EXPECT_EQ(save({{L"Group", L"admins"}}), nullptr);
  EXPECT_EQ(server.statements(), statements);
  expect_failure_shown(L"no such group", L"User");
  EXPECT_STREQ(ann.GroupName, L"sales");

  EXPECT_EQ(save(), &ann);
  EXPECT_EQ(server.statements(), statements);
  EXPECT_STREQ(ann.GroupName, L"admins");
}

TEST_F(UserEditor, FallsBackOnPublicAndKeepsTheFailureOfAList) {
  server.on(group_query).fails(229, "denied");
  // No rows are set for the logins, so that list is empty without an error. The description still
  // answers S_OK, and the failure of the groups stays in the block although the logins were read
  // after it.
  server.on(login_query);
  const std::wstring only_public = shown(L"Group", single_choice, L"Group", L"=public of 0:null");
  open(EditorKind::user, FALSE, L"stock");
  EXPECT_THAT(properties(),
              ElementsAre(_, _, only_public, shown(L"Logins", single_choice, L"Aliased Login")));
  EXPECT_EQ(block.ReturnCode, 229);
  EXPECT_STREQ(block.MessageText, L"denied");

  // A record that names no group gets public as well.
  ann.GroupName[0] = L'\0';
  open(EditorKind::user, TRUE, &ann);
  EXPECT_THAT(properties(), Contains(only_public));
}

// Save puts the group into the host's record, which holds 128 characters, and a later Save names it from
// there.
TEST_F(UserEditor, OffersNoGroupThatTheRecordCannotHold) {
  // The first name is one character too long and is dropped; the second fits exactly and stays, so
  // the count is 2.
  server.on(group_query).returns({{std::string(129, 'g')}, {std::string(128, 'h')}, {"public"}});
  open(EditorKind::user, FALSE, L"stock");
  EXPECT_THAT(properties(), Contains(shown(L"Group", single_choice, L"Group",
                                           L"=public of 2:" + std::wstring(128, L'h') + L"|public")));
}

class GroupEditor : public Editors {};

TEST_F(GroupEditor, MovesOnlyTheUsersWhoseMembershipChanged) {
  open(EditorKind::group, TRUE, &sales);
  EXPECT_THAT(properties(), ElementsAre(shown(L"Group", read_only, L"Group", L"=sales"),
                                        shown(L"Database", read_only, L"Database", L"=stock"),
                                        shown(L"Members", multiple_choice, L"Members",
                                              L"=ann|d'arcy of 4:ann|bob|d'arcy|eve")));
  // Unchanged members cost no statement, only the way into the database and back.
  const auto* saved = save<TavGroupRecord>();
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, use_shop));
  ASSERT_TRUE(pool_owns(block.Pool, saved));
  EXPECT_STREQ(saved->GroupName, L"sales");
  EXPECT_STREQ(saved->Database, L"stock");

  // Empty parts between the separators count for nothing. ann stays and gets no statement, eve
  // comes in, and d'arcy is moved to public, which is how a user leaves a group. Those who join
  // are sent before those who leave.
  save({{L"Members", L"|eve||ann|"}});
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, "sp_changegroup 'sales', 'eve'",
                                               "sp_changegroup 'public', 'd''arcy'", use_shop));
  // No value means no members. The comparison is with what the last Save achieved, ann and eve,
  // not with the list first read.
  save({{L"Members", std::nullopt}});
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, "sp_changegroup 'public', 'ann'",
                                               "sp_changegroup 'public', 'eve'", use_shop));
}

TEST_F(GroupEditor, GoesOnFromWhatAFailedSaveAchieved) {
  open(EditorKind::group, FALSE, L"stock");
  EXPECT_THAT(properties(),
              ElementsAre(shown(L"Group", editable, L"Group"), _,
                          shown(L"Members", multiple_choice, L"Members", L" of 4:ann|bob|d'arcy|eve")));
  const std::string add = "sp_addgroup 'it'", ann_in = "sp_changegroup 'it', 'ann'",
                    bob_in = "sp_changegroup 'it', 'bob'", eve_in = "sp_changegroup 'it', 'eve'";

  // Without the group no member can be moved, so the Save stops after this statement and goes
  // back.
  server.on(add).fails(17240, "not added").once();
  EXPECT_EQ(save({{L"Group", L"it"}, {L"Members", L"ann|bob|eve"}}), nullptr);
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, add, use_shop));
  expect_failure_shown(L"not added", L"Group");

  // A user who cannot be moved does not hold up the rest: eve is still sent. Of the two errors
  // only the first is shown.
  server.on(ann_in).fails(17001, "first").once();
  server.on(bob_in).fails(17002, "second").once();
  EXPECT_EQ(save(), nullptr);
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, add, ann_in, bob_in, eve_in, use_shop));
  expect_failure_shown(L"first", L"Group");

  // The group exists and eve is in it by now, so only ann and bob are left to do.
  EXPECT_NE(save(), nullptr);
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, ann_in, bob_in, use_shop));

  // Another name means another group, which starts with no members. So bob and eve are not sent to
  // public, though the new list leaves them out.
  save({{L"Group", L"hr"}, {L"Members", L"ann"}});
  EXPECT_THAT(server.statements(),
              ElementsAre(use_stock, "sp_addgroup 'hr'", "sp_changegroup 'hr', 'ann'", use_shop));
}

TEST_F(GroupEditor, ForgetsEarlierMembersWhenTheUsersCannotBeRead) {
  open(EditorKind::group, TRUE, &sales);
  // Set after the first description, which has read ann and d'arcy as members. Had the editor kept
  // them, the Save below would find them gone from the property and move both to public.
  server.on(user_query).fails(229, "denied");
  ASSERT_EQ(describe(TRUE, &sales), S_OK);
  EXPECT_EQ(block.ReturnCode, 229);
  EXPECT_THAT(properties(), Contains(shown(L"Members", multiple_choice, L"Members")));
  save();
  EXPECT_THAT(server.statements(), ElementsAre(use_stock, use_shop));
}

class LoginEditor : public Editors {};

TEST_F(LoginEditor, AsksForTheCallersPasswordOnlyForAnExistingLogin) {
  const std::wstring password = shown(L"Password", masked, L"New Password"),
                     confirmation = shown(L"Confirm", masked, L"Confirm Password");
  // OldPassword takes the caller's own password, which sp_password is given and sp_addlogin is
  // not, so a new login shows three properties and an existing one four.
  open(EditorKind::login, FALSE, 0);
  EXPECT_THAT(properties(), ElementsAre(shown(L"Login", editable, L"Login"), password, confirmation));
  open(EditorKind::login, TRUE, L"robert");
  EXPECT_THAT(properties(), ElementsAre(shown(L"Login", read_only, L"Login", L"=robert"),
                                        shown(L"OldPassword", masked, L"System Security Officer Password"),
                                        password, confirmation));
}

TEST_F(LoginEditor, AddsTheLoginOrChangesItsPassword) {
  const struct {
    const wchar_t *callers, *password;  // no caller's password for a new login
    const char* statement;
  } cases[] = {{nullptr, L"it's", "sp_addlogin 'robert', 'it''s'"},
               {nullptr, L"", "sp_addlogin 'robert', ''"},
               {L"mine", L"", "sp_password 'mine', '', 'robert'"},
               {L"", L"new", "sp_password null, 'new', 'robert'"}};
  // An empty password of the caller is sent as null without quotes, an empty new one as ''. There
  // is no change of database around these statements.
  for (const auto& [callers, password, statement] : cases) {
    open(EditorKind::login, callers != nullptr, callers ? L"robert" : nullptr);
    edit(callers ? Edits{{L"OldPassword", callers}} : Edits{{L"Login", L"robert"}});
    const auto* saved = save<wchar_t>({{L"Password", password}, {L"Confirm", password}});
    EXPECT_THAT(server.statements(), ElementsAre(statement));
    ASSERT_TRUE(pool_owns(block.Pool, saved));
    EXPECT_STREQ(saved, L"robert");
  }
  // The editor is the one left from the last row, so this Save repeats sp_password with the values
  // it still holds.
  server.on_prefix("sp_password").fails(10316, "too short");
  EXPECT_EQ(save(), nullptr);
  expect_failure_shown(L"too short", L"Login");
}

TEST_F(LoginEditor, LeavesNoPasswordInTheTraceOrInFreedMemory) {
  // Tracing is switched on, so that there is a trace for the passwords to be missing from.
  connect(L"Release='15',errtrace=1");
  open(EditorKind::login, TRUE, L"robert");
  // Set up before the passwords are entered, so that the edit and the Save both fall under it.
  const PasswordWatch watch{"the caller's own", "a new password"};
  EXPECT_NE(save({{L"OldPassword", L"the caller's own"},
                  {L"Password", L"a new password"},
                  {L"Confirm", L"a new password"}}),
            nullptr);
}

// The editors and the administration's dialogs, which the host calls directly, start their statements under
// the entry's rules: on a connection that was given up, that is awaited, or whose rows are pending, they call
// nothing and show the entry's text.
class StatementsRefused : public Editors {
 protected:
  void SetUp() override {
    Editors::SetUp();
    block.AsyncAllowed = 1;
    // Replaces the connection of the base class by an asynchronous one, so that posted work and
    // typed keys get their turn while a select is held.
    connect(L"Release='15',Async=1,DBGetTime=20");
  }

  // What Maintain Logins, opened by its exported procedure, showed.
  std::vector<ShownBox> open_maintain_logins() {
    windows.boxes.clear();
    // The dialog opens even when its statement is refused, and then has to show an empty list.
    open_dialog(*this, IDD_MAINTAIN_LOGINS, "Tav5_LoginBoxProc",
                [](DialogUser dialog) { EXPECT_THAT(dialog.items(IDC_LOGINS), IsEmpty()); });
    return windows.boxes;
  }

  Outcome select_slowly() { return request(DBI_EXECUTE, {.sql = L"select slow", .arg1 = 1}); }

  HostWindow window;
};

TEST_F(StatementsRefused, OnAConnectionThatWasGivenUp) {
  const std::wstring given_up =
      L"The server did not acknowledge the cancel, and the connection was closed. Disconnect, and connect "
      L"again.";
  // Two ways lead to the same text: a poll that fails, and a Ctrl+C whose cancel the server does
  // not acknowledge. Each round connects anew, since the one before gave its connection up.
  for (const bool poll_fails : {false, true}) {
    SCOPED_TRACE(poll_fails ? "the poll failed" : "Ctrl+C");
    connect(L"Release='15',Async=1,DBGetTime=20");
    open(EditorKind::login, FALSE, 0);
    server.on("select slow").returns({{1}}).held().ignores_cancel();
    // Arranged before the select, which does not return until the connection is given up.
    poll_fails ? client.fail({.call = "ct_poll"}) : window.type(L'\x03');
    ASSERT_THAT(select_slowly(), Failed(rc::failure, given_up));
    // Cleared so that the refusal comes from the lost connection, not from an operation that the
    // block still calls pending.
    block.PendingState = Pending::none;
    client.forget();

    EXPECT_EQ(save({{L"Login", L"robert"}, {L"Password", L"x"}, {L"Confirm", L"x"}}), nullptr);
    expect_failure_shown(given_up, L"Login");
    EXPECT_THAT(open_maintain_logins(), ElementsAre(error_box(given_up)));
    EXPECT_THAT(client.calls(), IsEmpty());
  }
}

TEST_F(StatementsRefused, WhileTheConnectionIsAwaited) {
  const std::wstring response_pending = resource_text(L"TAV_RESPONSE_PENDING");
  create(EditorKind::user);
  server.on("select slow").returns({{1}}).held();
  // Runs while select_slowly() below is waiting. It has to end with the release, or the held
  // select would have nothing to finish it.
  window.post([&] {
    client.forget();
    EXPECT_THAT(open_maintain_logins(), ElementsAre(error_box(response_pending)));
    // A description that may not read its lists still answers S_OK; the reason is left in the
    // block.
    EXPECT_EQ(describe(FALSE, 0), S_OK);
    EXPECT_EQ(block.ReturnCode, rc::failure);
    EXPECT_EQ(block.MessageText, response_pending);
    EXPECT_THAT(client.calls(), IsEmpty());
    server.release();
  });
  // The refusals wrote to the same block, yet the awaited request must end with no text of theirs
  // and with its rows ready.
  EXPECT_THAT(select_slowly(), AllOf(Succeeded(), Field(&Outcome::text, L"")));
  EXPECT_EQ(block.Connect->ResultType, CS_ROW_RESULT);
}

TEST_F(StatementsRefused, WhileTheHostsRowsArePending) {
  server.on("select a from t").returns({{1}, {2}});
  ASSERT_THAT(request(DBI_EXECUTE_IMMEDIATE, {.sql = L"select a from t"}), Succeeded());
  block.PendingState = Pending::rows;
  client.forget();
  EXPECT_THAT(open_maintain_logins(), ElementsAre(error_box(resource_text(L"TAV_ROWS_PENDING"))));
  EXPECT_THAT(client.calls(), IsEmpty());
  // The rows can still be cancelled, so the refusal has not disturbed them.
  EXPECT_THAT(request(DBI_CANCEL), Succeeded());
}

}  // namespace
}  // namespace tav
