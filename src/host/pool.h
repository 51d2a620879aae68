// Blocks of a host pool. An exhausted pool throws std::bad_alloc, which stops at the export.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/znshr.h"

namespace tav {

struct PoolDeleter {
  ZnPool* pool = nullptr;
  void operator()(void* block) const { ZnShrPoolFree(pool, block); }
};

// Owns a pool block until it is released to the host.
template <class T>
using PoolPtr = std::unique_ptr<T, PoolDeleter>;

// A block that is not cleared.
void* pool_alloc(ZnPool* pool, size_t size, uint32_t flags = 0);

// Does nothing for null.
void pool_free(ZnPool* pool, void* block);

// A zeroed block, by default of the record's size.
template <class T>
PoolPtr<T> pool_new(ZnPool* pool, uint32_t flags = 0, size_t size = sizeof(T)) {
  return {static_cast<T*>(memset(pool_alloc(pool, size, flags), 0, size)), PoolDeleter{pool}};
}

// A terminated copy, to be stored at once in a record or a block of the host.
wchar_t* pool_text(ZnPool* pool, std::wstring_view text, uint32_t flags = 0);

// Replaces a text that is known to be the pool's. The old one is wiped, as it may be a password.
void replace_pool_text(ZnPool* pool, wchar_t*& field, std::wstring_view text);

// Names one after the other, each terminated, with an empty one after the last.
class MultiString {
 public:
  // Given a capacity, the block has just so many units, and the list ends with the last name that fits.
  explicit MultiString(size_t capacity = 0) : capacity_(capacity) {}

  // An empty name would end the list early, and is left out.
  void add(std::wstring_view name);

  // Null when there is no name.
  wchar_t* hand_over(ZnPool* pool) const;

 private:
  size_t capacity_;
  std::wstring names_;
};

}  // namespace tav
