/*
 * create() returns a label only after init() has succeeded, with font, size and text already set;
 * a failed init gives null.
 */
#include "MText.h"

#include "UIKit.h"

MText::MText() = default;
MText::~MText() = default;

bool MText::init() { return Label::init(); }

MText* MText::create(std::string text, float fontSize) {
  auto* label = new MText();
  if (!engine::autoreleaseIfInitialised(label, label->init())) return nullptr;
  label->setTTFFontFile(kit::kFontRegular);
  label->setFontSize(fontSize);
  label->setString(text);
  label->setAnchorPoint(engine::Vec2(0, 0));
  return label;
}
