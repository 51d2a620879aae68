// The profile's combo boxes, and the check box on which the cursor type depends.
#include <algorithm>
#include <span>

#include "host/module.h"
#include "profile/edited_row.h"
#include "profile/row_callbacks.h"
#include "res/profile_ids.h"
#include "res/strings.h"

namespace tav {
namespace {

// One entry of a combo box: the page shows the module's string, while the profile keeps Value, so
// the wording can change without touching stored profiles.
struct ProfileChoice {
  UINT StringId;
  std::wstring_view Value;

  std::wstring text() const { return std::wstring{module_string(StringId)}; }
};
using Choices = std::span<const ProfileChoice>;

// A stored "2" has no entry here, so show_choice selects nothing for it.
constexpr ProfileChoice isolation_levels[] = {
    {IDS_READ_UNCOMMITTED, L"0"},
    {IDS_READ_COMMITTED, L"1"},
    {IDS_SERIALIZABLE, L"3"},
};

constexpr ProfileChoice releases[] = {
    {IDS_RELEASE_10, L"10.X"}, {IDS_RELEASE_11, L"11"},     {IDS_RELEASE_11_5, L"11.5"},
    {IDS_RELEASE_12, L"12"},   {IDS_RELEASE_12_5, L"12.5"}, {IDS_RELEASE_12_5_1, L"12.5.1"},
    {IDS_RELEASE_15, L"15"},
};

constexpr ProfileChoice join_syntaxes[] = {
    {IDS_JOIN_ANSI, L"ANSI"},
    {IDS_JOIN_ZN, L"ZN"},
};

// The non-scrollable type must stay first, because choose_non_scrollable takes element 0. Its
// Value is also the default of the CursorType row.
constexpr ProfileChoice cursor_types[] = {
    {IDS_CURSOR_NON_SCROLLABLE, L"Cursor Non Scrollable"},
    {IDS_CURSOR_INSENSITIVE, L"ScrollInsensitive"},
    {IDS_CURSOR_SEMI_SENSITIVE, L"ScrollSemiSensitive"},
};

// Puts the choices in the box and selects the row's default. For the Lock row the default "1"
// selects the text of IDS_READ_COMMITTED.
void fill_choices(const EditedRow& row, Choices choices) {
  const ComboBox box = row.combo();
  for (const ProfileChoice& choice : choices) box.add(choice.text());
  for (const ProfileChoice& choice : choices) {
    if (row.is_default(choice.Value)) box.select(choice.text());
  }
}

// Runs after the box is filled, and replaces the default's selection when the row's value matches
// a choice. A null value reads as empty, matches nothing and leaves the selection alone.
void show_choice(const EditedRow& row, Choices choices) {
  for (const ProfileChoice& choice : choices) {
    if (equals_ignoring_case(choice.Value, row.value())) row.combo().select(choice.text());
  }
}

// Turns the shown text back into its Value; the texts must match exactly here, case included. The
// text of IDS_SERIALIZABLE, for example, stores "3", while that of the default choice clears the
// row's value.
int32_t store_choice(EditedRow& row, Choices choices) {
  const std::wstring shown = row.control().text();
  const auto choice = std::ranges::find(choices, shown, &ProfileChoice::text);
  if (choice != choices.end()) return row.store(choice->Value);
  row.store(shown);
  return profile_answer::no_value;
}

int32_t ProfileComboProc(ProfileRequest request, const ProfileControlInfoBlock* block, Choices choices) {
  return with_row(block, [&](EditedRow& row) {
    if (request == ProfileRequest::prepare) fill_choices(row, choices);
    if (request == ProfileRequest::show) show_choice(row, choices);
    return request == ProfileRequest::store ? store_choice(row, choices) : profile_answer::no_value;
  });
}

constexpr std::wstring_view updatable = L"1";

// Without a value both controls stay as they are. "1" ticks the box and disables the cursor type;
// another value enables it.
void show_updatable(const EditedRow& row) {
  if (!row.has_value()) return;
  if (row.value() == updatable) row.control().check(true);
  row.page().control(IDC_PROFILE_CURSOR_TYPE).enable(row.value() != updatable);
}

// An updatable cursor cannot scroll. The notifications make the host take the change like one by the user.
void choose_non_scrollable(const Dialog& page, ProfileControlRow* page_rows) {
  // Must equal the number of transaction_rows in pages.cpp. The cursor type is the eighth row
  // there, so a smaller count would miss it, and a larger one would read past the array.
  constexpr size_t rows_of_page = 8;
  const std::span rows{page_rows, rows_of_page};
  const auto row = std::ranges::find(rows, IDC_PROFILE_CURSOR_TYPE, &ProfileControlRow::ControlId);
  if (row == rows.end()) return;

  const ComboBox box = page.combo(IDC_PROFILE_CURSOR_TYPE);
  const auto notify = [&](WORD code) {
    // SendMessageW returns only after the page has handled the notification, so host code runs in
    // the middle of this callback.
    SendMessageW(page.window(), WM_COMMAND, MAKEWPARAM(IDC_PROFILE_CURSOR_TYPE, code),
                 reinterpret_cast<LPARAM>(box.window()));
  };
  box.select(cursor_types[0].text());
  notify(CBN_EDITCHANGE);
  row->Changed = 1;
  notify(EN_KILLFOCUS);
}

int32_t store_updatable(EditedRow& row, ProfileControlRow* page_rows) {
  const bool ticked = row.control().is_checked();
  row.page().control(IDC_PROFILE_CURSOR_TYPE).enable(!ticked);
  if (!ticked) {
    row.clear_value();
    return profile_answer::no_value;
  }
  // The cursor type's row is changed before this row gets its own value.
  choose_non_scrollable(row.page(), page_rows);
  row.set_value(updatable);
  return profile_answer::has_value;
}

}  // namespace

int32_t WINAPI ProfileLockProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return ProfileComboProc(request, block, isolation_levels);
}

int32_t WINAPI ProfileReleaseProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return ProfileComboProc(request, block, releases);
}

int32_t WINAPI ProfileOJSyntaxProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return ProfileComboProc(request, block, join_syntaxes);
}

int32_t WINAPI ProfileCursorTypeProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return ProfileComboProc(request, block, cursor_types);
}

int32_t WINAPI ProfileCursorUpdateProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return with_row(block, [&](EditedRow& row) {
    if (request == ProfileRequest::show) show_updatable(row);
    // Rows is read from the block here, before any notification lets the host use the block again.
    return request == ProfileRequest::store ? store_updatable(row, block->Rows) : profile_answer::no_value;
  });
}

}  // namespace tav
