/*
 * Lays out a switch picture and its caption once in init; it stores no checked state, so the
 * caller must track it.
 */
#include "MCheckbox.h"

#include "MLabel.h"
#include "MSprite.h"

MCheckbox::MCheckbox() = default;
MCheckbox::~MCheckbox() = default;

bool MCheckbox::init() {
  if (!Node::init()) return false;
  switchPicture = MSprite::create("toogle_off.png");
  if (!switchPicture) return false;
  switchPicture->setPosition(0, 0);
  addChild(switchPicture);
  const engine::Size picture = switchPicture->getContentSize();
  caption = MLabel::create("sound", 30, engine::Color3B(0, 0, 0), false);
  if (caption) {
    // Beside a 60 by 30 picture, a 20-high caption goes to (65, 5). Swapping the picture later
    // does not move it.
    caption->setPosition(picture.width + 5, picture.height / 2 - caption->getContentSize().height / 2);
    addChild(caption);
  }
  return true;
}

void MCheckbox::onExit() { Node::onExit(); }

void MCheckbox::on(std::string path) {
  if (switchPicture) switchPicture->setTexture(path);
}

void MCheckbox::off(std::string path) {
  if (switchPicture) switchPicture->setTexture(path);
}
