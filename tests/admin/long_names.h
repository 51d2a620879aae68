// Account names that only a reader which keeps whole names can tell apart.
#pragma once

#include <cstddef>
#include <string>

namespace tav {

// `count` times "é" as UTF-8 sends it, two bytes each: 16 of them take 32 bytes, and cut at 30 they are
// another name, of 15.
inline std::string utf8_e_acutes(size_t count) {
  std::string name;
  for (size_t i = 0; i < count; ++i) name += "\xc3\xa9";
  return name;
}

}  // namespace tav
