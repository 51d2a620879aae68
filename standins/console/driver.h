// zntav.dll, loaded as the host loads it and known only by its exports.
#pragma once

#include <windows.h>

#include <string>

#include "standins/console/failure.h"

namespace standin {

class Driver {
 public:
  Driver() : module_(LoadLibraryW(L"zntav.dll")) {
    if (!module_) throw Failure{L"zntav.dll cannot be loaded: error " + std::to_wstring(GetLastError())};
  }
  Driver(const Driver&) = delete;
  ~Driver() { FreeLibrary(module_); }

  HMODULE module() const { return module_; }

  template <class FunctionPointer>
  FunctionPointer find(const char* name) const {
    return reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

}  // namespace standin
