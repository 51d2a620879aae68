// What a user sees of the administration dialogs and the profile pages, measured in their windows as drawn:
// whole names in the lists, texts with room in their buttons, and labels in line with their fields.
#include <functional>

#include "admin/dialog.h"
#include "res/profile_ids.h"
#include "tests/admin/dialog_user.h"

namespace tav {
namespace {

using Look = std::function<void(HWND dialog)>;

INT_PTR CALLBACK inspect(HWND dialog, UINT message, WPARAM, LPARAM look) {
  if (message != WM_INITDIALOG) return FALSE;
  (*reinterpret_cast<const Look*>(look))(dialog);
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR CALLBACK page_procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

std::wstring class_of(HWND control) {
  wchar_t name[32] = {};
  GetClassNameW(control, name, 32);
  return name;
}

std::vector<HWND> controls_of(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    controls.push_back(child);
  return controls;
}

RECT rect_of(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  return rect;
}

LONG client_width(HWND control) {
  RECT rect;
  GetClientRect(control, &rect);
  return rect.right;
}

// As the control draws it, where an ampersand marks the mnemonic.
LONG text_width(HWND control, const std::wstring& text, UINT format = DT_SINGLELINE) {
  const HDC dc = GetDC(control);
  const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT rect{};
  DrawTextW(dc, text.c_str(), -1, &rect, format | DT_CALCRECT);
  SelectObject(dc, font);
  ReleaseDC(control, dc);
  return rect.right;
}

bool is_push_button(HWND control) {
  const LONG kind = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  return class_of(control) == L"Button" && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

bool is_group_box(HWND control) {
  return class_of(control) == L"Button" && (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

constexpr int admin_templates[] = {1102, 1103, 1104, 1105, 1106, 1107, 1108,
                                   1109, 1110, 1112, 1113, 1114, 1115};

class Layout : public Loaded {
 protected:
  void look_at(int template_id, const Look& look) {
    SCOPED_TRACE(template_id);
    DialogBoxParamW(driver.module(), MAKEINTRESOURCEW(template_id), nullptr, inspect,
                    reinterpret_cast<LPARAM>(&look));
  }

  void look_at_page(int template_id, const Look& look) {
    SCOPED_TRACE(template_id);
    const HWND frame =
        CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 500, 500, nullptr, nullptr, nullptr, nullptr);
    const HWND page =
        CreateDialogParamW(driver.module(), MAKEINTRESOURCEW(template_id), frame, page_procedure, 0);
    ASSERT_TRUE(page);
    look(page);
    DestroyWindow(frame);
  }
};

// The longest name that Create Login, Create Group and Create User take, in a list long enough to scroll.
TEST_F(Layout, ListsHoldTheLongestNameThatTheDialogsTake) {
  const std::wstring longest = L"quartermaster_gen";
  const std::pair<int, std::vector<int>> lists[] = {
      {IDD_MAINTAIN_LOGINS, {IDC_LOGINS}},
      {IDD_MAINTAIN_GROUPS, {IDC_DATABASES, IDC_GROUPS, IDC_USERS}},
      {IDD_MAINTAIN_USERS, {IDC_DATABASES, IDC_USERS}},
      {IDD_CREATE_USER, {IDC_LOGINS, IDC_GROUPS}},
      {IDD_CHANGE_GROUP, {IDC_GROUPS}},
  };
  constexpr LONG item_margins = 4;
  for (const auto& [template_id, ids] : lists) {
    look_at(template_id, [&](HWND dialog) {
      for (const int id : ids) {
        const HWND list = GetDlgItem(dialog, id);
        EXPECT_LE(text_width(list, longest) + item_margins,
                  client_width(list) - GetSystemMetrics(SM_CXVSCROLL))
            << "list " << id;
      }
    });
  }
}

TEST_F(Layout, ButtonsLeaveRoomAroundTheirTexts) {
  constexpr LONG least_margin = 8;
  for (const int template_id : admin_templates) {
    look_at(template_id, [&](HWND dialog) {
      for (const HWND control : controls_of(dialog)) {
        if (!is_push_button(control)) continue;
        const std::wstring text = Control{control}.text();
        EXPECT_GE(client_width(control) - text_width(control, text), 2 * least_margin)
            << testing::PrintToString(text);
      }
    });
  }
}

TEST_F(Layout, MaintainUsersHasButtonsOfOneWidth) {
  look_at(IDD_MAINTAIN_USERS, [](HWND dialog) {
    std::vector<LONG> widths;
    for (const int id : {IDC_ADD_USER, IDC_CHANGE_GROUP, IDC_DELETE_USER, IDCANCEL})
      widths.push_back(client_width(GetDlgItem(dialog, id)));
    EXPECT_THAT(widths, Each(widths.front()));
  });
}

// A label stands to the left of its field, and one outside the group boxes starts where they do.
TEST_F(Layout, ProfilePagesPutLabelsInLine) {
  const std::wstring too_long_to_stand_beside = L"&Keytab File (Only Applies to DCE Users):";
  for (int template_id = IDD_PROFILE_CONNECTION; template_id <= IDD_PROFILE_CONNECTION + 8; ++template_id) {
    if (!FindResourceW(driver.module(), MAKEINTRESOURCEW(template_id), MAKEINTRESOURCEW(5))) continue;
    look_at_page(template_id, [&](HWND page) {
      const std::vector<HWND> controls = controls_of(page);
      std::vector<RECT> groups;
      for (const HWND control : controls) {
        if (is_group_box(control)) groups.push_back(rect_of(control));
      }
      for (size_t i = 0; i + 1 < controls.size(); ++i) {
        if (class_of(controls[i]) != L"Static") continue;
        const std::wstring text = Control{controls[i]}.text();
        const RECT label = rect_of(controls[i]);
        const bool in_group = std::ranges::any_of(groups, [&](const RECT& group) {
          return label.left > group.left && label.top > group.top && label.bottom < group.bottom;
        });
        if (!groups.empty() && !in_group) {
          EXPECT_EQ(label.left, groups.front().left) << testing::PrintToString(text);
        }

        const std::wstring next = class_of(controls[i + 1]);
        if ((next != L"Edit" && next != L"ComboBox") || text == too_long_to_stand_beside) continue;
        const RECT field = rect_of(controls[i + 1]);
        EXPECT_LE(label.right, field.left) << testing::PrintToString(text);
        EXPECT_LT(field.top, (label.top + label.bottom) / 2) << testing::PrintToString(text);
        EXPECT_GT(field.bottom, (label.top + label.bottom) / 2) << testing::PrintToString(text);
      }
    });
  }
}

}  // namespace
}  // namespace tav
