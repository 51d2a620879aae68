// The stand-in for the host's system functions: the password transform.
#include "host/services.h"
#include "standins/host/control.h"

namespace {

using standin::host;
using tav::ZnSysFuncInterface;

constexpr size_t result_capacity = 1024;

uint8_t WINAPI transform_password(ZnSysFuncInterface*, const wchar_t* password, wchar_t** result) {
  const auto& transform = host().sysfunc.transform;
  const auto transformed = transform ? transform(password) : std::nullopt;
  if (!transformed) return false;
  if (host().sysfunc.replaces_buffer)
    *result = static_cast<wchar_t*>(tav::ZnShrMemAlloc(result_capacity * sizeof(wchar_t)));
  (*result)[transformed->copy(*result, result_capacity - 1)] = L'\0';
  return true;
}

void WINAPI release(ZnSysFuncInterface* self) {
  ++host().sysfunc.released;
  tav::ZnShrMemFree(self);
}

constexpr ZnSysFuncInterface::Slots slots{nullptr, transform_password, release};

}  // namespace

// The object comes from the global allocator, where a missing or second release shows.
__declspec(dllexport) ZnSysFuncInterface* WINAPI tav::CreateSysFuncInterface(int32_t) {
  auto* object = static_cast<ZnSysFuncInterface*>(ZnShrMemAlloc(sizeof(ZnSysFuncInterface)));
  if (!object) return nullptr;
  ++host().sysfunc.created;
  object->slots = &slots;
  return object;
}
