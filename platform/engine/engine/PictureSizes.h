#pragma once

#include <string>
#include <unordered_map>

#include "engine/Types.h"

namespace engine {

// Sizes of pictures the package would hold. Layouts need them even where
// the package is absent: the size of a path or frame name is that of the
// loaded picture when there is one, else a registered size (tests), else
// the default.
class PictureSizes {
 public:
  static PictureSizes& getInstance();

  void registerSize(const std::string& name, const Size& size);
  void unregisterSize(const std::string& name);
  bool isRegistered(const std::string& name) const;

  void setDefaultSize(const Size& size) { defaultSize_ = size; }
  const Size& getDefaultSize() const { return defaultSize_; }

  // Whether a missing picture file or frame stands in as a placeholder of
  // its size (on by default: this machine has no package).
  void setPlaceholdersEnabled(bool enabled) { placeholders_ = enabled; }
  bool placeholdersEnabled() const { return placeholders_; }

  // Registered size for a name (also matched by its last path component);
  // false when none is registered.
  bool registeredSize(const std::string& name, Size& out) const;
  // Loaded picture (texture cache, sprite frame), registered size, default.
  Size sizeOf(const std::string& name) const;

  // Back to the start state: nothing registered, default 100 x 100,
  // placeholders on.
  void reset();

 private:
  PictureSizes() = default;
  std::unordered_map<std::string, Size> sizes_;
  Size defaultSize_{100.f, 100.f};
  bool placeholders_ = true;
};

}  // namespace engine
