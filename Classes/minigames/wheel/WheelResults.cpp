// The wheel's results: the spin to the chosen sectors, the money it pays
// and the list of a sweep.
#include "VongQuayMayMan.h"

#include "WheelParts.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "NodeConfirm.h"
#include "OnEvenListener.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "PopupLichSuLuckyWheel.h"
#include "buy_turn.pb.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Widgets.h"
#include "enter_room.pb.h"
#include "exit_room.pb.h"
#include "jar.pb.h"
#include "match_end.pb.h"
#include "update_money.pb.h"
#include "MessageTypes.h"

using engine::Vec2;
using wheel::text;

namespace {

// Shows the results of the wheel: a reply with two pairs turns the wheels, any other number of
// pairs opens a list that reveals its rows one by one. Money comes in messages of its own, before
// or after the wheels stop, so moneyHeld and heldMoney keep an early one while owed marks an ended
// spin that still waits for a late one. startSpin sets the wheels going, setupRotateWheel steps
// them, and updateMoneyAfterWheel settles the money once they rest; the list settles its money in
// finishList. wheelReady bars a new spin until the last one has ended.
constexpr const char* kBuyTurnReason = "buyTurnLuckyWheel";
const engine::Color3B kTitleColor(231, 187, 0);

// "Lucky", "reward" and the amount, one under the other across `box` of
// size `b`, the first at `topY` and the amount at `bottomY` (of b.height);
// the amount's label.
engine::Label* addRewardLines(engine::Node* box, const engine::Size& b, const std::string& amount, float topY,
                              float bottomY) {
  // The loop leaves label at the last entry, so the amount must stay last: addListSummary keeps
  // the returned label and finishList writes the reward into it.
  const struct {
    std::string line;
    engine::Color3B colour;
    float size;
    float y;
  } lines[] = {{text("MESS_LUCKY"), engine::Color3B::YELLOW, b.height / 6, topY},
               {text("MESS_WHEEL_REWARD"), engine::Color3B::WHITE, b.height / 8, 0.5f},
               {amount, engine::Color3B::WHITE, b.height / 6, bottomY}};
  engine::Label* label = nullptr;
  for (const auto& l : lines) {
    label = MLabel::create(l.line, l.size, l.colour, false);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(b.width / 2, l.y * b.height);
    box->addChild(label);
  }
  return label;
}

}  // namespace

// --- results ---

int VongQuayMayMan::getIndexReturnWheel(int wheelIndex, int id) const {
  // A wheel index outside wheels and an id the wheel lacks both give -1, which startSpin checks
  // before anything moves; an id found twice gives its first sector.
  if (wheelIndex < 0 || wheelIndex >= static_cast<int>(wheels.size())) return -1;
  const std::vector<int>& table = wheels[static_cast<std::size_t>(wheelIndex)];
  const auto at = std::find(table.begin(), table.end(), id);
  return at == table.end() ? -1 : static_cast<int>(at - table.begin());
}

int VongQuayMayMan::getIndexWheel(const std::vector<WheelItem>& items, int id) {
  for (const WheelItem& item : items) {
    if (item.getEmotionId() == id) return item.getEmotionId();
  }
  return -1;
}

// Exactly two pairs are one spin on the wheels; any other count, zero included, goes to the list.
// The args are all read before that choice, so their order doesn't matter.
void VongQuayMayMan::matchEndResponseHandler(const BINMatchEndResponse* reply) {
  if (!reply) return;
  // Any result, a refusal too, answers the turn asked.
  turnAsked = false;
  if (!reply->responsecode()) return;
  std::vector<std::pair<int, int>> pairs;
  for (const BINMapFieldEntry& arg : reply->args()) {
    if (arg.key() == "item") {
      pairs = wheel::parseValueItem(arg.value());
    } else if (arg.key() == "numberChance") {
      if (const auto n = velkro::parseInt32(arg.value())) turns = n.value();
    } else if (arg.key() == "jarValue") {
      if (const auto v = velkro::parseInt64(arg.value())) {
        // The old figure is kept first, so that the count-up below has a start to run from.
        previousJackpot = jackpot;
        jackpot = v.value();
      }
    }
  }
  if (pairs.size() == 2) {
    if (wheelReady) startSpin(pairs);
  } else {
    resetSweepTurn();
    handleLuckyWheelGift(pairs);
  }
  if (turnLabel) turnLabel->setString(std::to_string(turns));
  countUpJackpot(previousJackpot, jackpot);
}

void VongQuayMayMan::startSpin(const std::vector<std::pair<int, int>>& pairs) {
  // The pairs may come in either order: (2,7),(1,3) gives innerId 3 and outerId 7, just as
  // (1,3),(2,7) does. Only the first pair's round is looked at; the other is taken to be its
  // opposite.
  const bool firstInner = pairs[0].first == 1;
  const int innerId = firstInner ? pairs[0].second : pairs[1].second;
  const int outerId = firstInner ? pairs[1].second : pairs[0].second;
  const int i = getIndexReturnWheel(0, innerId);
  const int k = getIndexReturnWheel(1, outerId);
  // Both sectors must be known before any state changes, so a bad result leaves wheelReady and
  // owed as they were.
  if (i < 0 || k < 0) {
    engine::log("lucky wheel: result %d/%d is not on the wheels", innerId, outerId);
    return;
  }
  owed = Owed::None;
  const bool cashOnly = isCashOnly();
  if (!inner.active) {
    if (cashOnly) {
      // Only the target is noted: inner is not started, and the cash-only branch of
      // setupRotateWheel never steps it.
      inner.target = i;  // not turned in this mode
    } else {
      inner.startTwoCurrency(i);
      // The last spin's correction may still be running, and targets count from angle 0, so the
      // sprite has to drop its actions and go back to zero.
      innerSprite->stopAllActions();
      innerSprite->setRotation(0);
    }
  }
  if (!outer.active) {
    if (cashOnly) {
      outer.startCashOnly(k);
    } else {
      outer.startTwoCurrency(k);
    }
    outerSprite->stopAllActions();
    outerSprite->setRotation(0);
  }
  // An earlier spin's layer may still be waiting for its delayed removal; it goes now, so that the
  // new one is the only holder of the tag.
  removeChildByTag(kSpinLayerTag);
  auto* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 220), visibleSize.width, visibleSize.height);
  layer->setOpacity(0);
  layer->setTag(kSpinLayerTag);
  addChild(layer);
  auto* blocker = engine::EventListenerTouchOneByOne::create();
  blocker->setSwallowTouches(true);
  blocker->wouldClaim = [](const Vec2&) { return true; };
  blocker->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    showToast(text("MESS_WHEEL_EXIT_SPINNING"), 0.5f);
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, layer);
  wheelReady = false;
  wheelSpinning = true;
}

// Moves each active wheel one step per call. The money is settled in the very call in which the
// last wheel stops; in cash-only mode the outer wheel alone decides that.
void VongQuayMayMan::setupRotateWheel() {
  if (!wheelSpinning) return;
  if (isCashOnly()) {
    if (outer.active) {
      outer.stepCashOnly();
      outerSprite->setRotation(outer.angle);
    }
    if (outer.active) return;
  } else {
    if (inner.active) {
      const bool stopped = inner.stepInner();
      innerSprite->setRotation(inner.angle);
      // stepInner has cleared active, so later steps leave this sprite alone while the half-second
      // correction turns it onto the exact target.
      if (stopped) innerSprite->runAction(engine::RotateBy::create(0.5f, inner.correction));
    }
    if (outer.active) {
      const bool stopped = outer.stepOuter();
      outerSprite->setRotation(outer.angle);
      if (stopped) outerSprite->runAction(engine::RotateBy::create(0.5f, outer.correction));
    }
    if (inner.active || outer.active) return;
  }
  wheelReady = true;
  updateMoneyAfterWheel();
}

// The outer sector decides: 1 is the jackpot, 5 and 11 pay no money, the rest pay a reward. An
// update already held is applied here; otherwise owed tells updateMoneyResponse what to do when it
// comes. For sector 3 with nothing held, owed becomes Show and the spin layer is set to go after
// kLayerSeconds.
void VongQuayMayMan::updateMoneyAfterWheel() {
  resetSweepTurn();
  const int k = outer.target;
  const bool jackpotHit = k == 1;
  const bool noMoney = k == 5 || k == 11;
  if (jackpotHit || noMoney) removeSpinLayer();
  bool shown = false;
  if (moneyHeld) {
    // A miss or an extra turn pays nothing: no reward box, whatever is held.
    const std::string reward = applyHeldMoney();
    if (!jackpotHit && !noMoney) {
      showUpdateMoney(reward);
      shown = true;
    }
  } else if (!noMoney) {
    // The update may still come: its reward is shown (or, for the jackpot,
    // the balance applied) when it does.
    owed = jackpotHit ? Owed::Apply : Owed::Show;
  }
  if (jackpotHit) {
    showNoHu();
  } else if (!noMoney && !shown) {
    showUpdateMoney("");
  }
  wheelSpinning = false;
}

void VongQuayMayMan::removeSpinLayer() { removeChildByTag(kSpinLayerTag); }

// Places the box on the spin layer if that is still there, so the two vanish together; otherwise
// the box hangs on this node and removes itself.
void VongQuayMayMan::showUpdateMoney(const std::string& reward) {
  engine::Node* layer = getSpinLayer();
  if (reward.empty()) {
    // Nothing to show: the layer must not keep taking every touch.
    if (layer) layer->runAction(engine::Sequence::create(engine::DelayTime::create(kLayerSeconds), engine::RemoveSelf::create(true)));
    return;
  }
  if (engine::Node* old = getChildByName(kRewardName)) old->removeFromParent();
  engine::Sprite* box = MSprite::create("bkg_update_money.txt");
  box->setName(kRewardName);
  box->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Over the wheel that paid, not over the buy buttons beside it.
  box->setPosition(panel ? panel->getPosition() : Vec2(visibleSize.width / 2, visibleSize.height / 2));
  const engine::Size b = box->getContentSize();
  addRewardLines(box, b, reward, 0.75f, 0.25f);
  if (layer) {
    // An empty reward may have set a removal going already; left running, it could take the layer
    // and the new box away before the box's time is up.
    layer->stopAllActions();
    layer->addChild(box, kRewardZOrder);
    box->runAction(engine::Sequence::create(engine::DelayTime::create(kRewardSeconds),
                                            engine::FadeOut::create(kRewardFadeSeconds)));
    layer->runAction(engine::Sequence::create(engine::DelayTime::create(kRewardSeconds + kRewardFadeSeconds),
                                              engine::RemoveSelf::create(true)));
  } else {
    addChild(box, kRewardZOrder);
    box->runAction(engine::Sequence::create(engine::DelayTime::create(kRewardSeconds),
                                            engine::FadeOut::create(kRewardFadeSeconds),
                                            engine::RemoveSelf::create(true)));
  }
}

// --- money ---

void VongQuayMayMan::tellBalance(bool cash, std::int64_t money) { showServerFigure(cash, money); }

// A bought turn has no spin to wait for, so the player's own balance is told at once, without
// reward text.
void VongQuayMayMan::applyBuyTurnBox(const BINUpdateMoneyResponse& reply) {
  const std::int64_t me = Common::getInstance()->getUserId();
  for (const BINMoneyBox& box : reply.moneyboxes()) {
    if (box.userid() == me) tellBalance(box.iscash(), box.currentmoney());
  }
}

// Builds the reward text from each box, whoever it belongs to, but reports balances only for the
// player's own. With held set the figures went to Common when the update came, so none is told
// again and the hold is released instead.
std::string VongQuayMayMan::updatemoneyBox(const BINUpdateMoneyResponse& reply, bool held) {
  const std::int64_t me = Common::getInstance()->getUserId();
  std::string reward;
  for (int i = 0; i < reply.moneyboxes_size(); ++i) {
    const BINMoneyBox& box = reply.moneyboxes(i);
    reward += amountText(box.iscash(), box.displaychangemoney());
    if (i == 0 && reply.moneyboxes_size() > 1) reward += text("TXT_AND_SPACE");
    if (box.userid() != me || held) continue;
    tellBalance(box.iscash(), box.currentmoney());
  }
  // The held figures show unless a newer one came meanwhile.
  if (held) releaseHeldMoney();
  return reward;
}

std::string VongQuayMayMan::applyHeldMoney() {
  // The flag and the message are cleared before use, so an update is applied once and a second
  // call returns empty text.
  moneyHeld = false;
  std::unique_ptr<BINUpdateMoneyResponse> held = std::move(heldMoney);
  if (!held) return {};
  std::string reward;
  if (held->responsecode() && held->moneyboxes_size() > 0) reward = updatemoneyBox(*held, true);
  if (!held->message().empty()) showToast(held->message(), kToastSeconds);
  return reward;
}

// An update takes one of three ways: a lone box for a bought turn is applied at once, one for a
// spin that has ended is shown or just applied as owed says, and any other is held until the
// wheels stop or the list finishes.
void VongQuayMayMan::updateMoneyResponse(const BINUpdateMoneyResponse& reply) {
  if (!reply.responsecode()) return;
  if (reply.moneyboxes_size() == 1 && reply.moneyboxes(0).reason() == kBuyTurnReason) {
    applyBuyTurnBox(reply);
    return;
  }
  if (owed != Owed::None) {
    // The spin it pays for has ended already.
    const std::string reward = reply.moneyboxes_size() > 0 ? updatemoneyBox(reply) : std::string();
    if (owed == Owed::Show) showUpdateMoney(reward);
    if (!reply.message().empty()) showToast(reply.message(), kToastSeconds);
    owed = Owed::None;
    return;
  }
  heldMoney = std::make_unique<BINUpdateMoneyResponse>(reply);
  moneyHeld = true;
  Common* common = Common::getInstance();
  for (const BINMoneyBox& box : reply.moneyboxes()) {
    // Common gets the new balance as a held figure; updatemoneyBox lets it go through
    // releaseHeldMoney.
    if (box.userid() == common->getUserId()) common->holdMoney(this, box.iscash(), box.currentmoney());
  }
}

// --- the results list ---

std::int64_t VongQuayMayMan::amountOf(int round, int id) const {
  // Round 1 looks in roundOneItems, any other round in otherItems; an id the chosen list lacks
  // counts as 0.
  for (const WheelItem& item : round == 1 ? roundOneItems : otherItems) {
    if (item.getEmotionId() == id) return item.getValue();
  }
  return 0;
}

// The nth prize of round one shares a row with the nth of round two, so both keep their order.
// Pairs (1,4),(2,9),(1,6),(2,3) give two rows, 4 with 9 and 6 with 3. Round one sets the row
// count; a row past the end of round two has no cash prize.
void VongQuayMayMan::handleLuckyWheelGift(const std::vector<std::pair<int, int>>& pairs) {
  owed = Owed::None;
  if (engine::Node* old = getResultList()) old->removeFromParent();
  listFinished = false;
  std::vector<Prize> roundOne, roundTwo;
  for (const auto& p : pairs) {
    (p.first == 1 ? roundOne : roundTwo).emplace_back(p.second, amountOf(p.first, p.second));
  }
  const int rows = static_cast<int>(roundOne.size());

  engine::Node* list = engine::Node::create();
  list->setName(kListName);
  addChild(list, 1);
  engine::Node* view = addListPanel(list);
  const float width = view->getContentSize().width;
  const engine::Size rowSize = MSprite::create("item_bkg.txt")->getContentSize();
  engine::ui::ScrollView* scroll = addListScroll(view, rowSize.height * static_cast<float>(rows + 1));
  const bool withGold = Common::getInstance()->getGameMoneyType() == 0;
  for (int r = 0; r < rows; ++r) {
    const std::size_t at = static_cast<std::size_t>(r);
    addListRow(scroll, r, rows, rowSize, width, withGold ? &roundOne[at] : nullptr,
               at < roundTwo.size() ? &roundTwo[at] : nullptr);
  }
  addListSummary(scroll, rows, rowSize, width);
  addListClose(view, list);
}

engine::Node* VongQuayMayMan::addListPanel(engine::Node* list) {
  auto* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 160), visibleSize.width, visibleSize.height);
  list->addChild(shade);
  auto* swallow = engine::EventListenerTouchOneByOne::create();
  swallow->setSwallowTouches(true);
  swallow->wouldClaim = [](const Vec2&) { return true; };
  swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, shade);

  engine::Sprite* view = MSprite::create("content_view.txt");
  view->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  view->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  list->addChild(view);
  const engine::Size p = view->getContentSize();
  engine::Label* title = MLabel::create(text("MESS_CAN_QUET"), 0.06f * p.height, kTitleColor, true);
  title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  title->setPosition(p.width / 2, 0.93f * p.height);
  view->addChild(title);
  return view;
}

engine::ui::ScrollView* VongQuayMayMan::addListScroll(engine::Node* view, float innerHeight) {
  const engine::Size p = view->getContentSize();
  auto* scroll = engine::ui::ScrollView::create();
  scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  // The scroll takes 90% of the panel's width, which is why rows and summary centre at 0.45 of
  // that width.
  scroll->setContentSize(engine::Size(0.9f * p.width, 0.8f * p.height));
  scroll->setScrollBarEnabled(false);
  scroll->setInertiaScrollEnabled(true);
  scroll->setPosition(Vec2(0.05f * p.width, 0.05f * p.height));
  view->addChild(scroll);
  scroll->setInnerContainerSize(engine::Size(0.9f * p.width, innerHeight));
  return scroll;
}

// Builds the row hidden and at 1.5 times its size, then reveals it after r seconds and shrinks it
// to normal. A null gold or cash leaves that prize out.
void VongQuayMayMan::addListRow(engine::ui::ScrollView* scroll, int r, int rows, const engine::Size& rowSize,
                                float width, const Prize* gold, const Prize* cash) {
  const float top = scroll->getInnerContainerSize().height;
  engine::Sprite* row = MSprite::create("item_bkg.txt");
  row->setName("row" + std::to_string(r));
  row->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Positions count from the top down: in a container 320 high with rows of 80, row 0 sits at 280
  // and row 2 at 120.
  row->setPosition(0.45f * width, top - (static_cast<float>(r) + 0.5f) * rowSize.height);
  row->setVisible(false);
  row->setScale(1.5f);
  scroll->addChild(row);
  engine::Sprite* turnTag = MSprite::create("luot_bkg.txt");
  turnTag->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  turnTag->setPosition(0.f, rowSize.height / 2);
  row->addChild(turnTag);
  engine::Label* turnText = MLabel::create(formatText(getLanguageStringWithKey("MESS_LUOT"), r + 1),
                                           0.4f * turnTag->getContentSize().height, engine::Color3B::YELLOW, true);
  turnText->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  turnText->setPosition(turnTag->getContentSize().width / 2, turnTag->getContentSize().height / 2);
  turnTag->addChild(turnText);
  auto* line = engine::LayerColor::create(engine::Color4B(255, 255, 255, 90), rowSize.width, 1.f);
  row->addChild(line);
  if (gold) addItem(row, 1, gold->first, gold->second);
  const int cashId = cash ? cash->first : 0;
  if (cash) addItem(row, 2, cashId, cash->second);
  // Rows show one a second, the list following them down.
  const float percent = rows > 0 ? static_cast<float>(r) * 100.f / static_cast<float>(rows) : 0.f;
  // With 10 rows, r = 3 appears after 3 seconds and scrolls to 30 percent. The jackpot show waits
  // for the row's own moment, and only the cash prize sets it off.
  row->runAction(engine::Sequence::create(
      engine::DelayTime::create(static_cast<float>(r)), engine::CallFunc::create([this, row, scroll, cashId, percent] {
        row->setVisible(true);
        if (cashId == wheel::kJackpotId) showNoHu();
        scroll->scrollToPercentVertical(percent, 0.25f, true);
      }),
      engine::ScaleTo::create(0.1f, 1.f)));
}

// Takes the slot below the last row and appears one second after it, when finishList settles the
// money. With no rows the wait is zero.
void VongQuayMayMan::addListSummary(engine::ui::ScrollView* scroll, int rows, const engine::Size& rowSize,
                                    float width) {
  const float top = scroll->getInnerContainerSize().height;
  engine::Sprite* summary = MSprite::create("item_bkg.txt");
  summary->setName("summary");
  summary->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  summary->setPosition(0.45f * width, top - (static_cast<float>(rows) + 0.5f) * rowSize.height);
  summary->setVisible(false);
  scroll->addChild(summary);
  engine::Label* rewardLine = addRewardLines(summary, rowSize, "0 " + text("TXT_ZUP"), 0.8f, 0.2f);
  rewardLine->setName("reward");
  summary->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(rows)),
                                              engine::CallFunc::create([this, summary, scroll, rewardLine] {
                                                summary->setVisible(true);
                                                scroll->scrollToPercentVertical(100.f, 0.25f, true);
                                                finishList(rewardLine);
                                              })));
}

// Closing is refused until finishList has run, because the summary's action, part of this list, is
// what settles the held money.
void VongQuayMayMan::addListClose(engine::Node* view, engine::Node* list) {
  const engine::Size p = view->getContentSize();
  MButton* close = MButton::create("btn_close.txt", kListCloseTag, false);
  close->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  close->setPosition(Vec2(0.88f * p.width, 0.86f * p.height));
  close->addTouchEventListener([this, list](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event != engine::ui::Widget::TouchEventType::ENDED) return;
    if (listFinished) {
      list->removeFromParent();
    } else {
      showToast(text("MESS_WHEEL_WAITING_CANQUET"), 1.f);
    }
  });
  view->addChild(close);
}

// With no update held, or one without reward text, the label keeps its zero; the list can be
// closed either way.
void VongQuayMayMan::finishList(engine::Label* summary) {
  if (moneyHeld) {
    const std::string reward = applyHeldMoney();
    if (!reward.empty()) summary->setString(reward);
  }
  listFinished = true;
}

// Draws one prize: kind 1 is gold and 2 is cash, which picks the currency, the picture set and the
// side of the row. The three special ids replace caption and picture whatever the amount.
void VongQuayMayMan::addItem(engine::Node* row, int kind, int id, std::int64_t amount) {
  const engine::Size r = row->getContentSize();
  engine::Sprite* frame = MSprite::create("khung.txt");
  frame->setAnchorPoint(Vec2::ZERO);
  const engine::Size f = frame->getContentSize();
  std::string caption = amountText(kind == 2, amount);
  char picture[32];
  std::snprintf(picture, sizeof picture, kind == 1 ? "xu_%d.txt" : "zup_%d.txt", wheel::tileNumber(kind, amount));
  std::string pictureName = picture;
  if (id == wheel::kJackpotId) {
    caption = text("MESS_NOHU_UPPER");
    pictureName = "no_hu.txt";
  } else if (id == wheel::kExtraTurnId) {
    caption = text("MESS_THEM_LUOT");
    pictureName = "them_luot.txt";
  } else if (id == wheel::kMissId) {
    caption = text("MESS_TRUOT_ROI");
    pictureName = "truot_roi.txt";
  }
  engine::Label* label = MLabel::create(caption, f.height / 4, engine::Color3B::WHITE, false);
  label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  // x is the frame's left edge, as its anchor is ZERO. In a row 400 wide with frames of 80, gold
  // spans 100 to 180 and cash 240 to 320; in cash-only mode the lone frame is centred, 160 to 240.
  float x = r.width / 2 + (kind == 1 ? -1.25f * f.width : 0.5f * f.width);
  if (isCashOnly()) x = r.width / 2 - 0.5f * f.width;
  frame->setPosition(x, 1.15f * label->getContentSize().height);
  frame->setName(kind == 1 ? "gold" : "cash");
  row->addChild(frame);
  label->setPosition(x + f.width / 2, 0.f);
  row->addChild(label);
  engine::Sprite* prize = MSprite::create(pictureName);
  prize->setName("prize");
  prize->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  prize->setPosition(f.width / 2, f.height / 2);
  frame->addChild(prize);
}

