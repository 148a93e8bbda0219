// A nine-patch picture sized freely, anchored at its lower-left corner.
#pragma once

#include <string>

#include "engine/Scale9Sprite.h"

class M9Path : public engine::ui::Scale9Sprite {
 public:
  // A plain engine nine-patch of the local file `path`, sized `size`.
  static engine::ui::Scale9Sprite* create(std::string path, engine::Size size);

  ~M9Path() override;
  bool init() override;

  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

 protected:
  M9Path();
};
