// What the declarations of records shared with the host have in common.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

// Pins a field to the offset at which the host, built by another compiler, expects it.
#define HOST_OFFSET(Record, Field, offset) static_assert(offsetof(Record, Field) == (offset))

namespace tav {

static_assert(sizeof(void*) == 4 && sizeof(wchar_t) == 2, "the host is a 32-bit Windows program");

// Host objects whose inside the driver never sees.
struct ZnPool;
struct ZnList;
struct ZnKeyedTable;

// A 32-bit slot that holds a number or an address, depending on the request.
class HostWord {
 public:
  HostWord() = default;
  HostWord(const void* address) : bits_(reinterpret_cast<uintptr_t>(address)) {}
  constexpr HostWord(std::integral auto number) : bits_(static_cast<uintptr_t>(number)) {}

  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(bits_);
  }
  const wchar_t* text() const { return as<const wchar_t>(); }
  int32_t number() const { return static_cast<int32_t>(bits_); }

  explicit operator bool() const { return bits_ != 0; }
  bool operator==(const HostWord&) const = default;

 private:
  uintptr_t bits_;
};

}  // namespace tav
