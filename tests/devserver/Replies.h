// Reading the devserver's replies in tests.
#pragma once

#include <stdexcept>
#include <string>

namespace devserver {

// The reply's message as a T; throws (and so fails the test) on another type.
template <class T, class R>
const T& as(const R& r) {
  const T* m = dynamic_cast<const T*>(r.message.get());
  if (!m) throw std::runtime_error("reply " + std::to_string(r.typeId) + " is a " + r.message->GetTypeName());
  return *m;
}

}  // namespace devserver
