// The test is the host's profile editor: it opens the real pages and calls ProfileControlInfo for their rows.
#include <cwctype>
#include <map>
#include <set>
#include <span>

#include "admin/dialog.h"
#include "host/profile_records.h"
#include "host/text.h"
#include "tests/admin/dialog_template.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

using enum ProfileRequest;

enum Page { connection, regional, system_page, transaction_page, syntax, network, security, directory };

// What a row's callback answered, and the value that it left.
using Stored = std::pair<int32_t, std::optional<std::wstring>>;
const Stored no_value{0, std::nullopt};
Stored value(std::wstring text) { return {1, std::move(text)}; }

class ProfileEditor : public testing::Test {
 protected:
  ProfileEditor() { profile.Pool = memory.block.Pool; }

  void TearDown() override {
    close();
    DestroyWindow(frame);
    EXPECT_EQ(usage(profile.Pool).blocks, 0u);
  }

  int32_t call(ProfileRequest request, int32_t index) {
    block.Index = index;
    return control_info(request, &block);
  }

  void open(int page_index) {
    close();
    ASSERT_EQ(call(describe_page, page_index), page_index);
    rows = {block.Rows, static_cast<size_t>(block.RowCount)};
    block.PageWindow =
        CreateDialogParamW(driver.module(), MAKEINTRESOURCEW(block.OutId), frame, page_procedure, 0);
    ASSERT_TRUE(block.PageWindow);
    SetWindowLongPtrW(block.PageWindow, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    for (int32_t i = 0; i < block.RowCount; ++i) call(prepare, i);
  }

  void close() {
    for (ProfileControlRow& each : std::exchange(rows, {}))
      ZnShrPoolFree(profile.Pool, std::exchange(each.Value, nullptr));
    DestroyWindow(std::exchange(block.PageWindow, nullptr));
  }

  int32_t index_of(int id) const {
    return std::ranges::find(rows, id, &ProfileControlRow::ControlId) - rows.begin();
  }
  ProfileControlRow& row(int id) const { return rows[index_of(id)]; }
  Control control(int id) const { return Dialog{block.PageWindow}.control(id); }
  void choose(int id, const wchar_t* text) const { Dialog{block.PageWindow}.combo(id).select(text); }

  int32_t show_value(int id, const wchar_t* text) {
    ZnShrPoolFree(profile.Pool, std::exchange(row(id).Value, text ? memory.copy(text) : nullptr));
    return call(show, index_of(id));
  }

  Stored stored(int id) {
    const int32_t answer = call(store, index_of(id));
    return {answer, row(id).Value ? std::optional<std::wstring>{row(id).Value} : std::nullopt};
  }

  static INT_PTR CALLBACK page_procedure(HWND page, UINT message, WPARAM wparam, LPARAM) {
    auto* editor = reinterpret_cast<ProfileEditor*>(GetWindowLongPtrW(page, DWLP_USER));
    if (editor && message == WM_COMMAND && editor->on_command)
      editor->on_command(LOWORD(wparam), HIWORD(wparam));
    return FALSE;
  }

  Driver driver;
  ProfileCallback control_info =
      find_export<std::remove_pointer_t<ProfileCallback>>(driver.module(), "ProfileControlInfo");
  Transaction memory{nullptr};
  ZnProfile profile{};
  ZnProfile* context = &profile;
  ProfileControlInfoBlock block{0, 0, 0, nullptr, &context, 0, 0, nullptr};
  std::span<ProfileControlRow> rows;
  std::function<void(int id, int code)> on_command;
  HWND frame = CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 600, 600, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(ProfileEditor, DescribesPagesWhoseRowsAreTheirControls) {
  const struct {
    int32_t id, row_count, first_control;
    const wchar_t* title;
  } pages[] = {
      {7030, 12, 7050, L"Connection"}, {7032, 4, 7100, L"Regional Settings"},
      {7033, 9, 7300, L"System"},      {7034, 8, 7200, L"Transaction"},
      {7035, 6, 7250, L"Syntax"},      {7036, 7, 7150, L"Network"},
      {7037, 14, 7350, L"Security"},   {7038, 8, 7400, L"Directory Services"},
  };
  for (int index = 0; const auto& page : pages) {
    SCOPED_TRACE(page.id);
    open(index++);
    EXPECT_EQ(std::tie(block.OutId, block.RowCount, block.FirstControlId, block.PageCode),
              std::tuple(page.id, page.row_count, page.first_control, 555));
    EXPECT_EQ(Control{block.PageWindow}.text(), page.title);

    std::set<int> tab_stops;
    std::set<wint_t> mnemonics;
    for (HWND child = GetWindow(block.PageWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) tab_stops.insert(GetDlgCtrlID(child));
      const std::wstring text = Control{child}.text();
      if (const size_t mark = text.find(L'&'); mark != text.npos)
        mnemonics.insert(std::towlower(text[mark + 1]));
    }
    EXPECT_EQ(tab_stops.size(), rows.size());
    EXPECT_EQ(mnemonics.size(), rows.size());

    for (int32_t id = page.first_control; const ProfileControlRow& each : rows) {
      EXPECT_EQ(std::tie(each.PageId, each.ControlId), std::tie(page.id, id));
      EXPECT_TRUE(tab_stops.contains(id)) << id;
      EXPECT_EQ(control(id).send(EM_GETPASSWORDCHAR) != 0, id == 7053 || id == 7403) << id;
      ++id;
    }
  }
}

// The host stores and reads a profile by these rows alone, so each keyword, value kind and default is fixed.
TEST_F(ProfileEditor, GivesEachRowItsKeywordKindDefaultAndCallback) {
  const struct {
    int32_t id;
    const wchar_t* keyword;
    int32_t kind;
    const wchar_t* by_default;
    const char* callback;
  } expected[] = {
      {7050, L"Profile", 0, L"", nullptr},
      {7051, L"ServerName", 1, L"", nullptr},
      {7052, L"LogId", 1, L"", nullptr},
      {7053, L"LogPass", 1, L"", nullptr},
      {7054, L"Database", 1, L"", nullptr},
      {7055, L"Release", 11, L"", "release"},
      {7056, L"Lock", 1, L"1", "lock"},
      {7057, L"AutoCommit", 5, L"False", nullptr},
      {7058, L"CommitOnDisconnect", 14, L"Yes", nullptr},
      {7059, L"Prompt", 3, L"0", nullptr},
      {7060, L"DBMS", 6, L"", nullptr},
      {7061, L"PWDialog", 13, L"0", nullptr},
      {7100, L"Language", 11, L"", nullptr},
      {7101, L"CharSet", 11, L"", nullptr},
      {7102, L"Locale", 11, L"", nullptr},
      {7103, L"UTF8", 13, L"0", nullptr},
      {7300, L"Log", 13, L"1", nullptr},
      {7301, L"SystemProcs", 13, L"1", nullptr},
      {7302, L"ZNCatalogOwner", 11, L"dbo", nullptr},
      {7303, L"TableCriteria", 11, L"", "criteria"},
      {7304, L"TableCriteria", 8, L"", "criteria"},
      {7305, L"TableCriteria", 10, L"", "criteria"},
      {7306, L"TableCriteria", 10, L"", "criteria"},
      {7307, L"TableCriteria", 10, L"", "criteria"},
      {7308, L"ShowTempTables", 13, L"1", nullptr},
      {7200, L"Async", 13, L"0", nullptr},
      {7201, L"DBGetTime", 12, L"0", nullptr},
      {7202, L"StaticBind", 19, L"1", nullptr},
      {7203, L"UnicharBind", 19, L"0", nullptr},
      {7204, L"DisableBind", 19, L"1", nullptr},
      {7205, L"CursorUpdate", 13, L"0", "cursor update"},
      {7206, L"Block", 12, L"", nullptr},
      {7207, L"CursorType", 11, L"Cursor Non Scrollable", "cursor type"},
      {7250, L"DelimitIdentifier", 14, L"No", nullptr},
      {7251, L"DateTimeAllowed", 14, L"No", nullptr},
      {7252, L"FormatArgsAsExp", 14, L"No", nullptr},
      {7253, L"TrimSpaces", 22, L"1", nullptr},
      {7254, L"DBTextLimit", 11, L"4000", nullptr},
      {7255, L"OJSyntax", 11, L"ANSI", "join syntax"},
      {7150, L"AppName", 11, L"", "application name"},
      {7151, L"Host", 11, L"", nullptr},
      {7152, L"PacketSize", 12, L"512", nullptr},
      {7153, L"MaxConnect", 12, L"25", nullptr},
      {7154, L"KeepAlive", 13, L"1", nullptr},
      {7155, L"PWEncrypt", 14, L"Yes", nullptr},
      {7156, L"SvrFailover", 14, L"No", nullptr},
      {7350, L"Sec_Mechanism", 11, L"", nullptr},
      {7351, L"Sec_Server_Principal", 11, L"", nullptr},
      {7352, L"Sec_Sess_Timeout", 12, L"no_limit", "time limit"},
      {7353, L"Sec_Cred_Timeout", 12, L"no_limit", "time limit"},
      {7354, L"Sec_Mutual_Auth", 13, L"0", nullptr},
      {7355, L"Sec_Network_Auth", 13, L"0", nullptr},
      {7356, L"Sec_Delegation", 13, L"0", nullptr},
      {7357, L"Sec_Channel_Bind", 13, L"0", nullptr},
      {7358, L"Sec_Keytab_File", 11, L"", nullptr},
      {7359, L"Sec_Confidential", 13, L"0", nullptr},
      {7360, L"Sec_Data_Integrity", 13, L"0", nullptr},
      {7361, L"Sec_Data_Origin", 13, L"0", nullptr},
      {7362, L"Sec_Replay_Detection", 13, L"0", nullptr},
      {7363, L"Sec_Seq_Detection", 13, L"0", nullptr},
      {7400, L"DS_Provider", 11, L"", nullptr},
      {7401, L"DS_DITBase", 11, L"", nullptr},
      {7402, L"DS_Principal", 11, L"", nullptr},
      {7403, L"DS_Password", 11, L"", nullptr},
      {7404, L"DS_TimeLimit", 12, L"no_limit", "time limit"},
      {7405, L"DS_Failover", 13, L"1", nullptr},
      {7406, L"DS_Copy", 13, L"1", nullptr},
      {7407, L"DS_Alias", 13, L"1", nullptr},
  };

  std::map<std::string, ProfileCallback> callbacks;
  std::set<ProfileCallback> distinct;
  const auto* next = std::begin(expected);
  for (int page = connection; page <= directory; ++page) {
    open(page);
    for (int32_t index = 0; const ProfileControlRow& each : rows) {
      ASSERT_NE(next, std::end(expected));
      const auto& row = *next++;
      SCOPED_TRACE(row.id);
      EXPECT_EQ(each.ControlId, row.id);
      EXPECT_STREQ(each.Keyword, row.keyword);
      EXPECT_EQ(each.ValueKind, ProfileValueKind{row.kind});
      EXPECT_STREQ(each.Default, row.by_default);
      EXPECT_EQ(each.Changed, 0);
      ASSERT_EQ(each.Callback != nullptr, row.callback != nullptr);
      block.Index = index++;
      if (!row.callback) continue;

      // One callback for each kind of control, which answers nothing to what it does not serve.
      const auto [known, added] = callbacks.try_emplace(row.callback, each.Callback);
      EXPECT_EQ(known->second, each.Callback);
      if (added) {
        EXPECT_TRUE(distinct.insert(each.Callback).second);
      }
      EXPECT_EQ(each.Callback(describe_page, &block),
                row.callback == std::string{"application name"} ? 1 : 0);
    }
  }
  EXPECT_EQ(next, std::end(expected));
  EXPECT_EQ(distinct.size(), 8u);

  // Request 5 finds every keyword, in any case, on the first row that has it.
  for (const auto* first = std::begin(expected); first != std::end(expected); ++first) {
    if (first != std::begin(expected) && std::wstring_view{first[-1].keyword} == first->keyword) continue;
    ProfileControlRow host_row{0, 0, {}, ProfileValueKind{-1}};
    copy_text(host_row.Keyword, first->keyword);
    CharUpperW(host_row.Keyword);
    block.Rows = &host_row;
    EXPECT_EQ(call(place_keyword, 0), -1) << first->id;
    EXPECT_EQ(std::tie(host_row.ControlId, host_row.ValueKind),
              std::tuple(first->id, ProfileValueKind{first->kind}));
    EXPECT_EQ(host_row.Callback != nullptr, first->callback != nullptr) << first->id;
  }
}

// The texts as the pages show them, without the marks of their mnemonics.
std::wstring without_mnemonic(std::wstring text) {
  std::erase(text, L'&');
  return text;
}

TEST_F(ProfileEditor, PagesHaveTheirTextsStylesAndSizes) {
  const std::map<int, std::wstring> check_boxes{
      {7057, L"AutoCommit Mode"},
      {7058, L"Commit on Disconnect"},
      {7059, L"Prompt for Database Information"},
      {7060, L"Generate Trace"},
      {7061, L"Display Runtime Dialog When Password Expires"},
      {7103, L"UTF8 Character Set Installed Or\nUnicode Conversions Enabled in Server"},
      {7300, L"Log Text and Image Updates"},
      {7301, L"Display System Stored Procedures"},
      {7305, L"Include Tables"},
      {7306, L"Include Views"},
      {7307, L"Include System Tables"},
      {7308, L"Include Temp Tables"},
      {7200, L"Asynchronous"},
      {7202, L"Static Bind"},
      {7203, L"Bind String parameters as Unichar Type"},
      {7204, L"Disable Bind"},
      {7205, L"Cursors Declared Updatable"},
      {7250, L"Enclose Table and Column Names in Quotes"},
      {7251, L"DateTime Datatype Allowed"},
      {7252, L"Format Arguments in Scientific Notation"},
      {7253, L"Trim Trailing Spaces in CHAR Data"},
      {7154, L"Keep Connection Alive"},
      {7155, L"Encrypt Password"},
      {7156, L"Allow Server Failover"},
      {7354, L"Mutual Authentication"},
      {7355, L"Network-Based Authentication"},
      {7356, L"Use Delegated Credentials"},
      {7357, L"Enable Channel Binding"},
      {7359, L"Encrypt All Results"},
      {7360, L"Ensure Data Integrity"},
      {7361, L"Verify Packet Origin"},
      {7362, L"Detect Replayed Commands"},
      {7363, L"Detect Sequence Errors"},
      {7405, L"Enable Failover"},
      {7406, L"Use Caching"},
      {7407, L"Directory Alias Entries"},
  };
  const std::set<int> combo_boxes{7055, 7056, 7207, 7255}, password_fields{7053, 7403};
  // Labels and group boxes.
  const std::vector<std::vector<std::wstring>> labels{
      {L"Profile Name:", L"Connect Information", L"Server:", L"Login ID:", L"Password:", L"Database:",
       L"Release:", L"Other", L"Isolation Level:"},
      {L"Language:", L"Character Set:", L"Locale:"},
      {L"Corvanta Catalog Table Owner:", L"Table Criteria", L"Table Name:", L"Table Owner:"},
      {L"Asynchronous Operations", L"Number of Seconds to Wait:", L"Other", L"Retrieve Blocking Factor:",
       L"Cursor Control", L"Read Only Cursor Type:"},
      {L"Text Limit in SQL:", L"Outer Join Syntax:"},
      {L"Application Name:", L"Workstation Name:", L"Packet Size:", L"Maximum Client Library Connections:"},
      {L"Login Authentication", L"Security Mechanism:", L"Server Principal Name:", L"Session Timeout:",
       L"Credential Timeout:", L"Keytab File (Only Applies to DCE Users):", L"Per-Packet Services"},
      {L"Provider:", L"DIT Base:", L"Principal Name:", L"Password:", L"Directory Search Time Limit:"},
  };

  size_t rows_seen = 0;
  for (int32_t index = 0; index < std::ssize(labels); ++index) {
    ASSERT_EQ(call(describe_page, index), index);
    SCOPED_TRACE(block.OutId);
    const std::optional<DialogTemplate> page = read_dialog_template(driver.module(), block.OutId);
    ASSERT_TRUE(page);
    const short height = block.OutId == 7038 ? 230 : 215;
    EXPECT_EQ(std::tie(page->width, page->height), std::tuple(227, height));
    EXPECT_EQ(std::pair(page->font, page->point_size), std::pair(std::wstring{L"Tahoma"}, WORD{8}));

    EXPECT_THAT(mnemonic_faults(*page), testing::IsEmpty());
    std::vector<std::wstring> shown_labels;
    for (const TemplateControl& control : page->controls) {
      const std::wstring text = without_mnemonic(control.text);
      const std::span page_rows{block.Rows, static_cast<size_t>(block.RowCount)};
      if (!std::ranges::any_of(page_rows,
                               [&](const ProfileControlRow& row) { return row.ControlId == control.id; })) {
        shown_labels.push_back(text);
        continue;
      }
      SCOPED_TRACE(control.id);
      ++rows_seen;
      if (check_boxes.contains(control.id)) {
        EXPECT_EQ(control.window_class, L"Button");
        EXPECT_EQ(control.style & BS_TYPEMASK, DWORD{BS_CHECKBOX});
        EXPECT_EQ(text, check_boxes.at(control.id));
      } else if (combo_boxes.contains(control.id)) {
        EXPECT_EQ(control.window_class, L"ComboBox");
        constexpr DWORD choice = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
        EXPECT_EQ(control.style & choice, choice);
      } else {
        EXPECT_EQ(control.window_class, L"Edit");
        EXPECT_TRUE(control.style & ES_AUTOHSCROLL);
        EXPECT_EQ((control.style & ES_PASSWORD) != 0, password_fields.contains(control.id));
      }
    }
    EXPECT_THAT(shown_labels, testing::UnorderedElementsAreArray(labels[static_cast<size_t>(index)]));
  }
  EXPECT_EQ(rows_seen, 68u);
}

TEST_F(ProfileEditor, NamesItselfAndRefusesWhatItCannotServe) {
  EXPECT_EQ(call(title, 0), 7029);
  EXPECT_EQ(block.OutId, 7029);
  EXPECT_EQ(control_info(interface_name, nullptr), 7028);

  EXPECT_EQ(call(describe_page, 8), -1);
  EXPECT_EQ(call(describe_page, -1), -1);
  EXPECT_EQ(block.OutId, 7029);
  EXPECT_EQ(call(ProfileRequest{7}, 0), -1);
  EXPECT_EQ(call(store, 0), -1);  // no rows
  EXPECT_EQ(control_info(describe_page, nullptr), -1);

  open(connection);
  EXPECT_EQ(call(store, index_of(7051)), -1);  // no callback
  block.HostContext = nullptr;
  EXPECT_EQ(call(store, index_of(7056)), -1);
}

TEST_F(ProfileEditor, PlacesAKeywordOnItsFirstRow) {
  open(system_page);
  ProfileControlRow host_row{0, 0, L"tableCRITERIA", {}, L"the host's"};
  block.Rows = &host_row;
  EXPECT_EQ(call(place_keyword, 0), -1);
  EXPECT_EQ(std::tie(block.OutId, host_row.PageId, host_row.ControlId, host_row.ValueKind, host_row.Callback),
            std::tuple(-1, 7033, 7303, ProfileValueKind{11}, row(7303).Callback));
  EXPECT_STREQ(host_row.Default, L"the host's");

  copy_text(host_row.Keyword, L"Table");
  EXPECT_EQ(call(place_keyword, 0), 8);
  EXPECT_EQ(host_row.ControlId, -1);
  EXPECT_EQ(host_row.Callback, nullptr);
}

TEST_F(ProfileEditor, ShowsAChoiceByItsTextAndStoresItsValue) {
  const struct {
    Page page;
    int id;
    const wchar_t *by_default, *text, *stored_as, *in_any_case;
  } cases[] = {
      {connection, 7056, L"Read Committed", L"Serializable Transactions", L"3", L"3"},
      {connection, 7056, L"Read Committed", L"Read Uncommitted", L"0", L"0"},
      {connection, 7055, L"", L"12.5.1", L"12.5.1", L"12.5.1"},
      {connection, 7055, L"", L"10.X", L"10.X", L"10.x"},
      {syntax, 7255, L"ANSI", L"ZN", L"ZN", L"zn"},
      {transaction_page, 7207, L"Cursor Non Scrollable", L"Cursor Scrollable InSensitive",
       L"ScrollInsensitive", L"SCROLLINSENSITIVE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    open(c.page);
    EXPECT_EQ(show_value(c.id, L"unknown"), 0);
    EXPECT_EQ(control(c.id).text(), c.by_default);
    EXPECT_EQ(stored(c.id), no_value);

    show_value(c.id, c.in_any_case);
    EXPECT_EQ(control(c.id).text(), c.text);
    EXPECT_EQ(stored(c.id), value(c.stored_as));
  }

  control(7207).send(CB_SETCURSEL, static_cast<WPARAM>(-1));
  EXPECT_EQ(stored(7207), Stored(0, L""));
}

TEST_F(ProfileEditor, AnUpdatableCursorCannotScroll) {
  open(transaction_page);
  choose(7207, L"Cursor Scrollable SemiSensitive");
  for (const auto& [stored_value, enabled] : {std::pair{L"1", false}, {L"0", true}, {L"1", false}}) {
    show_value(7205, stored_value);
    EXPECT_EQ(IsWindowEnabled(control(7207).window()) != FALSE, enabled) << stored_value;
  }
  EXPECT_TRUE(control(7205).is_checked());

  // As a host may, this one stores the notified row at once, through the same block.
  std::vector<std::pair<int, int32_t>> codes_and_changed;
  on_command = [&](int id, int code) {
    codes_and_changed.emplace_back(code, row(id).Changed);
    EXPECT_EQ(stored(id), no_value);
  };
  show_value(7205, nullptr);
  EXPECT_EQ(stored(7205), value(L"1"));
  on_command = nullptr;
  EXPECT_THAT(codes_and_changed, ElementsAre(std::pair(CBN_EDITCHANGE, 0), std::pair(EN_KILLFOCUS, 1)));
  EXPECT_EQ(control(7207).text(), L"Cursor Non Scrollable");

  control(7205).check(false);
  EXPECT_EQ(stored(7205), no_value);
  EXPECT_TRUE(IsWindowEnabled(control(7207).window()));
}

TEST_F(ProfileEditor, ProposesTheProductAsApplicationName) {
  const struct {
    uint32_t flags;
    const wchar_t *when_new, *when_stored_without;
  } cases[] = {
      {0x10 | 0x02, L"Corvanta", L"Corvanta12"},
      {0x04 | 0x08, L"ReportWright", L"Reportwright"},
      {0x08, L"GridPane Designer", L"GridPane Designer"},
      {0, L"Corvanta", L""},
  };
  for (const auto& c : cases) {
    profile.ProductFlags = c.flags;
    open(network);
    EXPECT_EQ(control(7150).text(), c.when_new);
    EXPECT_EQ(show_value(7150, nullptr), 1);
    EXPECT_EQ(control(7150).text(), c.when_stored_without);
  }

  show_value(7150, L"Payroll");
  EXPECT_EQ(stored(7150), value(L"Payroll"));
  control(7150).set_text(L"");
  EXPECT_EQ(stored(7150), Stored(1, std::nullopt));
}

TEST_F(ProfileEditor, QuotesATimeLimitThatIsNoNumber) {
  const std::pair<const wchar_t*, Stored> cases[] = {
      {L"30", value(L"30")},
      {L"no_limit", value(L"'no_limit'")},
      {L"1',Sec_Confidential='0", value(L"'1'',Sec_Confidential=''0'")},
      {L"", {0, L""}},
  };
  for (const auto& [page, id] : {std::pair{security, 7352}, {security, 7353}, {directory, 7404}}) {
    open(page);
    for (const auto& [typed, expected] : cases) {
      show_value(id, typed);
      EXPECT_EQ(stored(id), expected);
    }
  }
}

TEST_F(ProfileEditor, KeepsTheOldValueWhenThePoolIsExhausted) {
  open(directory);
  show_value(7404, L"30");
  control(7404).set_text(L"60");
  fail_allocation(profile.Pool);
  EXPECT_EQ(row(7404).Callback(store, &block), -1);
  EXPECT_STREQ(row(7404).Value, L"30");
}

struct Criteria {
  std::wstring name, owner;
  bool tables, views, system_tables;

  auto fields() const { return std::tie(name, owner, tables, views, system_tables); }
};

class TableCriteria : public ProfileEditor {
 protected:
  void enter(const Criteria& criteria) {
    open(system_page);
    control(7303).set_text(criteria.name);
    control(7304).set_text(criteria.owner);
    control(7305).check(criteria.tables);
    control(7306).check(criteria.views);
    control(7307).check(criteria.system_tables);
  }

  Criteria shown() const {
    return {control(7303).text(), control(7304).text(), control(7305).is_checked(),
            control(7306).is_checked(), control(7307).is_checked()};
  }
};

TEST_F(TableCriteria, AreComposedAndReadBack) {
  const std::pair<Criteria, const wchar_t*> cases[] = {
      {{L"emp", L"dbo", true, true, false}, LR"(emp,dbo,,"''TABLE'', ''VIEW''")"},
      {{L"emp", L"dbo", false, false, true}, LR"(emp,dbo,,"''SYSTEM TABLE''")"},
      {{L"", L"dbo", false, true, false}, LR"(,dbo,,"''VIEW''")"},
      {{L"", L"", true, false, true}, LR"(,,,"''TABLE'', ''SYSTEM TABLE''")"},
      {{L"emp", L"dbo", true, true, true}, L"emp,dbo"},
      {{L"VIEW%", L"", true, true, true}, L"VIEW%"},
      {{L"", L"dbo", true, true, true}, L",dbo"},
  };
  for (const auto& [criteria, text] : cases) {
    enter(criteria);
    EXPECT_EQ(stored(7306), value(text));
    enter({L"", L"", false, false, false});
    show_value(7303, text);
    EXPECT_EQ(shown().fields(), criteria.fields());
  }
}

TEST_F(TableCriteria, StartWithEveryTypeAndStoreNothingUnlessAValueHasToGo) {
  open(system_page);
  EXPECT_EQ(shown().fields(), (Criteria{L"", L"", true, true, true}.fields()));
  EXPECT_EQ(stored(7303), no_value);

  enter({L"", L"typed", false, false, false});
  show_value(7303, L"'emp%',,skipped");
  EXPECT_EQ(shown().fields(), (Criteria{L"emp%", L"typed", true, true, true}.fields()));

  control(7303).set_text(L"");
  control(7304).set_text(L"");
  for (const int id : {7305, 7306, 7307}) control(id).check(false);
  EXPECT_EQ(stored(7303), value(L""));
}

TEST_F(TableCriteria, CannotEndTheQuotesBetweenWhichTheyGoIntoDBParm) {
  enter({L"x',PWEncrypt='No", L"o'neil", true, true, true});
  EXPECT_EQ(stored(7303), value(L"x'',PWEncrypt=''No,o''neil"));

  const std::wstring all_but_one(253, L'n');
  enter({all_but_one + L"'", L"", true, true, true});
  EXPECT_EQ(stored(7303), value(all_but_one));
}

TEST_F(TableCriteria, ThatAreTooLongKeepTheirOwnerAndTypes) {
  enter({std::wstring(300, L'n'), L"dbo", false, true, false});
  const std::wstring tail = LR"(,dbo,,"''VIEW''")";
  EXPECT_EQ(stored(7303), value(std::wstring(254 - tail.size(), L'n') + tail));
}

}  // namespace
}  // namespace tav
