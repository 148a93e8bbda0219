// The chip bar's choice, the chips a bet throws onto a gate and the
// payouts flying back.
#include <algorithm>
#include <cstdio>

#include "MButton.h"
#include "MSprite.h"
#include "XocXocScene.h"
#include "XocXocSceneShared.h"
#include "engine/Actions.h"
#include "engine/Random.h"

using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;
using xocdia::scene::centreOf;

// Keeps the chosen stake and flies chips between players and gates. A tap on the chip bar ends in
// currentChipValue, taken from betSteps, with the ring moved to match; allIn is a separate flag
// that choosing a chip clears. For a bet, chip sprites fly from the bettor's avatar, or from the
// outside badge when he has none, to a random spot on the gate; refunds travel the other way
// through moveChip. Lookups on the bar go by tag, so each chip must carry its index in betSteps as
// its tag.
void XocXocScene::resetRatioChip(std::int64_t money) {
  if (!chipModel->rescales()) return;
  betSteps = chipModel->stepsFor(money, minBet);
  // An empty list must stop here: std::clamp would get an upper bound of -1 below its lower bound
  // of 0, which it does not allow.
  if (betSteps.empty()) return;
  selectedChip = std::clamp(selectedChip, 0, static_cast<int>(betSteps.size()) - 1);
  currentChipValue = betSteps[selectedChip];
  if (!rescaled || !chipBar) return;
  for (int i = 0; i < static_cast<int>(betSteps.size()); ++i) {
    if (auto* chip = dynamic_cast<MButton*>(chipBar->getChildByTag(i))) chip->setTitleText(chipModel->chipTitle(betSteps[i]));
  }
}

void XocXocScene::chipCallBack(engine::Ref* chip, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* button = dynamic_cast<MButton*>(chip);
  if (!button) return;
  // resetRatioChip reads this index to keep the same chip chosen when the steps are rebuilt.
  if (chipModel->rescales()) selectedChip = button->getTag();
  showChipClicked(button->getName());
  allIn = false;
}

void XocXocScene::tattayCallBack(engine::Ref* button, TouchType type) {
  if (type != TouchType::ENDED) return;
  allIn = true;
  auto* node = dynamic_cast<engine::Node*>(button);
  engine::Node* ring = chipBar ? chipBar->getChildByTag(kRingTag) : nullptr;
  if (node && ring) ring->setPosition(node->getPosition());
  showToast(kAllInToast, 2.f);
}

void XocXocScene::showChipClicked(const std::string& name) {
  if (!chipBar) return;
  for (int i = 0; i < xocdia::kChipCount; ++i) {
    engine::Node* chip = chipBar->getChildByTag(i);
    if (!chip || chip->getName() != name) continue;
    if (engine::Node* ring = chipBar->getChildByTag(kRingTag)) ring->setPosition(chip->getPosition());
    // A chip with no step behind it still gets the ring, but the stake stays as it was.
    if (i < static_cast<int>(betSteps.size())) currentChipValue = betSteps[i];
    return;
  }
}

void XocXocScene::selectChip(int index) {
  allIn = false;
  selectedChip = index;
  currentChipValue = index >= 0 && index < static_cast<int>(betSteps.size()) ? betSteps[index] : 0;
  engine::Node* chip = chipBar ? chipBar->getChildByTag(index) : nullptr;
  engine::Node* ring = chipBar ? chipBar->getChildByTag(kRingTag) : nullptr;
  if (chip && ring) ring->setPosition(chip->getPosition());
}

void XocXocScene::showTattayClicked() {
  if (!chipBar) return;
  for (int i = 0; i < xocdia::kChipCount; ++i) chipBar->getChildByTag(i);
}

int XocXocScene::getChipType(std::int64_t amount) const { return chipModel->chipType(amount, betSteps, minBet); }

std::pair<std::int64_t, std::int64_t> XocXocScene::getCountOfChip(std::int64_t amount, int unit) const {
  return chipModel->countOfChip(amount, unit, minBet);
}

UIXocDiaGate* XocXocScene::findGateById(int id) {
  for (UIXocDiaGate* g : gates) {
    if (g->getSubType() == id) return g;
  }
  return nullptr;
}

engine::Vec2 XocXocScene::outsidePoint() const { return centreOf(outsideBadge); }

void XocXocScene::addChipWhenBet(int gateId, const std::string& chipFrame, std::int64_t userId) {
  UIXocDiaGate* gate = findGateById(gateId);
  if (!gate) return;
  MSprite* chip = MSprite::createwithFrameName(chipFrame);
  if (!chip) return;
  const engine::Size cs = chip->getContentSize();
  Vec2 start = outsidePoint();
  if (Avatar* a = findAvatarOfPlayer(userId)) start = Vec2(a->getPositionX() - cs.width / 2, a->getPositionY());
  start = Vec2(static_cast<float>(static_cast<int>(start.x)), static_cast<float>(static_cast<int>(start.y)));
  chip->setAnchorPoint(Vec2(0.5f, 0.5f));
  chip->setPosition(start);
  addChild(chip);
  const xocdia::GateRow* row = xocdia::gateRow(gateId);
  const float f = row ? row->spread : 1.5f;
  // With a spread of 1.5 and a chip 40 wide, the chip lands up to 36 to either side of the gate's
  // centre line.
  const float dx = engine::randomFloat(-0.6f * f * cs.width, 0.6f * f * cs.width);
  // The chips stay above the gate's totals along its bottom edge: a pile
  // there would hide the amounts.
  float low = (gate->getSubGate() ? -1.5f : -2.5f) * cs.height;
  float high = 0.5f * cs.height;
  if (const engine::Label* total = gate->getTotalLabel()) {
    const float labelsTop = total->getPositionY() + total->getContentSize().height * total->getScaleY();
    const float top = convertToNodeSpace(gate->convertToWorldSpace(Vec2(0, labelsTop))).y;
    // Raises the lower limit until the chip's bottom edge clears the labels. For a gate at y 300,
    // labels ending at 270 and a chip 40 high, low becomes 270 + 20 - 300 = -10.
    low = std::max(low, top + 0.5f * cs.height * chip->getScaleY() - gate->getPositionY());
    // Keeps the range from turning inside out when the labels reach high; dy is then fixed at low.
    high = std::max(high, low);
  }
  const float dy = engine::randomFloat(low, high);
  const Vec2 target = gate->getPosition() + Vec2(dx, dy);
  gate->addChips(chip);
  // The first half of the way takes 0.2 s and the second 0.1 s, so the chip speeds up as it lands.
  chip->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.2f, Vec2((start.x + target.x) / 2, (start.y + target.y) / 2)),
      engine::MoveTo::create(0.1f, target)));
}

void XocXocScene::drawChipsOnGate(int gateId, std::int64_t amount, std::int64_t userId) {
  char frame[32];
  for (int unit : xocdia::drawAmountAsChips(*chipModel, amount, minBet)) {
    std::snprintf(frame, sizeof(frame), "chip%d.png", unit);
    addChipWhenBet(gateId, frame, userId);
  }
}

void XocXocScene::refundsChip(Vec2 to, Vec2 from, std::int64_t amount) {
  // Each payout group makes one flight; the unit is passed on but does not change the picture.
  for (int unit : xocdia::payoutGroups(*chipModel, amount, minBet)) addChipWinMoney(to, from, unit, 0);
}

void XocXocScene::addChipWinMoney(Vec2 to, Vec2 from, int, int) {
  if (!xocdia::payoutFlies(from.x, from.y, to.x, to.y)) return;
  moveChip(from, to);
}

// Picks the largest ladder step that a hundredth of ownMoney reaches, so the ladder must stay in
// descending order. With 3,500,000 the hundredth is 35,000 and the step 20,000; a min of 50,000
// would win over it. Below 1,000 the fallback is 500.
std::int64_t XocXocScene::getUserMinBet(std::int64_t min) const {
  static const std::int64_t kLadder[] = {5000000, 2000000, 1000000, 500000, 200000, 100000,
                                         50000,   20000,   10000,   5000,   2000,   1000};
  const std::int64_t m = ownMoney / 100;
  std::int64_t value = 500;
  for (std::int64_t step : kLadder) {
    if (m > step - 1) {
      value = step;
      break;
    }
  }
  return std::max(value, min);
}

std::string XocXocScene::getGateName(std::int64_t id) const {
  const std::string key = xocdia::gateNameKey(id);
  return key == " " ? key : getLanguageStringWithKey(key.c_str());
}
