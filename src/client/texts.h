// The message texts of the host's resource library, by key.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "host/services.h"
#include "host/transaction_block.h"

namespace tav {

constexpr const wchar_t* product_caption = L"Corvanta";

// Loads the resource library if no earlier loader has. Once loaded, it stays for the life of the process.
class TavResourceLoader {
 public:
  TavResourceLoader();

  // Empty while the library is missing or refused.
  const wchar_t* text(const wchar_t* key) const;

 private:
  decltype(CreateResourceInterface)* factory_;
};

// The key's text, with the arguments in place of its placeholders; without arguments, as it stands.
std::wstring message_text(const wchar_t* key, std::initializer_list<std::wstring_view> arguments = {});

// Ends the request with return code 999 and that text.
[[gnu::cold]] void fail_with_key(TransactionBlock& block, const wchar_t* key,
                                 std::initializer_list<std::wstring_view> arguments = {});

}  // namespace tav
