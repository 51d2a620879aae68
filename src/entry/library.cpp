// Loading, unloading and registering the library. Its locks and tables are static objects.

#include "client/client_lib.h"
#include "host/module.h"
#include "host/znshr.h"

namespace tav {
namespace {

constexpr const wchar_t* interface_code = L"TAV";

void Sys2_ModuleInitialize(HINSTANCE instance) { set_this_module(instance); }

// The context is not ended: that would run Open Client under the loader lock.
void Sys2_ModuleTerminate() { unload_client(); }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) Sys2_ModuleInitialize(instance);
  if (reason == DLL_PROCESS_DETACH) Sys2_ModuleTerminate();
  return TRUE;
}

HRESULT WINAPI DllRegisterServer() {
  return ZnShrInterfaceRegister(interface_code, L"Adaptive Server Enterprise");
}

HRESULT WINAPI DllUnregisterServer() { return ZnShrInterfaceUnregister(interface_code); }

// The host looks for this export in every driver.
void WINAPI WEP(int32_t) {}

}  // extern "C"

}  // namespace tav
