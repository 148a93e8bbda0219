#pragma once

#include <functional>
#include <string>

namespace engine {

// Told of every picture a screen asks for by name: textures by path (also
// through the texture cache's image key), sprite frames by name and sprite
// sheets; `found` is false when a placeholder (or nothing) stands in. For
// checks that a picture pack holds what the screens load.
using PictureLoadHook = std::function<void(const std::string& name, bool found)>;

void setPictureLoadHook(PictureLoadHook hook);
void notePictureLoad(const std::string& name, bool found);

}  // namespace engine
