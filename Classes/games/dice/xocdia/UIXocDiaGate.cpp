/*
 * Draws one betting gate as a button carrying two money labels, a ratio or centre picture, and the
 * chips laid on it. create returns a fully built gate or null, and the later methods use the
 * labels made in build without checking them. The totals live both in info_ and in the labels:
 * updateGateInfo writes both, while setTotalBet and setTotalPlayerBet touch only what is on
 * screen. The gate holds a reference to each chip but leaves placing it to the caller. When a
 * round ends, releaseChips lets the chips go in the way its caller picks and zeroTotals clears the
 * figures.
 */
#include "UIXocDiaGate.h"

#include <cmath>
#include <cstdio>

#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "engine/Actions.h"
#include "engine/PictureSizes.h"
#include "engine/Random.h"

using engine::Color3B;
using engine::Vec2;

namespace {

const std::string kFolder = xocdia::kFolder;

// "1 : 15": a whole ratio as an amount is written, grouped and with no
// decimal part; a fraction keeps its one decimal.
std::string ratioText(const char* separator, double ratio) {
  const double whole = std::floor(ratio);
  // Below 9e15 a double still holds every whole number exactly and the cast fits 64 bits. So 15
  // gives "1 : 15", while 0.5 goes on to the "%.1f" form as "1 : 0.5".
  if (ratio == whole && std::fabs(ratio) < 9e15) {
    return std::string("1") + separator + Common::numberFormat(static_cast<std::int64_t>(whole));
  }
  char text[64];
  std::snprintf(text, sizeof(text), "1%s%.1f", separator, ratio);
  return text;
}

}  // namespace

UIXocDiaGate* UIXocDiaGate::create(const xocdia::CommonBetGateInfo& info, std::string frameImage, double ratio) {
  auto* gate = new UIXocDiaGate();
  // build reads the type id from info_, so it must be set first.
  gate->info_ = info;
  if (!gate->init() || !gate->build(std::move(frameImage), ratio)) {
    delete gate;
    return nullptr;
  }
  // The caller has to add or retain the gate, or the pool frees it.
  gate->autorelease();
  return gate;
}

UIXocDiaGate::~UIXocDiaGate() {
  // This gives back the references taken in addChips; it does not take the chips out of the scene.
  for (engine::Sprite* chip : chips_) chip->release();
  if (subTypeBadge_) subTypeBadge_->release();
}

bool UIXocDiaGate::init() { return MButton::init(); }

std::size_t UIXocDiaGate::chipCap() const {
  const xocdia::GateRow* row = xocdia::gateRow(info_.getTypeId());
  // The gate's table row decides; 50 or 100 applies only to an id without one.
  return row ? row->chipCap : (subGate_ ? 50 : 100);
}

bool UIXocDiaGate::build(std::string frameImage, double ratio) {
  setZoomScale(kZoom);
  setPressedActionEnabled(true);
  const int id = info_.getTypeId();
  subGate_ = xocdia::isSubGate(id);
  ratio_ = ratio;
  loadDecryptTextTure(frameImage);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  const float w = getWidth();
  const float h = getHeight();
  // Both money labels are sized from this one picture, not from the gate's own width, so they
  // match across gates of different sizes.
  const float u = engine::PictureSizes::getInstance().sizeOf(kFolder + "khung_cuoc_nho.txt").width;
  const bool odd = id == xocdia::kOddGate;

  ownLabel_ = MLabel::create(Common::convertLongToMoneyView(info_.getTotalPlayerBet()), u / 6, Color3B(120, 252, 168),
                             false);
  totalLabel_ = MLabel::create(Common::convertLongToMoneyView(info_.getTotalBet()), u / 6, Color3B(255, 255, 0), false);
  ratioLabel_ = MLabel::create(ratioText("\u3000: ", ratio), w / 5, Color3B(221, 155, 156), false);
  if (!ownLabel_ || !totalLabel_ || !ratioLabel_) return false;
  for (engine::Label* l : {ownLabel_, totalLabel_}) {
    l->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(3, -3));
  }
  // The player's own stake ends near the right edge and the total starts near the left, so both
  // grow inwards as the amounts lengthen.
  ownLabel_->setAnchorPoint(Vec2(1, 0));
  ownLabel_->setPosition(w * (odd ? 0.95f : 0.94f), u * 0.01f);
  totalLabel_->setAnchorPoint(Vec2(0, 0));
  totalLabel_->setPosition(w * (odd ? 0.06f : 0.05f), u * 0.01f);
  addChild(ownLabel_);
  addChild(totalLabel_);
  ratioLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
  ratioLabel_->setPosition(w / 2, h / 2);

  if (subGate_) {
    subTypeBadge_ = MSprite::create(kFolder + "sub_type_bg.txt");
    if (!subTypeBadge_) return false;
    // The badge is not added as a child here, so this reference is what keeps it alive; the
    // destructor gives it back.
    subTypeBadge_->retain();
    subTypeBadge_->setAnchorPoint(Vec2(0.5f, 1));
    const engine::Size b = subTypeBadge_->getContentSize();
    for (int i = 0; i < 4; ++i) {
      // The id sets the mix: an id of 1 gives three mini_trang and then one mini_do.
      engine::Sprite* coin = MSprite::create(kFolder + (i < 4 - id ? "mini_trang.txt" : "mini_do.txt"));
      if (!coin) continue;
      coin->setAnchorPoint(Vec2(0.5f, 0.5f));
      // Offsets of -1.65, -0.55, 0.55 and 1.65 coin widths centre the four on the badge.
      coin->setPosition(b.width / 2 + (i - 1.5f) * coin->getContentSize().width * 1.1f, b.height / 2);
      subTypeBadge_->addChild(coin);
    }
    addChild(ratioLabel_, 1);
  } else {
    const xocdia::GateRow* row = xocdia::gateRow(id);
    if (row && row->centreImage) {
      if (engine::Sprite* text = MSprite::create(row->centreImage)) {
        text->setAnchorPoint(Vec2(0.5f, 0.5f));
        text->setPosition(w / 2, h / 2);
        addChild(text, 1);
      }
    }
    // Even and odd pay one to one: the ratio is never shown.
    ratioLabel_->setVisible(false);
    // Though hidden, the label is still added, since setRatio and setBetLabelPosX use it on every
    // gate.
    addChild(ratioLabel_, 1);
  }
  return true;
}

void UIXocDiaGate::setTotalBet(std::int64_t amount) {
  // A total of 0 also takes the chips away at once, with no fade, so updateGateInfo(0) clears the
  // gate's chips too.
  if (amount == 0) releaseChips([](engine::Sprite* chip) { chip->removeFromParentAndCleanup(true); });
  totalLabel_->setString(Common::convertLongToMoneyView(amount));
}

void UIXocDiaGate::setTotalPlayerBet(std::int64_t amount) {
  ownLabel_->setString(Common::convertLongToMoneyView(amount));
}

void UIXocDiaGate::updateGateInfo(std::int64_t total) {
  info_.updateInfo(total);
  setTotalBet(total);
}

void UIXocDiaGate::updateGateInfo(std::int64_t total, std::int64_t player) {
  info_.updateInfo(total, player);
  setTotalBet(total);
  setTotalPlayerBet(player);
}

void UIXocDiaGate::setRatio(double ratio) {
  ratio_ = ratio;
  ratioLabel_->setString(ratioText(" : ", ratio));
}

void UIXocDiaGate::addChips(engine::Sprite* chip) {
  if (!chip) return;
  // At the cap the oldest chip makes room: with a cap of 50 the 51st pushes out the first. The
  // check for empty protects front() should the cap be 0.
  if (chips_.size() >= chipCap() && !chips_.empty()) {
    engine::Sprite* oldest = chips_.front();
    chips_.erase(chips_.begin());
    // The gate's own reference keeps the chip valid through the removal, so the release comes
    // last.
    oldest->removeFromParentAndCleanup(true);
    oldest->release();
  }
  chip->retain();
  chips_.push_back(chip);
}

void UIXocDiaGate::gateWillWin() {
  const xocdia::GateRow* row = xocdia::gateRow(info_.getTypeId());
  if (!row) return;
  engine::Sprite* light = MSprite::create(row->winFrame);
  if (!light) return;
  light->setAnchorPoint(Vec2(0.5f, 0.5f));
  light->setPosition(getWidth() / 2, getHeight() / 2);
  addChild(light);
  // Each blink takes 1 second, 5 in all; the second action, running alongside, removes the light
  // after 6.
  light->runAction(engine::Repeat::create(
      engine::Sequence::create(engine::FadeOut::create(0.375f), engine::DelayTime::create(0.25f),
                               engine::FadeIn::create(0.375f)),
      5));
  light->runAction(engine::Sequence::create(engine::DelayTime::create(6.f), engine::RemoveSelf::create()));
}

template <class Leave>
void UIXocDiaGate::releaseChips(Leave leave) {
  std::vector<engine::Sprite*> chips;
  // chips_ is empty before any chip leaves, so the cap counts afresh while old chips still fade or
  // fly. After the release a chip lives on through its parent until its action removes it.
  chips.swap(chips_);
  for (engine::Sprite* chip : chips) {
    leave(chip);
    chip->release();
  }
}

// Writes the labels directly, since setTotalBet(0) would also remove the chips; what happens to
// them stays with the caller.
void UIXocDiaGate::zeroTotals() {
  info_.updateInfo(0, 0);
  totalLabel_->setString(Common::convertLongToMoneyView(0));
  ownLabel_->setString(Common::convertLongToMoneyView(0));
}

void UIXocDiaGate::resetGate() {
  zeroTotals();
  if (const xocdia::GateRow* row = xocdia::gateRow(info_.getTypeId())) loadDecryptTextTure(row->frame);
  releaseChips([](engine::Sprite* chip) { chip->removeFromParentAndCleanup(true); });
}

void UIXocDiaGate::clearGateAfterMatchEnd() {
  releaseChips([](engine::Sprite* chip) {
    chip->runAction(engine::Sequence::create(engine::FadeOut::create(kChipFadeSeconds), engine::RemoveSelf::create()));
  });
  zeroTotals();
}

// The target is in the coordinates of the chips' parent. Each chip flies through the midpoint,
// from (100, 40) to (300, 0) by way of (200, 20), and the random times spread the arrivals over
// 0.3 to 1 second.
void UIXocDiaGate::resetGateAfterMatchEnd(Vec2 target) {
  releaseChips([target](engine::Sprite* chip) {
    const Vec2 p = chip->getPosition();
    const Vec2 mid((p.x + target.x) / 2, (p.y + target.y) / 2);
    const float r1 = engine::random01();
    const float r2 = engine::random01();
    chip->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f + 0.4f * r1, mid),
                                             engine::MoveTo::create(0.1f + 0.3f * r2, target),
                                             engine::RemoveSelf::create()));
  });
  zeroTotals();
}

void UIXocDiaGate::setBetLabelPosX(float x) {
  // The labels keep their anchors, so at the same x the total starts there, the own stake ends
  // there and the ratio is centred on it.
  for (engine::Label* l : {totalLabel_, ownLabel_, ratioLabel_}) l->setPositionX(x);
}

void UIXocDiaGate::setSubTypePosX(float x) {
  if (subTypeBadge_) subTypeBadge_->setPositionX(x);
}
