/*
 * Keeps one process-wide callback and tells it about picture loads with a non-empty name; without
 * a hook nothing happens.
 */
#include "engine/PictureLoads.h"

#include <utility>

namespace engine {

namespace {
PictureLoadHook& hookSlot() {
  static PictureLoadHook hook;
  return hook;
}
}  // namespace

void setPictureLoadHook(PictureLoadHook hook) { hookSlot() = std::move(hook); }

void notePictureLoad(const std::string& name, bool found) {
  if (hookSlot() && !name.empty()) hookSlot()(name, found);
}

}  // namespace engine
