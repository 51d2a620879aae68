#include "connect/password_transform.h"

#include "client/trust.h"
#include "host/module.h"
#include "host/reference.h"
#include "host/services.h"
#include "host/znshr.h"

namespace tav {
namespace {

// Of the transform's two buffers, in characters.
constexpr size_t buffer_size = 1024;

// The host marks a result that is to replace the password.
constexpr std::wstring_view opening_marker = L"%{{";
constexpr std::wstring_view closing_marker = L"}}%";

// The transform is given the address of the pointer to the driver's buffer, and may put a buffer of its own
// from the global allocator there. Both are wiped, and the host's is freed.
class ResultBuffer {
 public:
  ResultBuffer() = default;
  ResultBuffer(const ResultBuffer&) = delete;
  ~ResultBuffer() {
    if (!result_ || result_ == own_.buffer().data()) return;
    SecureZeroMemory(result_, (text().size() + 1) * sizeof(wchar_t));
    ZnShrMemFree(result_);
  }

  wchar_t** address() { return &result_; }

  // The driver's buffer has room for a terminator after the text that fills it.
  std::wstring_view text() const { return result_ ? std::wstring_view{result_} : std::wstring_view{}; }

 private:
  Secret own_ = Secret::with_room(buffer_size);
  wchar_t* result_ = own_.buffer().data();
};

// Empty when the transform is not to be had, or fails.
Secret transform(const Secret& password) {
  const std::optional<std::wstring> path = Sys2_VerifyHostDllBeforeLoad(L"znsysfunc.dll");
  const Library library{path ? LoadLibraryW(path->c_str()) : nullptr};
  auto* create = find_export<decltype(CreateSysFuncInterface)>(library.get(), "CreateSysFuncInterface");
  const Reference<ZnSysFuncInterface> functions{create ? create(0) : nullptr};
  if (!functions) return {};

  ResultBuffer result;
  if (!functions->slots->TransformPassword(functions.get(), password.c_str(), result.address())) return {};
  return Secret{result.text()};
}

}  // namespace

std::optional<NarrowSecret> unwrap_password(std::wstring_view password, const TavStringConverter& converter) {
  if (password.size() >= buffer_size) return std::nullopt;

  const Secret result = transform(Secret{password});
  std::wstring_view text = result.view();
  if (!text.starts_with(opening_marker) || !text.ends_with(closing_marker)) return std::nullopt;
  text.remove_prefix(opening_marker.size());
  text.remove_suffix(closing_marker.size());
  return converter.to_narrow_secret(text);
}

}  // namespace tav
