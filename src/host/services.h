// The host's libraries that the driver finds at run time: znresource.dll, znvm.dll and znsysfunc.dll.
#pragma once

#include <windows.h>

#include "host/layout.h"

namespace tav {

// The host's texts. The object is never released, and its texts live as long as the process.
struct ZnResourceInterface {
  struct Slots {
    void* unused[2];
    const wchar_t*(WINAPI* Text)(ZnResourceInterface* self, const wchar_t* key);
  };
  const Slots* slots;
};
HOST_OFFSET(ZnResourceInterface::Slots, Text, 8);

struct ZnSysFuncInterface {
  struct Slots {
    void* unused;
    // Writes into the caller's buffer of 1024 characters, whose address is at `result`, or puts the address
    // of a buffer of its own from the global allocator there.
    uint8_t(WINAPI* TransformPassword)(ZnSysFuncInterface* self, const wchar_t* password, wchar_t** result);
    void(WINAPI* Release)(ZnSysFuncInterface* self);
  };
  const Slots* slots;
};
HOST_OFFSET(ZnSysFuncInterface::Slots, TransformPassword, 4);
HOST_OFFSET(ZnSysFuncInterface::Slots, Release, 8);

// Never linked: these declarations give the types of the exports that are looked up by name.
extern "C" {
ZnResourceInterface* WINAPI CreateResourceInterface(int32_t kind);
ZnSysFuncInterface* WINAPI CreateSysFuncInterface(int32_t kind);
BOOL WINAPI FN_IsDLLSignatureVerification();
BOOL WINAPI FN_IsStrictMode();
HRESULT WINAPI ob_execute_single_message(void* vm, int32_t reserved1, int32_t reserved2, BOOL* more);
}

}  // namespace tav
