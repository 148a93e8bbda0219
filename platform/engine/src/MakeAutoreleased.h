// Factory body shared by the engine's own sources.
#pragma once

#include "engine/Ref.h"

namespace engine {
namespace detail {

// Builds a T through a trivial subclass, so a protected constructor will do,
// runs `init` on it, then pools it or deletes it and gives null.
template <class T, class Init>
T* makeAutoreleased(Init&& init) {
  struct Access : T {};
  T* object = new Access();
  const bool initialised = init(object);
  return autoreleaseIfInitialised(object, initialised);
}

// The same with the plain `init()`.
template <class T>
T* makeAutoreleased() {
  return makeAutoreleased<T>([](T* object) { return object->init(); });
}

}  // namespace detail
}  // namespace engine
