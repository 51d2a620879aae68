// The host opens the administration dialogs by their template ids and the user knows their controls by
// their texts, so the templates must be exactly these. Positions of controls are the dialogs' own business.
#include "host/text.h"
#include "tests/admin/dialog_template.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

constexpr DWORD sorted_list = LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL;
// Leaving LBS_SORT out does not forbid it, since styles beyond those asked for pass. The entries
// that use this therefore also name LBS_SORT among the styles they lack.
constexpr DWORD multiple_list = LBS_MULTIPLESEL | LBS_NOTIFY | WS_BORDER | WS_VSCROLL;
// Not BS_AUTO3STATE: a button of this kind does not change its own state when clicked, so the
// dialog decides what comes next. The kinds are compared exactly, so the automatic one would fail.
constexpr DWORD three_state = BS_3STATE | WS_TABSTOP;

struct ExpectedControl {
  // May be -1, which several controls of one dialog can share; the text then tells them apart.
  int id;
  const wchar_t* window_class;
  const wchar_t* text;
  DWORD styles = 0;  // for a button, its kind and whatever else it must have
  // Styles of which not one may be present. This is the only way to rule out an extra style bit,
  // because other extras are accepted.
  DWORD lacks = 0;
};

// In dialog units.
using Extent = std::pair<short, short>;

struct ExpectedTemplate {
  int id;
  const wchar_t* caption;
  std::optional<Extent> position;  // where it is fixed
  Extent size;
  std::vector<ExpectedControl> controls;
};

// Without styles the label's alignment is not checked at all.
ExpectedControl label(int id, const wchar_t* text, DWORD styles = 0) { return {id, L"Static", text, styles}; }
ExpectedControl edit(int id, DWORD styles = 0, DWORD lacks = 0) { return {id, L"Edit", L"", styles, lacks}; }
ExpectedControl list(int id, DWORD styles, DWORD lacks = 0) { return {id, L"ListBox", L"", styles, lacks}; }
// BS_PUSHBUTTON is zero but still counts: a button's kind is compared as a number, so a default
// button does not pass for a plain one.
ExpectedControl button(int id, const wchar_t* text, DWORD styles = BS_PUSHBUTTON) {
  return {id, L"Button", text, styles};
}
// Must stand before the table, which copies both while it is initialised; objects in one file are
// initialised in the order of their definitions. Dialogs whose buttons differ in kind or text
// spell them out instead.
const ExpectedControl ok = button(IDOK, L"OK", BS_DEFPUSHBUTTON), cancel = button(IDCANCEL, L"Cancel");

// The order of controls within an entry is free, as they are looked up by id. Their number is not,
// so a control added to a template needs a line here too. Texts include the ampersands that mark
// the access keys.
const ExpectedTemplate templates[] = {
    {1104,
     L"Client Library Login",
     Extent{54, 36},
     {196, 153},
     {label(109, L"Log into SQL Server:"), label(104, L"&Server Name:"), edit(311, ES_AUTOHSCROLL),
      label(106, L"&Logon Id:"), edit(312, ES_AUTOHSCROLL), label(108, L"&Password:"), edit(313, ES_PASSWORD),
      label(110, L"&Application Name:"), edit(390), label(111, L"&Host Name:"), edit(391),
      button(IDOK, L"OK", BS_DEFPUSHBUTTON | WS_GROUP), cancel}},
    {1103,
     L"Change Database",
     Extent{6, 47},
     {184, 90},
     {label(108, L"&Databases:"), list(303, sorted_list | WS_HSCROLL), ok, cancel}},
    {1105,
     L"Maintain Logins",
     Extent{71, 44},
     {155, 113},
     {label(101, L"Login IDs:"), list(315, sorted_list), button(317, L"&New..."), button(316, L"&Delete"),
      button(310, L"&Change Password..."), button(IDCANCEL, L"D&one", BS_DEFPUSHBUTTON)}},
    {1106,
     L"Create Login",
     Extent{50, 45},
     {175, 89},
     {label(104, L"&Login ID:"), edit(312), label(106, L"&Enter Password:"), edit(313, ES_PASSWORD),
      label(108, L"&Re-Enter Password:"), edit(314, ES_PASSWORD), ok, cancel}},
    {1113,
     L"Change Password",
     Extent{50, 45},
     {216, 102},
     {label(103, L"** Password has expired. Please change your password **"), label(104, L"Login ID:"),
      label(312, L"", SS_CENTER | WS_BORDER), label(106, L"&Enter New Password:"), edit(313, ES_PASSWORD),
      label(108, L"&Confirm New Password:"), edit(314, ES_PASSWORD), ok, cancel}},
    {1108,
     L"Maintain Groups",
     std::nullopt,
     {289, 114},
     {label(103, L"Group Names:"), list(320, sorted_list), label(115, L"Group Users:"),
      list(340, sorted_list), label(105, L"Database Names:"), list(321, sorted_list), button(322, L"&New..."),
      button(323, L"&Delete"), button(IDCANCEL, L"D&one", BS_DEFPUSHBUTTON)}},
    {1107,
     L"Create Group",
     std::nullopt,
     {170, 70},
     {label(105, L"&Database:"), label(331, L""), label(104, L"&Group Name:"),
      edit(330, WS_BORDER, ES_AUTOHSCROLL), ok, cancel}},
    {1109,
     L"Maintain Users",
     std::nullopt,
     {195, 141},
     {label(115, L"User's Group:"), label(330, L""), label(103, L"User Names: "),
      list(340, sorted_list | LBS_USETABSTOPS), label(120, L"Database Names:"), list(321, sorted_list),
      button(341, L"&Add User..."), button(343, L"&Change Group..."), button(342, L"&Delete"),
      button(IDCANCEL, L"D&one", BS_DEFPUSHBUTTON)}},
    {1110,
     L"Create User",
     std::nullopt,
     {178, 146},
     {label(101, L"Database:"), label(331, L""), label(104, L"&User Name:"),
      edit(350, WS_BORDER, ES_AUTOHSCROLL), label(103, L"Logins:"), list(315, sorted_list),
      label(107, L"Groups:"), list(320, sorted_list), ok, cancel}},
    {1114,
     L"Change Group",
     std::nullopt,
     {137, 135},
     {label(101, L"Database:"), label(331, L""), label(104, L"User Name:"), label(350, L""),
      label(110, L"Group Name:"), label(330, L""), label(117, L"Select Group:"), list(320, sorted_list),
      button(IDOK, L"OK"), button(IDCANCEL, L"Cancel", BS_DEFPUSHBUTTON)}},
    {1102,
     L"Table Security",
     Extent{114, 39},
     {297, 159},
     {button(-1, L"Privileges", BS_GROUPBOX), button(361, L"&Delete", three_state),
      button(362, L"&Insert", three_state), button(363, L"&Select", three_state),
      button(364, L"&Update", three_state), label(-1, L"Select:", WS_GROUP),
      list(340, multiple_list, LBS_SORT), label(-1, L"Select Table:", WS_GROUP),
      list(365, sorted_list | WS_HSCROLL, LBS_MULTIPLESEL), button(367, L"S&elect..."),
      button(366, L"U&pdate..."), button(IDOK, L"Done", BS_DEFPUSHBUTTON), cancel,
      button(113, L"Columns", BS_GROUPBOX | WS_TABSTOP)}},
    {1112,
     L"Column Security",
     Extent{52, 24},
     {158, 145},
     {list(370, multiple_list, LBS_SORT), label(103, L"Select Columns:"), button(IDOK, L"OK"), cancel,
      label(104, L"Table:"), label(371, L""), label(106, L"Owner:"), label(350, L"")}},
    {1115,
     L"Commands Security",
     Extent{114, 39},
     {190, 135},
     {label(-1, L"Privileges:", WS_GROUP), button(-1, L"", BS_GROUPBOX),
      button(380, L"Create &Table", three_state), button(381, L"Create &View", three_state),
      button(382, L"Create &Procedure", three_state), button(383, L"Create &Rule", three_state),
      label(-1, L"Select:", WS_GROUP), list(340, multiple_list, LBS_SORT),
      button(384, L"&Update", BS_DEFPUSHBUTTON), button(IDOK, L"Done", BS_DEFPUSHBUTTON), cancel}},
};

// A button's kind is a number in its low bits. So is a label's, of which only a centred one is asked for.
DWORD kind_mask(const ExpectedControl& control) {
  // Testing single bits would confuse kinds: BS_3STATE is 5 and BS_GROUPBOX is 7, so a group box
  // has both bits of a three-state button. Under the mask 5 and 7 simply differ.
  if (equals_ignoring_case(control.window_class, L"Button")) return BS_TYPEMASK;
  // SS_LEFT is zero, so a label that asks for no kind falls through to the 0 below and is not held
  // to being left-aligned.
  if (equals_ignoring_case(control.window_class, L"Static") && (control.styles & SS_TYPEMASK))
    return SS_TYPEMASK;
  // With no mask, all styles asked for are tested as independent bits.
  return 0;
}

// Reads the templates out of the module's resources and compares them as data; no dialog is opened
// here.
TEST(AdministrationTemplates, HaveTheirIdsTextsStylesAndSizes) {
  const Driver driver;
  for (const ExpectedTemplate& expected : templates) {
    SCOPED_TRACE(expected.id);
    const std::optional<DialogTemplate> dialog = read_dialog_template(driver.module(), expected.id);
    // Stops the test before a missing template is dereferenced. The templates after it then go
    // unchecked, whereas the EXPECT checks below let the run continue.
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, expected.caption);
    EXPECT_EQ(Extent(dialog->width, dialog->height), expected.size);
    if (expected.position) {
      EXPECT_EQ(Extent(dialog->x, dialog->y), *expected.position);
    }
    EXPECT_EQ(std::pair(dialog->font, dialog->point_size), std::pair(std::wstring{L"Tahoma"}, WORD{8}));
    constexpr DWORD modal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Compared with the whole set and not just with zero, since a single bit in common would
    // otherwise do. WS_CAPTION alone is made of two bits.
    EXPECT_EQ(dialog->style & modal, modal);

    EXPECT_THAT(mnemonic_faults(*dialog), testing::IsEmpty());
    // Looking up the expected controls cannot reveal a surplus one; the count does. It is not
    // fatal, so the loop still names a control that is missing.
    EXPECT_EQ(dialog->controls.size(), expected.controls.size());
    for (const ExpectedControl& control : expected.controls) {
      SCOPED_TRACE(testing::Message()
                   << control.id << " " << testing::PrintToString(std::wstring{control.text}));
      // A control with an id of its own is found by that alone, so a wrong text shows up below as
      // a difference in text and not as a missing control. For -1 the text has to be part of the
      // search: Table Security has three such controls.
      const auto found = std::ranges::find_if(dialog->controls, [&](const TemplateControl& each) {
        return each.id == control.id && (control.id != -1 || each.text == control.text);
      });
      ASSERT_NE(found, dialog->controls.end());
      EXPECT_TRUE(equals_ignoring_case(found->window_class, control.window_class)) << found->window_class;
      EXPECT_EQ(found->text, control.text);
      // Taken from the expected control, so it is the table that decides whether a kind is
      // compared.
      const DWORD mask = kind_mask(control);
      // The kind must match exactly. For the login dialog's OK button this compares
      // BS_DEFPUSHBUTTON, and the next check then requires WS_GROUP.
      EXPECT_EQ(found->style & mask, control.styles & mask);
      // Outside the kind, each style asked for must be there, and further ones do no harm.
      EXPECT_EQ(found->style & control.styles & ~mask, control.styles & ~mask);
      EXPECT_EQ(found->style & control.lacks, 0u);
    }
  }
}

// The host may open any exported dialog by itself. One that lacks its request, or the dialog that it belongs
// to, ends at once with 0 and touches nothing.
using AdministrationDialogs = Loaded;

// Runs each dialog procedure with its own template and no parameter. The call is modal, so a
// procedure that failed to end its dialog would hang the test here.
TEST_F(AdministrationDialogs, EndAtOnceWithoutWhatTheyWorkOn) {
  const std::pair<int, const char*> dialogs[] = {
      {1104, "Tav5_LoginProc"},          {1103, "Tav5_DatabaseProc"},          {1105, "Tav5_LoginBoxProc"},
      {1106, "Tav5_NewLoginBoxProc"},    {1113, "Tav5_ChangePasswordBoxProc"}, {1108, "Tav7_GroupBoxProc"},
      {1107, "Tav7_NewGroupBoxProc"},    {1109, "Tav7_UserBoxProc"},           {1110, "Tav7_NewUserBoxProc"},
      {1114, "Tav7_ChangeGroupBoxProc"}, {1102, "Tav8_SecurityBoxProc"},       {1112, "Tav8_ColumnBoxProc"},
      {1115, "Tav9_CommandBoxProc"},
  };
  for (const auto& [template_id, name] : dialogs) {
    SCOPED_TRACE(name);
    // DLGPROC is already a pointer, while find_export is given the function type itself, hence the
    // removed pointer.
    const auto procedure = find_export<std::remove_pointer_t<DLGPROC>>(driver.module(), name);
    ASSERT_NE(procedure, nullptr);
    // The 0 has to come from the procedure ending its dialog: DialogBoxParamW returns -1 when the
    // dialog cannot be created, so a missing template does not pass.
    EXPECT_EQ(DialogBoxParamW(driver.module(), MAKEINTRESOURCEW(template_id), nullptr, procedure, 0), 0);

    // The painter's two also need its dialog request.
    if (template_id != 1103 && template_id != 1104) continue;
    // Now the block is there but its request is not. The result is 0 as before, so the difference
    // can be seen only in the block, which must carry the message and the failure code.
    block.Arg2 = nullptr;
    // The dialog procedure receives this value as the lParam of WM_INITDIALOG.
    const auto parameter = reinterpret_cast<LPARAM>(&block);
    EXPECT_EQ(DialogBoxParamW(driver.module(), MAKEINTRESOURCEW(template_id), nullptr, procedure, parameter),
              0);
    EXPECT_THAT(block.MessageText, HasSubstr(L"dialog request"));
    EXPECT_EQ(block.ReturnCode, rc::failure);
  }
  // Looked at once after the loop, so it covers the runs with no parameter as well as the two with
  // an incomplete block.
  EXPECT_THAT(windows.boxes, IsEmpty());
}

}  // namespace
}  // namespace tav
