/*
 * Keeps the four labels of one gate in step with its GateInfo. updateInfo() takes the record to
 * show and pushes its numbers through the setters; the two money totals go through updateLabel(),
 * which remembers the last target so that a rise can be counted up from it. The selected flag
 * decides whether the extra label shows an amount or the side's name, so it must be set before
 * setExtraBet() is called.
 */
#include "TaiXiuGate.h"

#include <algorithm>

#include "Common.h"
#include "JackpotLabel.h"
#include "LanguageManager.h"
#include "MLabel.h"
#include "engine/Actions.h"
#include "MSprite.h"
#include "engine/Sprite.h"

namespace {

float nameHeight() {
  engine::Sprite* name = MSprite::create(UIXiNgauGate::kNamePicture);
  // The picture is made just to be measured; 40 stands in when it fails to load, so the label
  // sizes do not collapse to 0.
  const float h = name ? name->getContentSize().height : 0.f;
  return h > 0 ? h : 40.f;
}

// The small labels of a gate are sized from the name picture; on a small
// picture they keep to the size a phone still reads.
float readable(float size) { return std::max(size, MLabel::kReadableSize); }

std::string blankGrouped(std::int64_t v) { return " " + Common::numberFormatWithCommas(v); }

}  // namespace

UIXiNgauGate::UIXiNgauGate(GateInfo* g) : gate(g) {
  const float h = nameHeight();
  const int count = gate ? gate->getUserCount() : 0;
  const std::int64_t total = gate ? gate->getTotalBet() : 0;
  const std::int64_t own = gate ? gate->getTotalPlayerBet() : 0;
  userCountLabel = MLabel::create(std::to_string(count), readable(h * 0.3f), false);
  totalBetLabel = MLabel::create(std::to_string(total), readable(h * 0.5f), engine::Color3B::YELLOW, false);
  totalBetLabel->enableShadow(engine::Color4B::BLACK, engine::Size(3, -3));
  totalBetLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
  playerBetLabel = MLabel::create(Common::convertLongToMoneyView(own), readable(h * 0.4f), false);
  extraBetLabel = MLabel::create("0", readable(h * 0.3f), engine::Color3B(0, 255, 246), false);
  // Held here so the labels survive being taken out of the panel; the destructor releases them.
  for (engine::Label* l : {userCountLabel, totalBetLabel, playerBetLabel, extraBetLabel}) l->retain();
  // These match the numbers just written, so the first rise counts from them.
  shownTotalBet = total;
  shownPlayerBet = own;
}

UIXiNgauGate::~UIXiNgauGate() {
  for (engine::Label* l : {userCountLabel, totalBetLabel, playerBetLabel, extraBetLabel}) {
    if (l) l->release();
  }
}

void UIXiNgauGate::updateInfo(GateInfo* g, bool isSelected, std::int64_t extra) {
  // A null record keeps the previous one.
  if (g) gate = g;
  if (!gate) return;
  setUserCount(gate->getUserCount());
  setTotalBet(gate->getTotalBet());
  setTotalPlayerBet(gate->getTotalPlayerBet());
  setSelected(isSelected);
  if (isSelected) setExtraBet(extra);
}

void UIXiNgauGate::setUserCount(int count) {
  userCountLabel->setString(formatText("(%s)", Common::numberFormatWithCommas(count)));
}

void UIXiNgauGate::setTotalBet(std::int64_t value) { updateLabel(totalBetLabel, shownTotalBet, value); }

void UIXiNgauGate::setTotalPlayerBet(std::int64_t value) { updateLabel(playerBetLabel, shownPlayerBet, value); }

void UIXiNgauGate::updateLabel(engine::Label* label, std::int64_t& shown, std::int64_t value) {
  if (!label) return;
  const std::int64_t from = shown;
  // Set to the target before the count ends: if 3000 arrives during a count from 1000 to 2000, the
  // new count starts at 2000.
  shown = value;
  if (from >= value) {
    // A count still running would overwrite the new text.
    label->stopActionByTag(kCountUpTag);
    label->setString(blankGrouped(value));
    return;
  }
  label->stopActionByTag(kCountUpTag);
  auto* count = engine::ActionFloat::create(kCountUpSeconds, 0.f, 1.f, [label, from, value](float t) {
    label->setString(blankGrouped(jackpotRollValue(from, value, t)));
  });
  count->setTag(kCountUpTag);
  label->runAction(count);
}

void UIXiNgauGate::setExtraBet(std::int64_t value) {
  if (selected) {
    extraBetLabel->setString(Common::numberFormatWithCommas(value));
    return;
  }
  const bool tai = gate && taixiu::isTaiGate(gate->getTypeId());
  extraBetLabel->setString(getLanguageStringWithKey(tai ? "TXT_GREAT_BET" : "TXT_LITTLE_BET"));
}
