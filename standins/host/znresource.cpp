// The stand-in for the host's resource library.
#include "host/services.h"
#include "standins/host/resource_texts.h"

namespace {

using tav::ZnResourceInterface;

constexpr int32_t message_texts = 1;

const wchar_t* WINAPI text(ZnResourceInterface*, const wchar_t* key) { return standin::resource_text(key); }

// The first slot stays empty, so that the text function lands in the second.
constexpr ZnResourceInterface::Slots slots{{}, text};
ZnResourceInterface resources{&slots};

}  // namespace

__declspec(dllexport) ZnResourceInterface* WINAPI tav::CreateResourceInterface(int32_t kind) {
  // Callers share one static object, so a second call gives the same pointer.
  return kind == message_texts ? &resources : nullptr;
}
