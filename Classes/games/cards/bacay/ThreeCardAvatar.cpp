/*
 * Adds to a player's avatar two bet buttons, for the minimum bet and its double, and a mark that
 * can be shown or hidden. loadAvatar stores the minimum bet, from which titles and sent amounts
 * are computed, so it must run before the buttons are shown. The two showBetBarier overloads set
 * answerMode, and menuCallBack uses it to choose between placing a bet and confirming one.
 */
#include "ThreeCardAvatar.h"

#include <utility>
#include <vector>

#include "Common.h"
#include "MButton.h"
#include "MSprite.h"
#include "RequestSenders.h"
#include "TableSenders.h"

namespace {

const std::string kFolder = "228f2adc7fdaadf0e08fde60fe7cf484/";
const engine::Color3B kOfferTint(150, 150, 150);
const engine::Color3B kAnswerTint(255, 90, 90);

}  // namespace

ThreeCardAvatar* ThreeCardAvatar::create() {
  auto* a = new ThreeCardAvatar();
  a->setIsCash(true);
  return engine::autoreleaseIfInitialised(a, a->init());
}

ThreeCardAvatar::~ThreeCardAvatar() = default;

bool ThreeCardAvatar::init() {
  if (!LiengAvatar::init()) return false;
  const engine::Sprite* frame = pictureFrame;
  // Without a picture frame the avatar's own size is used. A frame centred at x 60 and 100 wide
  // has its left edge at 10, so the buttons are centred on its top corners at 10 and 110.
  const float frameWidth = frame ? frame->getContentSize().width : getWidth();
  const float frameTop = frame ? frame->getPositionY() + frame->getContentSize().height / 2 : getHeight();
  const float frameLeft = frame ? frame->getPositionX() - frameWidth / 2 : 0;

  auto button = [&](const char* image, int tag, engine::Color3B titleColor, float x) {
    MButton* b = MButton::create(kFolder + image, tag, false);
    if (!b) return b;
    b->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    b->setTitleFontSize(b->getHeight() / 2);
    b->setTitleColor(titleColor);
    b->setPosition(frameLeft + x, frameTop);
    b->setVisible(false);
    b->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { menuCallBack(sender, type); });
    addChild(b, 2);
    return b;
  };
  oneBet = button("sprite_bien1.txt", kOneBetTag, engine::Color3B::WHITE, 0);
  twoBet = button("sprite_bien2.txt", kTwoBetTag, engine::Color3B::BLACK, frameWidth);

  chickenMark = MSprite::create(kFolder + "icon_ga.txt");
  if (chickenMark) {
    chickenMark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    chickenMark->setRotation(10);
    chickenMark->setPosition(frameLeft + frameWidth / 2 + chickenMark->getContentSize().width / 2, frameTop);
    addChild(chickenMark, 2);
  }
  return true;
}

void ThreeCardAvatar::onExit() { LiengAvatar::onExit(); }

void ThreeCardAvatar::loadAvatar(int avatarId, int slot, std::string id, std::string name, std::string money,
                                 int room, std::int64_t minimumBet, bool playing) {
  // Calls Avatar's version directly, not one of LiengAvatar. The minimum bet is stored before
  // showBetMoney runs.
  Avatar::loadAvatar(avatarId, slot, std::move(id), std::move(name), std::move(money), room, playing);
  minBet = minimumBet;
  showBetMoney();
}

// Offers both choices: with a minimum bet of 500 the titles stand for 500 and 1000. A tap then
// places a bet.
void ThreeCardAvatar::showBetBarier() {
  answerMode = false;
  if (oneBet) {
    oneBet->setTitleText(Common::convertIntToMoneyView(minBet));
    oneBet->setColor(kOfferTint);
    oneBet->setVisible(true);
  }
  if (twoBet) {
    twoBet->setTitleText(Common::convertIntToMoneyView(2 * minBet));
    twoBet->setColor(kOfferTint);
    twoBet->setVisible(true);
  }
}

void ThreeCardAvatar::showBetBarier(std::int64_t amount, bool answer) {
  answerMode = answer;
  // The amount only selects the button. With a minimum of 500, 500 picks the first and any other
  // amount the second, whose title is still twice the minimum.
  MButton* shown = amount == minBet ? oneBet : twoBet;
  MButton* hidden = amount == minBet ? twoBet : oneBet;
  if (hidden) hidden->setVisible(false);
  if (!shown) return;
  shown->setTitleText(Common::convertIntToMoneyView(shown == oneBet ? minBet : 2 * minBet));
  shown->setColor(kAnswerTint);
  shown->setVisible(true);
}

void ThreeCardAvatar::hiddenBetBarier() {
  if (oneBet) oneBet->setVisible(false);
  if (twoBet) twoBet->setVisible(false);
  answerMode = false;
}

void ThreeCardAvatar::showGa(bool show) {
  if (chickenMark) chickenMark->setVisible(show);
}

void ThreeCardAvatar::menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (!node || (node->getTag() != kOneBetTag && node->getTag() != kTwoBetTag)) return;
  // The amount follows from the tag and the present minimum bet, not from the title text.
  const std::int64_t amount = node->getTag() == kOneBetTag ? minBet : 2 * minBet;
  const std::vector<std::pair<std::int64_t, std::int64_t>> bets = {{getUserId(), amount}};
  if (answerMode) {
    table::senders().getConfirmBetByBarier(kZone, getRoomIndex(), bets);
  } else {
    table::senders().getBetByBarier(kZone, getRoomIndex(), bets);
  }
  // Must come last, since it clears answerMode, which the choice above reads. Hiding both buttons
  // also ends the offer after one tap.
  hiddenBetBarier();
}
