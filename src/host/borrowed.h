// A field that is lent out for a scope.
#pragma once

#include <type_traits>

namespace tav {

// Puts the field's value back when the scope ends.
template <class T>
class Borrowed {
 public:
  explicit Borrowed(T& field) : field_(field), value_(field) {}
  Borrowed(T& field, std::type_identity_t<T> meanwhile) : Borrowed(field) { field = meanwhile; }
  Borrowed(const Borrowed&) = delete;
  ~Borrowed() { field_ = value_; }

 private:
  T& field_;
  T value_;
};

}  // namespace tav
