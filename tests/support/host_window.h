// A window of the host, whose procedure does what the test posts to it. A wait or a modal loop of the driver
// dispatches the work as the host's own message.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>

namespace tav {

class HostWindow {
 public:
  HostWindow() { SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)); }
  HostWindow(const HostWindow&) = delete;
  ~HostWindow() { DestroyWindow(window_); }

  void post(std::function<void()> work) {
    PostMessageW(window_, WM_APP, 0, reinterpret_cast<LPARAM>(&posted_.emplace_back(std::move(work))));
  }
  void type(wchar_t character) { PostMessageW(window_, WM_CHAR, character, 0); }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_APP) (*reinterpret_cast<std::function<void()>*>(lparam))();
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HWND window_ = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  std::deque<std::function<void()>> posted_;
};

}  // namespace tav
