// This library, and the others in the process.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace tav {

HINSTANCE this_module();
void set_this_module(HINSTANCE module);

// A text of this library's string table; empty when there is none with that id.
std::wstring_view module_string(UINT id);

// The folder of a loaded library, with its final backslash; empty when it is not loaded.
std::wstring folder_of(const wchar_t* library);

struct LibraryDeleter {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;

// Null when the library or its export is missing.
template <class Function>
Function* find_export(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The driver never loads the host's virtual machine, and does without it where it is absent.
constexpr const wchar_t* vm_library = L"znvm.dll";

template <class Function>
Function* find_vm_export(const char* name) {
  return find_export<Function>(GetModuleHandleW(vm_library), name);
}

}  // namespace tav
