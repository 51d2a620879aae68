#include "host/pool.h"

#include <new>
#include <utility>

#include "host/text.h"

namespace tav {

void* pool_alloc(ZnPool* pool, size_t size, uint32_t flags) {
  void* block = ZnShrPoolAlloc(pool, size, flags);
  if (!block) throw std::bad_alloc{};
  return block;
}

void pool_free(ZnPool* pool, void* block) {
  if (block) ZnShrPoolFree(pool, block);
}

wchar_t* pool_text(ZnPool* pool, std::wstring_view text, uint32_t flags) {
  const size_t capacity = text.size() + 1;
  auto* copy = static_cast<wchar_t*>(pool_alloc(pool, capacity * sizeof(wchar_t), flags));
  copy_text({copy, capacity}, text);
  return copy;
}

void replace_pool_text(ZnPool* pool, wchar_t*& field, std::wstring_view text) {
  wchar_t* old = std::exchange(field, pool_text(pool, text));
  SecureZeroMemory(old, text_of(old).size() * sizeof(wchar_t));
  pool_free(pool, old);
}

void MultiString::add(std::wstring_view name) {
  if (name.empty()) return;
  names_ += name;
  names_ += L'\0';
}

wchar_t* MultiString::hand_over(ZnPool* pool) const {
  if (names_.empty()) return nullptr;
  if (capacity_ == 0) return pool_text(pool, names_);
  std::wstring fitting = names_.substr(0, names_.rfind(L'\0', capacity_ - 2) + 1);
  fitting.resize(capacity_ - 1);
  return pool_text(pool, fitting);
}

}  // namespace tav
