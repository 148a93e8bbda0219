/*
 * Serves as a factory for stock engine nine-patches: create returns a plain Scale9Sprite, not an
 * M9Path, or null when loading fails.
 */
#include "M9Path.h"

M9Path::M9Path() = default;
M9Path::~M9Path() = default;

bool M9Path::init() { return Scale9Sprite::init(); }

engine::ui::Scale9Sprite* M9Path::create(std::string path, engine::Size size) {
  engine::ui::Scale9Sprite* sprite = engine::ui::Scale9Sprite::create(path);
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(engine::Vec2(0, 0));
  sprite->setContentSize(size);
  return sprite;
}
