#include "host/module.h"

namespace tav {
namespace {

HINSTANCE module_handle;

}  // namespace

HINSTANCE this_module() { return module_handle; }

void set_this_module(HINSTANCE module) { module_handle = module; }

std::wstring_view module_string(UINT id) {
  // Given no room, LoadStringW points at the text inside the resource.
  const wchar_t* text = L"";
  const int length = LoadStringW(module_handle, id, reinterpret_cast<wchar_t*>(&text), 0);
  return {text, static_cast<size_t>(length)};
}

std::wstring folder_of(const wchar_t* library) {
  const HMODULE module = GetModuleHandleW(library);
  if (!module) return {};
  constexpr DWORD longest_path = 32768;
  std::wstring path(longest_path, L'\0');
  path.resize(GetModuleFileNameW(module, path.data(), longest_path));
  return path.substr(0, path.rfind(L'\\') + 1);
}

}  // namespace tav
