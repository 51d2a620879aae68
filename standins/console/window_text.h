// The text of a window or of a control.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

inline std::wstring window_text(HWND window) {
  std::wstring text(GetWindowTextLengthW(window), L'\0');
  text.resize(GetWindowTextW(window, text.data(), std::ssize(text) + 1));
  return text;
}

}  // namespace standin
