#include "admin/dialog.h"

#include <algorithm>

#include "host/module.h"
#include "host/reentry.h"
#include "host/znshr.h"

namespace tav {
namespace {

std::optional<int> index_of(LRESULT answer) {
  return answer < 0 ? std::nullopt : std::optional{static_cast<int>(answer)};
}

}  // namespace

void Control::enable(bool enabled) const {
  if (!enabled && GetFocus() == window_) SendMessageW(GetParent(window_), WM_NEXTDLGCTL, 0, FALSE);
  EnableWindow(window_, enabled);
}

std::wstring Control::text() const { return std::wstring{secret_text().view()}; }

Secret Control::secret_text() const {
  const int length = GetWindowTextLengthW(window_);
  Secret text = Secret::with_room(static_cast<size_t>(length));
  GetWindowTextW(window_, text.buffer().data(), length + 1);
  return text;
}

std::wstring ListBox::item(int index) const {
  const auto position = static_cast<WPARAM>(index);
  std::wstring text(static_cast<size_t>(std::max<LRESULT>(send(LB_GETTEXTLEN, position), 0)), L'\0');
  send(LB_GETTEXT, position, reinterpret_cast<LPARAM>(text.data()));
  return text;
}

std::optional<int> ListBox::find(const std::wstring& text) const {
  return index_of(send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
}

std::optional<int> ListBox::find_exactly(std::wstring_view text) const {
  for (int index = 0; index < count(); ++index) {
    if (item(index) == text) return index;
  }
  return std::nullopt;
}

int ListBox::add(const std::wstring& text) const {
  return static_cast<int>(send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void ListBox::fill(const std::vector<std::wstring>& texts) const {
  send(WM_SETREDRAW, FALSE);
  clear();
  for (const std::wstring& text : texts) add(text);
  send(WM_SETREDRAW, TRUE);
  RedrawWindow(window(), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

std::optional<int> ListBox::selection() const { return index_of(send(LB_GETCURSEL)); }

std::optional<std::wstring> ListBox::selected_text() const {
  const std::optional<int> index = selection();
  return index ? std::optional{item(*index)} : std::nullopt;
}

void ListBox::remove_selected() const { remove(selection()); }

void ListBox::select_beginning(const std::wstring& text) const {
  send(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::add(const std::wstring& text) const {
  send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::select(const std::wstring& text) const {
  const LRESULT index =
      send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (index != CB_ERR) send(CB_SETCURSEL, static_cast<WPARAM>(index));
}

INT_PTR run_dialog(int template_id, HWND owner, DLGPROC procedure, const void* parameter) {
  INT_PTR result = 0;
  ZnShrDialogRun(this_module(), template_id, owner, procedure, reinterpret_cast<LPARAM>(parameter), &result);
  return result;
}

INT_PTR run_dialog(TransactionBlock& block, int template_id, HWND owner, DLGPROC procedure,
                   const void* parameter) {
  const HostsFields fields{block};
  const INT_PTR result = run_dialog(template_id, owner, procedure, parameter);
  // A request that the host sent from inside the dialog and that was refused is not the dialog's outcome.
  RunningRequest::put_back_outcome_before_refusal(block);
  return result;
}

}  // namespace tav
