// A thin wrapper over a dialog window and its controls.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/secret.h"
#include "host/transaction_block.h"

namespace tav {

enum class CheckState { unchecked = BST_UNCHECKED, checked = BST_CHECKED, indeterminate = BST_INDETERMINATE };

// Any control: a label, an edit field, a button or a check box.
class Control {
 public:
  explicit Control(HWND window) : window_(window) {}

  HWND window() const { return window_; }
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
    return SendMessageW(window_, message, wparam, lparam);
  }

  // A control that is disabled passes the focus on, or the keyboard would be dead.
  void enable(bool enabled = true) const;
  void focus() const { SetFocus(window_); }

  std::wstring text() const;
  Secret secret_text() const;
  bool has_text() const { return GetWindowTextLengthW(window_) > 0; }
  void set_text(const wchar_t* text) const { SetWindowTextW(window_, text); }
  void set_text(const std::wstring& text) const { set_text(text.c_str()); }
  void limit_text(size_t max_length) const { send(EM_LIMITTEXT, max_length); }

  CheckState check_state() const { return static_cast<CheckState>(send(BM_GETCHECK)); }
  void set_check_state(CheckState state) const { send(BM_SETCHECK, static_cast<WPARAM>(state)); }
  bool is_checked() const { return check_state() == CheckState::checked; }
  void check(bool checked) const { set_check_state(checked ? CheckState::checked : CheckState::unchecked); }

 private:
  HWND window_;
};

class ListBox : public Control {
 public:
  using Control::Control;

  int count() const { return static_cast<int>(send(LB_GETCOUNT)); }
  std::wstring item(int index) const;
  // The item with that whole text, in any case.
  std::optional<int> find(const std::wstring& text) const;
  // The same in this case only, as the server may tell names apart by it.
  std::optional<int> find_exactly(std::wstring_view text) const;

  // Gives the new item's index.
  int add(const std::wstring& text) const;
  void clear() const { send(LB_RESETCONTENT); }
  // Replaces the items, and redraws once.
  void fill(const std::vector<std::wstring>& texts) const;
  void scroll_to_top() const { send(LB_SETTOPINDEX, 0); }

  // A record that stays with its item when the list sorts itself.
  void attach(int index, void* record) const {
    send(LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(record));
  }
  template <class Record>
  Record* attached(int index) const {
    return reinterpret_cast<Record*>(send(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }

  // For a list with multiple selection.
  bool is_selected(int index) const { return send(LB_GETSEL, static_cast<WPARAM>(index)) > 0; }
  void set_selected(int index, bool selected) const { send(LB_SETSEL, selected, index); }

  // For a list with a single selection.
  std::optional<int> selection() const;
  std::optional<std::wstring> selected_text() const;
  void remove_selected() const;
  void select(std::optional<int> index) const { send(LB_SETCURSEL, static_cast<WPARAM>(index.value_or(-1))); }
  // The first item that begins with the text, in any case.
  void select_beginning(const std::wstring& text) const;
  void remove(std::optional<int> index) const {
    if (index) send(LB_DELETESTRING, static_cast<WPARAM>(*index));
  }
};

class ComboBox : public Control {
 public:
  using Control::Control;

  void add(const std::wstring& text) const;
  // Chooses the item with that whole text, in any case, if there is one.
  void select(const std::wstring& text) const;
};

class Dialog {
 public:
  explicit Dialog(HWND window) : window_(window) {}

  HWND window() const { return window_; }
  Control control(int id) const { return Control{GetDlgItem(window_, id)}; }
  ListBox list(int id) const { return ListBox{GetDlgItem(window_, id)}; }
  ComboBox combo(int id) const { return ComboBox{GetDlgItem(window_, id)}; }
  void end(INT_PTR result) const { EndDialog(window_, result); }

 private:
  HWND window_;
};

// Runs a dialog of this library through the host, and gives the code it ended with.
INT_PTR run_dialog(int template_id, HWND owner, DLGPROC procedure, const void* parameter = nullptr);

// The same for a dialog of the request that is running with the block. The host's requests from inside it
// set their own code and arguments in the block, which are put back when it ends; the outcome is the
// dialog's own: where it ends with the outcome of a request that was refused, what its work left before the
// refusal is put back.
INT_PTR run_dialog(TransactionBlock& block, int template_id, HWND owner, DLGPROC procedure,
                   const void* parameter);

// The hourglass, for the length of a scope.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  WaitCursor(const WaitCursor&) = delete;
  ~WaitCursor() { SetCursor(previous_); }

 private:
  HCURSOR previous_;
};

}  // namespace tav
