// Text that holds a password, or a statement with one in it.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tav {

// Unlike a standard string, it keeps no characters inside itself and wipes every buffer that it lets go of.
template <class Char>
class BasicSecret {
 public:
  using View = std::basic_string_view<Char>;

  BasicSecret() = default;
  explicit BasicSecret(View text) { *this += text; }

  // A zeroed buffer of `capacity` characters and a terminator, to be filled through buffer().
  static BasicSecret with_room(size_t capacity) {
    BasicSecret secret;
    secret.characters_.resize(capacity + 1);
    return secret;
  }

  BasicSecret& operator+=(View text) {
    characters_.resize(view().size());
    characters_.insert(characters_.end(), text.begin(), text.end());
    characters_.push_back(Char{});
    return *this;
  }

  std::span<Char> buffer() { return characters_; }
  const Char* c_str() const { return characters_.empty() ? &nothing : characters_.data(); }
  View view() const { return c_str(); }

 private:
  template <class T>
  struct WipingAllocator {
    using value_type = T;
    T* allocate(size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* block, size_t count) {
      SecureZeroMemory(block, count * sizeof(T));
      std::allocator<T>{}.deallocate(block, count);
    }
    bool operator==(const WipingAllocator&) const = default;
  };

  static constexpr Char nothing{};
  std::vector<Char, WipingAllocator<Char>> characters_;
};

using Secret = BasicSecret<wchar_t>;
using NarrowSecret = BasicSecret<char>;

}  // namespace tav
