// A text node anchored at its lower-left corner in the regular font.
#pragma once

#include <string>

#include "engine/Label.h"

class MText : public engine::Label {
 public:
  static MText* create(std::string text, float fontSize);

  ~MText() override;
  bool init() override;

  const char* kind() const override { return "MText"; }

 protected:
  MText();
};
