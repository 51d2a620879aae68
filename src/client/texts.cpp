#include "client/texts.h"

#include <atomic>

#include "client/trust.h"
#include "host/module.h"
#include "host/outcome.h"
#include "host/text.h"

namespace tav {
namespace {

constexpr const wchar_t* resource_library = L"znresource.dll";

std::atomic<decltype(CreateResourceInterface)*> known_factory;

HMODULE load_resource_library() {
  const auto path = Sys2_VerifyHostDllBeforeLoad(resource_library);
  if (!path) return nullptr;
  if (const HMODULE module = LoadLibraryW(path->c_str())) return module;
  return LoadLibraryW((folder_of(L"znshr.dll") + resource_library).c_str());
}

}  // namespace

TavResourceLoader::TavResourceLoader() : factory_(known_factory) {
  if (factory_) return;
  Library library{load_resource_library()};
  factory_ = find_export<decltype(CreateResourceInterface)>(library.get(), "CreateResourceInterface");
  if (!factory_) return;
  library.release();
  known_factory = factory_;
}

const wchar_t* TavResourceLoader::text(const wchar_t* key) const {
  ZnResourceInterface* texts = factory_ ? factory_(1) : nullptr;
  const wchar_t* text = texts ? texts->slots->Text(texts, key) : nullptr;
  return text ? text : L"";
}

std::wstring message_text(const wchar_t* key, std::initializer_list<std::wstring_view> arguments) {
  const wchar_t* text = TavResourceLoader{}.text(key);
  return arguments.size() == 0 ? text : format_text(text, arguments);
}

void fail_with_key(TransactionBlock& block, const wchar_t* key,
                   std::initializer_list<std::wstring_view> arguments) {
  fail(block, message_text(key, arguments));
}

}  // namespace tav
