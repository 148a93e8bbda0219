#include "MText.h"

#include "UIKit.h"

MText::MText() = default;
MText::~MText() = default;

bool MText::init() { return Label::init(); }

MText* MText::create(std::string text, float fontSize) {
  auto* label = new MText();
  if (!label->init()) {
    delete label;
    return nullptr;
  }
  label->autorelease();
  label->setTTFFontFile(kit::kFontRegular);
  label->setFontSize(fontSize);
  label->setString(text);
  label->setAnchorPoint(engine::Vec2(0, 0));
  return label;
}
