// Reads a dialog template of the library as the dialog manager would, so that a test can compare the
// template with what the host relies on: its ids, texts, styles and sizes.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

namespace tav {

struct TemplateControl {
  int id;
  std::wstring window_class;  // "Button", "Edit", "Static", "ListBox" or "ComboBox" for the predefined ones
  std::wstring text;
  DWORD style;
};

struct DialogTemplate {
  DWORD style;
  std::wstring caption;
  short x, y, width, height;  // in dialog units
  WORD point_size;
  std::wstring font;
  std::vector<TemplateControl> controls;
};

namespace dialog_template_reading {

class Reader {
 public:
  explicit Reader(const BYTE* data) : at_(data) {}

  template <class Value>
  Value take() {
    Value value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }

  // A name or an ordinal, as a menu, a class and a title are written.
  std::wstring name_or_ordinal() {
    const WORD first = take<WORD>();
    if (first == 0xFFFF) return ordinal_name(take<WORD>());
    std::wstring text;
    for (WORD unit = first; unit != 0; unit = take<WORD>()) text += static_cast<wchar_t>(unit);
    return text;
  }

  void align_to_dword() {
    while (reinterpret_cast<uintptr_t>(at_) % sizeof(DWORD)) ++at_;
  }
  void skip(size_t bytes) { at_ += bytes; }

 private:
  static std::wstring ordinal_name(WORD ordinal) {
    constexpr const wchar_t* predefined[] = {L"Button",  L"Edit",      L"Static",
                                             L"ListBox", L"ScrollBar", L"ComboBox"};
    if (ordinal >= 0x80 && ordinal < 0x80 + std::size(predefined)) return predefined[ordinal - 0x80];
    return L"#" + std::to_wstring(ordinal);
  }

  const BYTE* at_;
};

}  // namespace dialog_template_reading

// Both forms, DIALOG and DIALOGEX. None when the library has no such template.
inline std::optional<DialogTemplate> read_dialog_template(HMODULE module, int id) {
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
  if (!found) return std::nullopt;
  dialog_template_reading::Reader read{static_cast<const BYTE*>(LockResource(LoadResource(module, found)))};

  DialogTemplate dialog{};
  const WORD version = read.take<WORD>(), signature = read.take<WORD>();
  const bool extended = version == 1 && signature == 0xFFFF;
  if (extended) {
    read.skip(2 * sizeof(DWORD));  // help id, extended style
    dialog.style = read.take<DWORD>();
  } else {
    dialog.style = MAKELONG(version, signature);
    read.skip(sizeof(DWORD));
  }
  const WORD count = read.take<WORD>();
  dialog.x = read.take<short>(), dialog.y = read.take<short>();
  dialog.width = read.take<short>(), dialog.height = read.take<short>();
  read.name_or_ordinal();  // menu
  read.name_or_ordinal();  // class
  dialog.caption = read.name_or_ordinal();
  if (dialog.style & DS_SETFONT) {
    dialog.point_size = read.take<WORD>();
    if (extended) read.skip(sizeof(WORD) + 2);  // weight, italic, character set
    dialog.font = read.name_or_ordinal();
  }

  for (WORD item = 0; item < count; ++item) {
    read.align_to_dword();
    TemplateControl control{};
    if (extended) read.skip(2 * sizeof(DWORD));  // help id, extended style
    control.style = read.take<DWORD>();
    if (!extended) read.skip(sizeof(DWORD));
    read.skip(4 * sizeof(short));  // position and size, which are the dialog's own business
    control.id = extended ? static_cast<int>(read.take<DWORD>()) : static_cast<short>(read.take<WORD>());
    control.window_class = read.name_or_ordinal();
    control.text = read.name_or_ordinal();
    read.skip(read.take<WORD>());  // creation data
    dialog.controls.push_back(std::move(control));
  }
  return dialog;
}

// What would keep the mnemonics of a dialog from working: a letter that two controls share, or a label whose
// letter leads to no field, since the dialog manager moves on to the next control with a tab stop.
inline std::vector<std::wstring> mnemonic_faults(const DialogTemplate& dialog) {
  std::vector<std::wstring> faults;
  std::wstring letters;
  for (auto control = dialog.controls.begin(); control != dialog.controls.end(); ++control) {
    const size_t mark = control->text.find(L'&');
    if (mark == std::wstring::npos || mark + 1 == control->text.size()) continue;
    const wchar_t letter = static_cast<wchar_t>(std::towlower(control->text[mark + 1]));
    if (letters.find(letter) != std::wstring::npos) faults.push_back(L"a second " + std::wstring{letter});
    letters += letter;

    if (_wcsicmp(control->window_class.c_str(), L"Static") != 0) continue;
    const auto field = std::find_if(control + 1, dialog.controls.end(),
                                    [](const TemplateControl& next) { return next.style & WS_TABSTOP; });
    const bool is_field =
        field != dialog.controls.end() && (_wcsicmp(field->window_class.c_str(), L"Edit") == 0 ||
                                           _wcsicmp(field->window_class.c_str(), L"ListBox") == 0 ||
                                           _wcsicmp(field->window_class.c_str(), L"ComboBox") == 0);
    if (!is_field) faults.push_back(control->text + L" leads to no field");
  }
  return faults;
}

}  // namespace tav
