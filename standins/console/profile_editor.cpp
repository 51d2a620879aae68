/*
 * Shows the driver's profile pages as a property sheet and gathers the user's changes in a copy of
 * the connection's settings. run_pages asks the driver for its pages and makes a Page for each,
 * and page_procedure passes window messages on to it. An opened page fills its controls from the
 * Profile, and on OK it writes them back into the Profile's DBParmText. The driver's rows
 * meanwhile point into the Profile's pool, so the Profile has to outlive the pages.
 */
#include "standins/console/profile_editor.h"

#include <commctrl.h>

#include <algorithm>
#include <list>
#include <span>
#include <utility>
#include <vector>

#include "host/profile_records.h"
#include "standins/console/terminal.h"
#include "standins/console/window_text.h"

namespace standin {
namespace {

using namespace tav;
using enum ProfileValueKind;

// These keywords have fields of their own in the block. The copy of the settings and the lookup of
// a value both go by this table.
constexpr std::pair<std::wstring_view, Transaction::TextField> connection_fields[] = {
    {L"ServerName", &TransactionBlock::ServerName},
    {L"LogId", &TransactionBlock::LoginId},
    {L"Database", &TransactionBlock::DatabaseName},
};

bool is_any_of(const ProfileControlRow& row, std::initializer_list<ProfileValueKind> kinds) {
  return std::ranges::count(kinds, row.ValueKind) > 0;
}

// The other rows are the host's own settings, or parts of another row's value.
bool is_in_dbparm(const ProfileControlRow& row) {
  return is_any_of(row, {text, number, one_or_zero, yes_or_no, binding, trim_spaces});
}

// The first four kinds are check boxes that apply leaves out, as is_in_dbparm does not name them.
bool is_check_box(const ProfileControlRow& row) {
  return is_any_of(row,
                   {prompt, auto_commit, trace, criteria_type, one_or_zero, yes_or_no, binding, trim_spaces});
}

// The driver's own function decides what counts as yes. It gets the text and its number, since
// "Yes" gives 0 as a number.
bool means_yes(wchar_t* value) {
  const ZnDBParmItem item{nullptr, value, _wtoi(value)};
  return ZnShrDBParmBool(&item);
}

// As it stands in DBParm. The driver has doubled the quotes in the table criteria itself.
std::wstring written_form(const ProfileControlRow& row, std::wstring_view value) {
  // An empty value has to stay without quotes, because empty means that the keyword is left out.
  // Numbers and the other switches are written bare.
  if (value.empty() || !is_any_of(row, {text, yes_or_no})) return std::wstring{value};
  const bool is_doubled = row.Keyword == std::wstring_view{L"TableCriteria"};
  std::wstring written{L'\''};
  // O'Brien becomes 'O''Brien'.
  for (const wchar_t c : value) written.append(c == L'\'' && !is_doubled ? 2 : 1, c);
  return written + L'\'';
}

// A copy of the connection's settings, without its password.
class Profile : public Transaction {
 public:
  // No entry point is given, as this transaction only holds settings and a pool and makes no
  // requests.
  explicit Profile(const TransactionBlock& connected) : Transaction(nullptr) {
    for (const auto& [keyword, field] : connection_fields) set(field, connected.*field);
    set(&TransactionBlock::DBParmText, connected.DBParmText);
    record_.Pool = block.Pool;
    record_.ProductFlags = connected.ProductFlags;
  }

  // The driver gets the address of a pointer to this object's own record, so a Profile has to stay
  // where it was made.
  ZnProfile** context() { return &address_; }

  // Empty when the keyword has none.
  std::wstring value(const wchar_t* keyword) {
    for (const auto& [name, field] : connection_fields) {
      if (name == keyword) return block.*field;
    }
    ZnList* items = ZnShrDBParmParse(&block);
    const ZnDBParmItem* item = ZnShrDBParmFind(items, keyword);
    // The text is copied before the list that holds it is freed.
    std::wstring found = item && item->Value ? item->Value : L"";
    ZnShrDBParmFree(&block, items);
    return found;
  }

 private:
  ZnProfile record_{};
  ZnProfile* address_ = &record_;
};

// A page gets its window when it is first looked at. Until then its keywords stay as they are.
class Page {
 public:
  Page(ProfileCallback control_info, Profile& profile, const ProfileControlInfoBlock& description)
      : control_info_(control_info),
        profile_(profile),
        description_(description),
        rows_(description.Rows, description.RowCount) {}
  Page(const Page&) = delete;

  // The rows are the driver's and outlive the profile's pool.
  ~Page() {
    // show and read both test Value, so a pointer left behind would lead the next editor into a
    // pool that is gone.
    for (ProfileControlRow& row : rows_) row.Value = nullptr;
  }

  void open(HWND window) {
    window_ = window;
    // All rows are prepared before the first is shown, so a callback that looks at another control
    // finds its row prepared.
    for (ProfileControlRow& row : rows_) call(ProfileRequest::prepare, row);
    for (ProfileControlRow& row : rows_) show(row);
  }

  // The check boxes do not tick themselves, and the driver may have more to do when one changes.
  void click(int control_id) {
    for (ProfileControlRow& row : rows_) {
      if (row.ControlId != control_id || !is_check_box(row)) continue;
      // The box changes first, so that the driver finds the new state when it is called.
      CheckDlgButton(window_, control_id, !IsDlgButtonChecked(window_, control_id));
      call(ProfileRequest::store, row);
    }
  }

  void apply() {
    for (ProfileControlRow& row : rows_) {
      if (is_in_dbparm(row))
        ZnShrDBParmSet(&profile_.block, row.Keyword, written_form(row, read(row)).c_str());
    }
  }

 private:
  int32_t call(ProfileRequest request, const ProfileControlRow& row) const {
    // Each call works on a fresh copy, so what the driver writes into the block does not reach the
    // next call.
    ProfileControlInfoBlock block = description_;
    // The position comes from the row's address, so the row has to be an element of rows_ and not
    // a copy: the third one gives 2.
    block.Index = &row - rows_.data();
    block.PageWindow = window_;
    block.HostContext = profile_.context();
    return control_info_(request, &block);
  }

  void show(ProfileControlRow& row) {
    const std::wstring stored = profile_.value(row.Keyword);
    // A Value that is set also tells read later that the keyword is to be kept.
    if (!stored.empty()) row.Value = profile_.copy(stored);
    wchar_t* shown = row.Value ? row.Value : row.Default;
    if (row.Callback) {
      if (row.Value) call(ProfileRequest::show, row);
    } else if (is_check_box(row)) {
      CheckDlgButton(window_, row.ControlId, means_yes(shown));
    } else {
      SetDlgItemTextW(window_, row.ControlId, shown);
    }
  }

  // Empty when the keyword is to be left out: it was not there before, and its control shows the default.
  std::wstring read(ProfileControlRow& row) const {
    // Here the driver reads the controls and leaves the text in Value. A result of 0 or less
    // leaves the keyword out.
    if (row.Callback) return call(ProfileRequest::store, row) > 0 && row.Value ? row.Value : L"";

    std::wstring value = window_text(GetDlgItem(window_, row.ControlId));
    if (is_check_box(row)) {
      // The window text of a check box is its label, so the value is made from its state instead.
      const bool ticked = IsDlgButtonChecked(window_, row.ControlId);
      value = row.ValueKind == yes_or_no ? (ticked ? L"Yes" : L"No") : (ticked ? L"1" : L"0");
    }
    // With a default of 0 and no earlier value, an unticked box gives nothing. If the value was 1
    // before, the same box gives 0, which has to be written to replace it.
    return row.Value || value != row.Default ? value : L"";
  }

  ProfileCallback control_info_;
  Profile& profile_;
  ProfileControlInfoBlock description_;
  std::span<ProfileControlRow> rows_;
  HWND window_ = nullptr;
};

INT_PTR CALLBACK page_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG)
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
  // Messages that arrive before WM_INITDIALOG find no page here and are left to the default
  // handling.
  auto* page = reinterpret_cast<Page*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!page) return FALSE;

  if (message == WM_INITDIALOG) page->open(window);
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) page->click(LOWORD(wparam));
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == PSN_APPLY) page->apply();
  return message == WM_INITDIALOG;
}

// Whether the user confirmed.
bool run_pages(const Driver& driver, Profile& profile) {
  const auto control_info = driver.find<ProfileCallback>("ProfileControlInfo");
  // The tabs keep the addresses of the pages, and a list does not move its elements as it grows.
  std::list<Page> pages;
  std::vector<PROPSHEETPAGEW> tabs;
  ProfileControlInfoBlock block{};
  // The driver ends the series with a negative result. Each Page keeps the block as it was filled
  // for its own index.
  for (; control_info(ProfileRequest::describe_page, &block) >= 0; ++block.Index) {
    PROPSHEETPAGEW& tab = tabs.emplace_back();
    tab.dwSize = sizeof tab;
    tab.hInstance = driver.module();
    tab.pszTemplate = MAKEINTRESOURCEW(block.OutId);
    tab.pfnDlgProc = page_procedure;
    tab.lParam = reinterpret_cast<LPARAM>(&pages.emplace_back(control_info, profile, block));
  }

  wchar_t title[128];
  LoadStringW(driver.module(), control_info(ProfileRequest::title, &block), title, std::size(title));
  PROPSHEETHEADERW sheet{};
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP;
  sheet.pszCaption = title;
  sheet.nPages = tabs.size();
  // The address is taken only now, because the vector may have moved while it grew.
  sheet.ppsp = tabs.data();
  const INT_PTR result = PropertySheetW(&sheet);
  if (result < 0) throw Failure{L"The window cannot be opened."};
  return result > 0;
}

}  // namespace

void run_profile_editor(const Connection& connection) {
  constexpr const wchar_t* secret_keyword = L"DS_Password";
  Profile profile{connection.block};
  if (!run_pages(connection.driver(), profile)) return;
  // The output would show the password, so it is masked. Without the test, the mask would add a
  // keyword that was not set.
  if (!profile.value(secret_keyword).empty()) ZnShrDBParmSet(&profile.block, secret_keyword, L"'***'");
  print(profile.block.DBParmText);
}

}  // namespace standin
