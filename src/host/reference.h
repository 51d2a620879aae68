// The host's counted objects, which have Release in their table of functions.
#pragma once

#include <memory>

namespace tav {

// Owns one reference. An object that is given through an out argument comes with one.
struct ReferenceDeleter {
  void operator()(auto* object) const { object->slots->Release(object); }
};
template <class Object>
using Reference = std::unique_ptr<Object, ReferenceDeleter>;

}  // namespace tav
