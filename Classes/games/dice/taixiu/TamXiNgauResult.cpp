// The Tai Xiu result: the countdowns, the balancing image, the shaking,
// the dice on the plate, the bowl of the Nặn mode and the result strip.
#include "TamXiNgau.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "TamXiNgauShared.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"

using engine::Vec2;
using taixiu::overlay::diePicture;
using taixiu::overlay::intValue;
using taixiu::overlay::kNanTitle;
using taixiu::overlay::pic;

namespace {

// "00:%02d" counting down from `seconds` to 0 over that many seconds, then `atEnd`.
void runCountDown(engine::Label* label, int seconds, std::function<void()> atEnd) {
  // A negative time counts as 0. The format has no minutes: 75 seconds start as "00:75".
  const int n = std::max(0, seconds);
  // A repeated start replaces the running count; otherwise two counts would write to the same
  // label and the older atEnd would still fire.
  label->stopActionByTag(TamXiNgau::kCountDownTag);
  label->setString(formatText("00:%02d", n));
  // Duration and start value are both n, so the value falls by one a second. The cast cuts the
  // fraction: from 10, the label reads "00:09" half a second in.
  auto* count = engine::ActionFloat::create(static_cast<float>(n), static_cast<float>(n), 0.f, [label](float v) {
    label->setString(formatText("00:%02d", std::max(0, static_cast<int>(v))));
  });
  auto* run = engine::Sequence::create(count, engine::CallFunc::create(std::move(atEnd)));
  // The tag sits on the whole sequence, so stopping it by tag drops atEnd as well. endBetting
  // relies on this.
  run->setTag(TamXiNgau::kCountDownTag);
  label->runAction(run);
}

}  // namespace

// The end of the count only hides the label and, when asked, the keypad; tableStage stays as it is
// until a reply changes it. matchBeginResponse asks for the keypad to close, a room entered midway
// does not.
void TamXiNgau::showCountDown(int seconds, bool hideKeypadAtEnd) {
  if (nanButton) nanButton->setVisible(true);
  countDownLabel->setVisible(true);
  runCountDown(countDownLabel, seconds, [this, hideKeypadAtEnd] {
    countDownLabel->setVisible(false);
    if (hideKeypadAtEnd) showKeypad(false);
  });
}

// The circle serves both the waiting count and the result's total, so this hides totalLabel just
// as displayResultNumber hides the count. Callers cut milliseconds to whole seconds: 900 ms
// arrives as 0 and hides the circle.
void TamXiNgau::showMiniCountDown(int seconds) {
  if (!miniCircle || !miniCountDownLabel) return;
  if (seconds <= 0) {
    // Nothing to count: no "00:00" left standing over the plate.
    miniCountDownLabel->stopActionByTag(kCountDownTag);
    miniCircle->setVisible(false);
    return;
  }
  miniCountDownLabel->setVisible(true);
  if (totalLabel) totalLabel->setVisible(false);
  miniCircle->setVisible(true);
  runCountDown(miniCountDownLabel, seconds, [this] { miniCircle->setVisible(false); });
}

// Runs when the server's stage turns to 2. Any earlier image goes first, so a repeated stage does
// not stack two. The image removes itself after 0.25 + 4 + 0.25 = 4.5 seconds unless
// showXucxacAnimation takes it away sooner by its tag.
void TamXiNgau::addCanKeoText() {
  countDownLabel->stopAllActions();
  countDownLabel->setVisible(false);
  plate->removeChildByTag(kBalancingTag, true);
  engine::Sprite* image = MSprite::create(pic("can_keo.txt"));
  if (!image) return;
  image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  image->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
  image->setTag(kBalancingTag);
  plate->addChild(image);
  image->runAction(engine::Sequence::create(engine::DelayTime::create(0.25f), engine::DelayTime::create(4.f),
                                            engine::FadeOut::create(0.25f), engine::RemoveSelf::create()));
}

void TamXiNgau::showXucxacAnimation(const std::vector<int>& dice, int) {
  plate->removeChildByTag(kBalancingTag, true);
  // A shaking still running is removed with its actions, so its afterShaking never comes.
  // clearResult uses the same tag to cancel a shaking when a new session or betting begins.
  plate->removeChildByTag(kShakingTag, true);
  countDownLabel->stopAllActions();
  countDownLabel->setString("00:00");
  countDownLabel->setVisible(false);

  engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  for (int i = 1; i <= kShakingFrames; ++i) {
    // A frame the cache lacks is skipped, which shortens the shaking; only when none is found do
    // the dice appear at once.
    if (engine::SpriteFrame* f = cache->getSpriteFrameByName(formatText("xoc_%d.png", i))) frames.push_back(f);
  }
  engine::Sprite* shaking = frames.empty() ? nullptr : engine::Sprite::createWithSpriteFrame(frames.front());
  if (!shaking) {
    // Without the frames the round still has to show its dice.
    engine::log("tai xiu: no shaking frames");
    afterShaking(dice);
    return;
  }
  shaking->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  shaking->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
  shaking->setTag(kShakingTag);
  plate->addChild(shaking, kShakingZOrder);
  auto* animation = engine::Animation::createWithSpriteFrames(frames, kShakingFrameSeconds, 1);
  // The callback holds its own copy of the dice, because diceValues may be cleared or replaced
  // before the animation ends.
  shaking->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                              engine::CallFunc::create([this, dice] { afterShaking(dice); }),
                                              engine::RemoveSelf::create()));
}

// The dice are laid out in both modes. In the Nặn mode the bowl goes back over the plate, and the
// total and the blinking name wait until it is dragged far enough or the match ends.
void TamXiNgau::afterShaking(const std::vector<int>& dice) {
  if (nanMode) {
    if (bowl) {
      // A move left from moveBowlAside would otherwise carry the bowl away from its rest again.
      bowl->stopAllActions();
      bowl->setPosition(bowlRest);
      bowl->setVisible(true);
    }
    addSpriteBatTouchEvent();
  } else {
    displayResult(dice);
  }
  displayResultSprite(dice);
}

void TamXiNgau::addSpriteBatTouchEvent() {
  // bowlListener doubles as the guard: while it is set no second listener is added, which would
  // handle each drag twice.
  if (!bowl || bowlListener) return;
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // The overlay covers the visible screen: a finger anywhere drags the bowl.
  listener->wouldClaim = [](const Vec2&) { return true; };
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    bowlTouchStart = touch->getLocation();
    bowlStart = bowl->getPosition();
    return true;
  };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
    // The place is worked out from where finger and bowl began, not from the last move, so errors
    // do not add up. A finger 100 to the right shifts the bowl by 100 * kBowlFollow.
    bowl->setPosition(bowlStart + (touch->getLocation() - bowlTouchStart) * kBowlFollow);
    if (!resultShown && distanceBatDia()) {
      // displayResult has to come before the flag is set, as it returns at once when resultShown
      // is true. The flag then keeps further moves from starting the blinking again.
      displayResult(diceValues);
      resultShown = true;
    }
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, bowl);
  bowlListener = listener;
}

void TamXiNgau::removeBowlTouchEvent() {
  if (!bowlListener) return;
  engine::Director::getInstance()->getEventDispatcher()->removeEventListener(bowlListener);
  // Without this reset, addSpriteBatTouchEvent would refuse to listen in the next round.
  bowlListener = nullptr;
}

// The bowl counts as open once its centre is more than kBowlOpenAt of its own width from its rest,
// in any direction; exactly at that distance it is still closed.
bool TamXiNgau::distanceBatDia() const {
  if (!bowl) return false;
  return bowl->getPosition().distance(bowlRest) > kBowlOpenAt * bowl->getContentSize().width;
}

void TamXiNgau::moveBowlAside(int countDownMs) {
  if (!bowl) return;
  const int t = countDownMs / 1000;
  // 5000 ms give a hold of 4.5 seconds, between a move out of 0.25 and a move back of 0.5. Less
  // than a full second left gives a hold of 1 second.
  const float hold = t > 0 ? static_cast<float>(t) - 0.5f : 1.f;
  // A bowl the player has already opened stays where it was left; a closed one slides 0.6 of the
  // plate's height below its rest.
  const Vec2 aside = distanceBatDia() ? bowl->getPosition()
                                      : Vec2(bowlRest.x, bowlRest.y - 0.6f * plate->getContentSize().height);
  bowl->stopAllActions();
  bowl->runAction(engine::Sequence::create(engine::MoveTo::create(0.25f, aside), engine::DelayTime::create(hold),
                                           engine::MoveTo::create(0.5f, bowlRest)));
}

void TamXiNgau::displayResultSprite(const std::vector<int>& dice) {
  if (dice.empty() || diceSprites.empty()) return;
  const Vec2 centre = plate->getPosition();
  const float W = diceSprites[0]->getContentSize().width;
  for (std::size_t i = 0; i < 3 && i < dice.size() && i < diceSprites.size(); ++i) {
    // A 0 ends the layout: this die and those after it are neither placed nor shown.
    if (dice[i] == 0) break;
    // The dice lie at 90, 210 and 330 degrees around the plate's centre, 0.6 to 0.8 of a die's
    // width out. Even at the smallest radius two centres are about 1.04 widths apart.
    const float angle = static_cast<float>((90.0 + 120.0 * static_cast<double>(i)) * M_PI / 180.0);
    const float radius = W * (0.6f + 0.2f * engine::random01());
    engine::Sprite* die = diceSprites[i];
    die->setPosition(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    die->setRotation(90.f * engine::random01());
    MSprite::loadEnryptTexture(die, diePicture(dice[i]));
    die->setVisible(true);
  }
}

void TamXiNgau::displayResult(const std::vector<int>& dice) {
  if (dice.empty() || resultShown) return;
  int sum = 0;
  for (int d : dice) sum += d;
  // The server's total is shown when it came, else the sum of the dice. The winner goes by the sum
  // in either case: 1, 3 and 6 make 10 and blink xiuName, while 11 blinks taiName.
  displayResultNumber(totalValue > 0 ? totalValue : sum);
  engine::Sprite* winner = sum > 10 ? taiName : xiuName;
  // One blink takes 0.45 seconds, so 20 last 9. matchBeginResponse stops a blink still running and
  // restores full opacity, or the name could stay half faded.
  winner->runAction(engine::Repeat::create(
      engine::Sequence::create(engine::FadeOut::create(0.1f), engine::DelayTime::create(0.25f),
                               engine::FadeIn::create(0.1f)),
      20));
}

void TamXiNgau::displayResultNumber(int total) {
  if (total < 1 || !totalLabel || !miniCircle) return;
  const engine::Size C = miniCircle->getContentSize();
  // Two digits sit slightly further left: 12 at 0.48 of the circle's width, 9 at 0.5.
  totalLabel->setPositionX(C.width * (total > 9 ? 0.48f : 0.5f));
  totalLabel->setString(formatText("%d", total));
  miniCircle->setVisible(true);
  if (miniCountDownLabel) miniCountDownLabel->setVisible(false);
  totalLabel->setVisible(true);
}

void TamXiNgau::invisibleResultSprite() {
  for (engine::Sprite* die : diceSprites) die->setVisible(false);
}

// Dropping the oldest before adding keeps the list within kMaxResults. The strip is not redrawn
// here; matchEndResponseHandler does that through the overload taking a count.
void TamXiNgau::updateListMatchResult(const taixiu::ResultEntry& entry) {
  if (resultHistory.size() >= kMaxResults) resultHistory.erase(resultHistory.begin());
  resultHistory.push_back(entry);
}

void TamXiNgau::updateListMatchResult(const std::vector<int>& dice, unsigned int session) {
  if (dice.size() < 3) return;
  // The order matters to the strip, which adds up entries 1 to 3 and leaves out the session at 0.
  updateListMatchResult(taixiu::ResultEntry{session, static_cast<unsigned>(dice[0]), static_cast<unsigned>(dice[1]),
                                            static_cast<unsigned>(dice[2])});
}

void TamXiNgau::updateListMatchResult(const std::vector<int>& dice) {
  // A negative sessionId becomes 0; cast directly it would wrap to a huge number.
  updateListMatchResult(dice, static_cast<unsigned>(std::max(0, sessionId)));
}

// Rebuilds the strip from the newest results, oldest on the left: with 100 stored and a count of
// 12 it shows indexes 88 to 99. A count of 0 or less just empties it.
void TamXiNgau::updateListMatchResult(int count) {
  if (!strip) return;
  strip->removeAllChildrenWithCleanup(true);
  const std::size_t n = resultHistory.size();
  const std::size_t shown = count > 0 ? std::min(n, static_cast<std::size_t>(count)) : 0;
  float markerW = 0;
  for (std::size_t i = 0; i < shown; ++i) {
    const taixiu::ResultEntry& e = resultHistory[n - shown + i];
    const unsigned sum = e[1] + e[2] + e[3];
    engine::Sprite* marker = MSprite::create(pic(sum < 11 ? "xiuresult.txt" : "tairesult.txt"));
    if (!marker) continue;
    const engine::Size M = marker->getContentSize();
    markerW = M.width;
    marker->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    marker->setPosition((static_cast<float>(i) + 0.5f) * 1.5f * M.width, 0);
    engine::Label* label = MLabel::create(std::to_string(sum), M.height / 1.9f, false);
    label->setAnchorPoint(sum < 10 ? Vec2::ANCHOR_MIDDLE : Vec2(0.55f, 0.5f));
    label->setPosition(M.width * 0.5f, M.height * 0.4f);
    marker->addChild(label);
    strip->addChild(marker);
    // Only the newest result hops. Its moves up and down are equal, so each 0.75 second round ends
    // back on the row.
    if (i + 1 == shown) {
      marker->runAction(engine::RepeatForever::create(engine::Sequence::create(
          engine::DelayTime::create(0.25f), engine::MoveBy::create(0.25f, Vec2(0, M.height / 2)),
          engine::MoveBy::create(0.25f, Vec2(0, -M.height / 2)))));
    }
  }
  // Markers stand 1.5 widths apart, so 10 of width 20 fill 300 and the strip starts 150 left of
  // the panel's centre.
  strip->setPositionX(panel->getContentSize().width * 0.5f -
                      static_cast<float>(shown) * 1.5f * markerW * 0.5f);
}
