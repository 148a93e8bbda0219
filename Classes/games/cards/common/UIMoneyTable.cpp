/*
 * Shows the pot as a number on a plate with a chip. createView has createPlate build the nodes at
 * the origin, then places the plate for the zone and sets the pot to 0; a caller wanting another
 * place can use createPlate alone and position the plate itself. Later changes go through
 * setMoneyBetTable, which touches only the label.
 */
#include "UIMoneyTable.h"

#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {
constexpr int kPokerZone = 3;
}

void UIMoneyTable::createView(engine::Node* scene) {
  createPlate(scene);
  if (!plate) return;
  engine::Director* director = engine::Director::getInstance();
  const engine::Size vs = director->getVisibleSize();
  const engine::Vec2 vo = director->getVisibleOrigin();
  const engine::Size ps = plate->getContentSize();
  if (Common::getInstance()->getZoneId() == kPokerZone) {
    // The plate is anchored at its lower left corner, so half its size is taken off to centre it:
    // at height 720 and origin 0, a plate 80 high sits at 576 - 40 = 536.
    plate->setPosition(vo.x + vs.width / 2 - ps.width / 2, vo.y + 0.8f * vs.height - ps.height / 2);
  } else {
    plate->setPosition(vo.x + vs.width / 2 - ps.width / 2, vo.y + 0.6f * vs.height);
  }
  setMoneyBetTable(0);
}

void UIMoneyTable::createPlate(engine::Node* scene) {
  if (!scene) return;
  plate = MSprite::create("228f2adc7fdaadf0e08fde60fe7cf484/sprite_hienthi3.txt");
  if (!plate) return;
  const engine::Size ps = plate->getContentSize();
  plate->setAnchorPoint(engine::Vec2(0, 0));
  scene->addChild(plate);
  float chipWidth = 0;
  if (engine::Sprite* chip = MSprite::create("8f87ede9789123d5785abbba0107c90a/chip.txt")) {
    chip->setAnchorPoint(engine::Vec2(0, 0));
    chip->setPosition(0, 0);
    plate->addChild(chip);
    chipWidth = chip->getContentSize().width;
  }
  potLabel = MLabel::create("", 0.85f * ps.height, true);
  if (potLabel) {
    potLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Half the chip's width moves the number right, clear of the chip: a plate of 200 and a chip
    // of 40 give 92 + 20 = 112. A missing chip counts as width 0.
    potLabel->setPosition(0.46f * ps.width + chipWidth / 2, 0.35f * ps.height);
    plate->addChild(potLabel);
  }
}

void UIMoneyTable::setMoneyBetTable(std::int64_t pot) {
  if (!potLabel) return;
  // At 0 the old text stays in the hidden label; the next pot other than 0 replaces it before it
  // shows.
  if (pot != 0) potLabel->setString(Common::numberFormat(pot));
  potLabel->setVisible(pot != 0);
}
