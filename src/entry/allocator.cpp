// The driver's own objects live in the host's global allocator. The other forms of new and delete end here.

#include <algorithm>
#include <new>

#include "host/znshr.h"

void* operator new(size_t size) {
  void* block = tav::ZnShrMemAlloc(std::max<size_t>(size, 1));
  if (!block) throw std::bad_alloc{};
  return block;
}

void operator delete(void* block) noexcept {
  if (block) tav::ZnShrMemFree(block);
}

void operator delete(void* block, size_t) noexcept { operator delete(block); }
