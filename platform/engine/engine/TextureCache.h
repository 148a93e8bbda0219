#pragma once

#include <string>
#include <unordered_map>

#include "engine/Texture2D.h"

namespace engine {

// Textures by key. Loading by path reads through the search paths and the
// encrypted-resource rule; the path is the key.
class TextureCache {
 public:
  static TextureCache* getInstance();

  // Cached texture, or loads the file. A file that is present but cannot be
  // decrypted or decoded gives null and a log line. A missing file gives a
  // placeholder of the registered (or default) size while placeholders are
  // enabled in the picture-size registry; placeholders are not cached.
  Texture2D* addImage(const std::string& path);
  // Adds a texture of `image` under `key` (replacing nothing: an existing
  // texture under the key is returned as it is).
  Texture2D* addImage(Image* image, const std::string& key);
  Texture2D* getTextureForKey(const std::string& key) const;

  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  void removeAllTextures();
  std::size_t getTextureCount() const { return textures_.size(); }

 private:
  TextureCache() = default;
  std::unordered_map<std::string, Texture2D*> textures_;
};

}  // namespace engine
