/*
 * Drives a dialog by messages to its controls and reads back what they show. Clicks, typing and
 * choices first pass through can_use, so a control that is hidden or disabled fails the test and
 * gets no message. The dialog hears of clicks and choices through notify, as WM_COMMAND.
 * open_dialog hands the work to expect_dialog before it runs the dialog, and the work then takes
 * its steps from inside it.
 */
#include "tests/admin/dialog_user.h"

#include <algorithm>

#include "admin/dialog.h"

namespace tav {

std::wstring DialogUser::caption() const { return Control{dialog_}.text(); }

std::wstring DialogUser::text(int id) const { return Control{control(id)}.text(); }

std::vector<std::wstring> DialogUser::items(int id) const {
  const ListBox list{control(id)};
  std::vector<std::wstring> lines;
  for (int index = 0; index < list.count(); ++index) lines.push_back(list.item(index));
  return lines;
}

std::vector<std::wstring> DialogUser::selected(int id) const {
  const ListBox list{control(id)};
  std::vector<std::wstring> lines;
  for (int index = 0; index < list.count(); ++index) {
    if (list.is_selected(index)) lines.push_back(list.item(index));
  }
  return lines;
}

std::vector<int> DialogUser::enabled_of(std::vector<int> ids) const {
  std::erase_if(ids, [&](int id) { return !is_enabled(id); });
  return ids;
}

void DialogUser::click(int id) const {
  if (can_use(id)) notify(id, BN_CLICKED);
}

void DialogUser::type(int id, std::wstring_view text) const {
  if (!can_use(id)) return;
  const Control field{control(id)};
  field.focus();
  // Selects everything, since WM_CLEAR deletes only the selection; each key then goes through the
  // field's own window procedure.
  field.send(EM_SETSEL, 0, -1);
  field.send(WM_CLEAR);
  for (const wchar_t key : text) field.send(WM_CHAR, key, 1);
}

void DialogUser::choose(int id, const std::wstring& line) const {
  if (!can_use(id)) return;
  const std::vector<std::wstring> lines = items(id);
  const auto found = std::ranges::find(lines, line);
  ASSERT_NE(found, lines.end()) << testing::PrintToString(line) << " is not in list " << id;

  const ListBox list{control(id)};
  const int index = found - lines.begin();
  const LONG style = GetWindowLongW(list.window(), GWL_STYLE);
  if (style & LBS_MULTIPLESEL) {
    list.set_selected(index, !list.is_selected(index));
  } else {
    list.select(index);
  }
  // A list box reports a selection that the user makes, not one set by message, so the notice is
  // sent here, and only where the style asks for it.
  if (style & LBS_NOTIFY) notify(id, LBN_SELCHANGE);
}

void DialogUser::double_click(int id, const std::wstring& line) const {
  choose(id, line);
  // Asked again, because the dialog may have ended or disabled the list while it handled the
  // selection.
  if (can_use(id)) notify(id, LBN_DBLCLK);
}

HWND DialogUser::control(int id) const {
  const HWND window = GetDlgItem(dialog_, id);
  EXPECT_NE(window, nullptr) << "The dialog has no control " << id;
  return window;
}

bool DialogUser::can_use(int id) const {
  // A window counts as visible only if its parents are too, so a hidden dialog makes its controls
  // unusable.
  const bool usable = IsWindowVisible(control(id)) && is_enabled(id);
  EXPECT_TRUE(usable) << "Control " << id << " is disabled, or its dialog has ended";
  return usable;
}

void DialogUser::notify(int id, int notification) const {
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(control(id)));
}

void expect_dialog(TestHost& test, DialogWork work) {
  test.windows.expect_dialog([work = std::move(work)](HWND dialog) { work(DialogUser{dialog}); });
}

void expect_plain_cancel_after_refused_disconnect(TestHost& test,
                                                  const std::function<Outcome(DialogWork work)>& run) {
  // Without the disconnect first, to have the code and text that the second run is measured
  // against.
  const Outcome plain = run([&](DialogUser dialog) { dialog.click(IDCANCEL); });
  const Outcome outcome = run([&](DialogUser dialog) {
    EXPECT_THAT(test.request(DBI_DISCONNECT), Failed(rc::failure));
    dialog.click(IDCANCEL);
  });
  EXPECT_EQ(outcome.code, plain.code);
  EXPECT_EQ(outcome.text, plain.text);
}

INT_PTR open_dialog(TestHost& test, int template_id, const char* procedure, DialogWork work) {
  const auto exported = find_export<std::remove_pointer_t<DLGPROC>>(test.driver.module(), procedure);
  EXPECT_NE(exported, nullptr) << procedure << " is not exported";
  expect_dialog(test, std::move(work));
  // Stays -1 if the run writes no result.
  INT_PTR result = -1;
  ZnShrDialogRun(test.driver.module(), template_id, nullptr, exported, reinterpret_cast<LPARAM>(&test.block),
                 &result);
  return result;
}

ShownBox error_box(std::wstring text, std::wstring caption) {
  // MB_OK is zero, so the box equals one listed with MB_ICONHAND alone.
  return {std::move(text), std::move(caption), MB_OK | MB_ICONHAND};
}

}  // namespace tav
