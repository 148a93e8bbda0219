// A two-state switch picture with a caption at its right.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class MCheckbox : public engine::Node {
 public:
  ENGINE_CREATE_FUNC(MCheckbox)

  ~MCheckbox() override;
  bool init() override;
  void onExit() override;

  // Both show the picture of the local file `path`: the caller picks the on
  // and off pictures.
  void on(std::string path);
  void off(std::string path);

  engine::Sprite* getSwitchPicture() const { return switchPicture; }
  engine::Label* getCaption() const { return caption; }

 protected:
  MCheckbox();

 private:
  engine::Sprite* switchPicture = nullptr;
  engine::Label* caption = nullptr;
};
