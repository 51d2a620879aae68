// The stand-in for the host's virtual machine: two switches and a queue of pending messages.
#include "host/services.h"
#include "standins/host/control.h"

using standin::host;

__declspec(dllexport) BOOL WINAPI tav::FN_IsDLLSignatureVerification() { return host().vm.verify_signatures; }

__declspec(dllexport) BOOL WINAPI tav::FN_IsStrictMode() { return host().vm.strict_mode; }

__declspec(dllexport) HRESULT WINAPI tav::ob_execute_single_message(void*, int32_t, int32_t, BOOL* more) {
  auto& messages = host().vm.messages;
  if (!messages.empty()) {
    const auto message = std::move(messages.front());
    messages.pop_front();
    message();
  }
  *more = !messages.empty();
  return S_OK;
}
