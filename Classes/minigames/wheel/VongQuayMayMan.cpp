#include "VongQuayMayMan.h"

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

namespace {

constexpr int kBuyTurnType = 1238;
constexpr const char* kBuyTurnReason = "buyTurnLuckyWheel";
const engine::Color3B kTitleColor(231, 187, 0);
const engine::Color3B kSweepTitle(35, 0, 0);
const int kBuyCounts[3] = {1, 5, 10};
const char* const kBuyKeys[3] = {"MESS_WHEEL_BUY_1_TURN", "MESS_WHELL_BUY_5_TURN", "MESS_WHEEL_BUY_10_TURN"};

// Sends the purchase when the dialog says OK; the dialog owns it, so it may
// outlive the wheel.
class BuyTurnListener : public OnEvenListener<int> {
 public:
  explicit BuyTurnListener(int count) : count(count) {}
  void onEvent(int code, int) override {
    if (code == eventCodes[0]) table::senders().getBuyTurnRequest(VongQuayMayMan::kZone, 0, count);
  }

 private:
  int count;
};

std::string member(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

std::string text(const char* key) { return getLanguageStringWithKey(key); }

}  // namespace

// --- the integrator ---

namespace wheel {

float WheelTurn::cashOnlyTarget(int k) { return (static_cast<float>(kOuterSectors - k) / 12.f + 3.f) * 360.f; }
float WheelTurn::innerTarget(int i) { return (static_cast<float>(kInnerSectors - i) * 0.125f + 3.f) * 360.f; }
float WheelTurn::outerTarget(int k) { return -(static_cast<float>(k) / 12.f + 3.f) * 360.f; }

void WheelTurn::startCashOnly(int k) {
  target = k;
  angle = 0;
  correction = 0;
  speed = 2.f * cashOnlyTarget(k) / static_cast<float>(kCashOnlyFrames - 1);
  deceleration = speed / static_cast<float>(kCashOnlyFrames);
  active = true;
}

void WheelTurn::startTwoCurrency(int index) {
  target = index;
  angle = 0;
  correction = 0;
  speed = 6.f;
  active = true;
}

bool WheelTurn::stepCashOnly() {
  if (!active) return false;
  const float t = cashOnlyTarget(target);
  speed -= deceleration;
  angle += speed;
  // A wheel that has stopped turning never reaches the window: it rests.
  if ((t - 1.f <= angle && angle <= t + 6.f) || speed <= 0.f) {
    active = false;
    return true;
  }
  return false;
}

bool WheelTurn::stepInner() {
  if (!active) return false;
  const float t = innerTarget(target);
  speed -= 0.0084f - static_cast<float>(7 - target) * 0.00005f;
  angle += speed;
  if ((t <= angle && angle <= t + 6.f) || speed <= 0.f) {
    correction = t - angle;
    active = false;
    return true;
  }
  return false;
}

bool WheelTurn::stepOuter() {
  if (!active) return false;
  const float t = outerTarget(target);
  speed -= 0.0084f - static_cast<float>(11 - target) * 0.00005f;
  angle -= speed;
  if ((t - 6.f <= angle && angle <= t) || speed <= 0.f) {
    correction = t - angle;
    active = false;
    return true;
  }
  return false;
}

std::vector<std::pair<int, int>> parseValueItem(const std::string& text) {
  std::vector<std::pair<int, int>> pairs;
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return pairs;
  for (const auto& spin : doc.GetObject()) {
    if (!spin.value.IsObject()) continue;
    for (const auto& round : spin.value.GetObject()) {
      if (!round.value.IsInt()) continue;
      pairs.emplace_back(member(round.name) == "roundTwo" ? 2 : 1, round.value.GetInt());
    }
  }
  return pairs;
}

int tileNumber(int kind, std::int64_t amount) {
  if (kind == 2) {
    if (amount == 15000) return 2;
    if (amount >= 30000 && amount <= 50000) return 3;
    if (amount == 150000) return 4;
    return 1;
  }
  if (amount >= 50000 && amount <= 100000) return 2;
  if (amount == 150000) return 3;
  if (amount == 300000) return 4;
  return 1;
}

}  // namespace wheel

// --- building ---

VongQuayMayMan::VongQuayMayMan() : SpinGameView(kZone) {}

VongQuayMayMan::~VongQuayMayMan() = default;

bool VongQuayMayMan::init() {
  if (!SpinGameView::init()) return false;
  setTag(kTag);
  setCountUpSeconds(kCountUpSeconds);
  addWheel();
  return true;
}

bool VongQuayMayMan::isCashOnly() const { return Common::getInstance()->getGameMoneyType() == 1; }

engine::Node* VongQuayMayMan::addButton(engine::Node* parent, const std::string& picture, int tag,
                                        const std::string& title) {
  MButton* button = title.empty() ? MButton::create(picture, tag, false) : MButton::create(picture, title, tag);
  // These act as soon as the finger lands, as the players know them.
  button->addTouchEventListener([this, tag](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::BEGAN) menuCallBack(tag);
  });
  button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  parent->addChild(button);
  return button;
}

void VongQuayMayMan::addWheel() {
  engine::Sprite* content = MSprite::create("vong_quay_content.txt");
  panel = content;
  const engine::Size size = content->getContentSize();
  content->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  content->setPosition(0.35f * visibleSize.width, 0.5f * visibleSize.height);
  addChild(content);
  const Vec2 centre(size.width / 2, size.height / 2);

  engine::Sprite* copy = MSprite::create("vong_quay_content.txt");
  copy->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  copy->setPosition(centre);
  content->addChild(copy);
  engine::Sprite* outerWheel = MSprite::create("vong_ngoai.txt");
  outerWheel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  outerWheel->setPosition(centre);
  content->addChild(outerWheel);
  outerSprite = outerWheel;
  engine::Sprite* innerWheel = MSprite::create("vong_trong.txt");
  innerWheel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  innerWheel->setPosition(centre);
  // The gold wheel is seen only where gold prizes exist.
  innerWheel->setVisible(Common::getInstance()->getGameMoneyType() == 0);
  content->addChild(innerWheel);
  innerSprite = innerWheel;

  MButton* close = MButton::create("btn_close.txt", kCloseTag, false);
  close->setAnchorPoint(Vec2::ZERO);
  const engine::Size closeSize = close->getContentSize();
  close->setPosition(Vec2(size.width - 1.5f * closeSize.width, size.height - 1.4f * closeSize.height));
  close->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::BEGAN) menuCallBack(kCloseTag);
  });
  content->addChild(close, 1);

  MButton* spin = dynamic_cast<MButton*>(addButton(content, "icon_quay.txt", kSpinTag, ""));
  spin->setZoomScale(0.1f);
  spin->setPosition(centre);
  spinButton = spin;

  inner = {};
  outer = {};
  turns = 0;
  jackpot = previousJackpot = 0;
  pollTimer = 0;
  wheels = {{41, 35, 40, 38, 39, 37, 42, 36}, {43, 54, 48, 45, 49, 53, 44, 51, 46, 50, 47, 52}};
  sectorCaptions = {" 500\nMON", "NỔ HŨ",   " 15K\nMON", "3K MON",  "Trượt\nRồi", " 30K\nMON",
                    "1K MON",    "150K\nMON", "5K MON",   " 50K\nMON", "10K\nMON",   "Thêm\nLượt"};
  addMuaLuot(content);
  makeDraggable(content, close);
}

void VongQuayMayMan::addMuaLuot(engine::Node* wheelPanel) {
  engine::Sprite* side = MSprite::create("content_buy.txt");
  const engine::Size s = side->getContentSize();
  side->setAnchorPoint(Vec2::ZERO);
  side->setPosition(wheelPanel->getContentSize().width, (wheelPanel->getContentSize().height - s.height) / 2);
  wheelPanel->addChild(side);
  engine::Sprite* title = MSprite::create("title_mualuot.txt");
  title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  title->setPosition(0.45f * s.width, 0.93f * s.height);
  side->addChild(title);
  for (int i = 0; i < 3; ++i) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "%d LƯỢT", kBuyCounts[i]);
    const float y = (0.8f - 0.17f * static_cast<float>(i)) * s.height;
    engine::Node* buy = addButton(side, "btn_mualuot.txt", kBuyOneTag + i, caption);
    buy->setPosition(Vec2(0.3f * s.width, y));
    engine::Sprite* tag = MSprite::create("bg_money.txt");
    tag->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    tag->setPosition(0.73f * s.width, y);
    side->addChild(tag);
    const engine::Size t = tag->getContentSize();
    engine::Sprite* coin = MSprite::create("ic_mon.txt");
    coin->setScale(0.6f);
    coin->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    coin->setPosition(0.15f * t.width, t.height / 2);
    tag->addChild(coin);
    engine::Label* price = MLabel::create("0", 0.5f * t.height, engine::Color3B::YELLOW, false);
    price->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    price->setPosition(0.6f * t.width, t.height / 2);
    tag->addChild(price);
    priceLabels[i] = price;
  }
  MButton* sweep = MButton::create("btn_yellow.txt", text("MESS_QUAY_LIEN_TIEP"), kSweepTag);
  sweep->setTitleColor(kSweepTitle);
  sweep->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::BEGAN) menuCallBack(kSweepTag);
  });
  sweep->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  sweep->setPosition(Vec2(s.width / 2, 0.3f * s.height));
  side->addChild(sweep);
  sweepButton = sweep;

  engine::Sprite* counter = MSprite::create("sprite_sovongquay.txt");
  counter->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  counter->setPosition(0.27f * s.width, 0.14f * s.height);
  side->addChild(counter);
  const engine::Size c = counter->getContentSize();
  turnLabel = MLabel::create(std::to_string(turns), 0.45f * c.height, engine::Color3B::YELLOW, true);
  turnLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  turnLabel->setPosition(0.5f * c.width, 0.6f * c.height);
  counter->addChild(turnLabel);
  engine::Label* turnCaption = MLabel::create(text("TEXT_SOLUOT"), 0.22f * c.height, false);
  turnCaption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  turnCaption->setPosition(0.5f * c.width, 0.18f * c.height);
  counter->addChild(turnCaption);

  engine::Sprite* jar = MSprite::create("hu.txt");
  jar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  jar->setPosition(0.72f * s.width, 0.14f * s.height);
  side->addChild(jar);
  const engine::Size j = jar->getContentSize();
  engine::Label* jackpotText = MLabel::createTitle("0", 0.3f * j.height);
  jackpotText->setColor(engine::Color3B::YELLOW);
  jackpotText->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  jackpotText->setPosition(0.5f * j.width, 0.3f * j.height);
  jar->addChild(jackpotText);
  setJackpotLabel(jackpotText);

  MButton* history = MButton::create("btn_history.txt", kHistoryTag, false);
  history->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::ENDED) historyCallBack();
  });
  history->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  history->setPosition(Vec2(0.9f * s.width, 0.93f * s.height));
  side->addChild(history);
  resetSweepTurn();
}

std::string VongQuayMayMan::getPriceText(int index) const {
  return index >= 0 && index < 3 && priceLabels[index] ? priceLabels[index]->getString() : std::string();
}

// --- routing ---

void VongQuayMayMan::onHandlerMessage(google::protobuf::Message* reply, int typeId) {
  // The wheel keeps its own money updates; the rest routes as for every
  // spin game, to the wheel's handlers.
  if (typeId != message_type::kUpdateMoney) return SpinGameView::onHandlerMessage(reply, typeId);
  if (const auto* update = dynamic_cast<const BINUpdateMoneyResponse*>(reply)) updateMoneyResponse(*update);
}

void VongQuayMayMan::update(float dt) {
  pollTimer += dt;
  if (pollTimer >= kPollSeconds) {
    table::senders().getJarRequest(kZone, 1);
    pollTimer = 0;
  }
  setupRotateWheel();
  buyTurnResponseHandler();
}

void VongQuayMayMan::enterRoomResponseHandler(const BINEnterRoomResponse* reply) {
  if (!reply || !reply->responsecode()) return;
  for (const BINMapFieldEntry& arg : reply->args()) {
    if (arg.key() == "numberChance") {
      const auto n = velkro::parseInt32(arg.value());
      if (!n) continue;
      turns = n.value();
      resetSweepTurn();
    } else if (arg.key() == "luckyWheelConfig") {
      handlerWheelConfig(arg.value());
    }
  }
  SpinGameView::enterRoomResponseHandler(reply);  // the room index
}

void VongQuayMayMan::handlerWheelConfig(const std::string& config) {
  rapidjson::Document doc;
  doc.Parse(config.c_str(), config.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    engine::log("lucky wheel: unreadable configuration");
    return;
  }
  for (const auto& m : doc.GetObject()) {
    const std::string key = member(m.name);
    if (key == "item" && m.value.IsArray()) {
      roundOneItems.clear();
      otherItems.clear();
      for (const auto& element : m.value.GetArray()) {
        if (!element.IsString()) continue;
        rapidjson::Document item;
        item.Parse(element.GetString(), element.GetStringLength());
        if (item.HasParseError() || !item.IsObject()) continue;
        WheelItem w;
        for (const auto& f : item.GetObject()) {
          const std::string name = member(f.name);
          if (name == "itemName" && f.value.IsString()) w.setItemName(f.value.GetString());
          if (name == "round" && f.value.IsInt()) w.setRound(f.value.GetInt());
          if (name == "emotionId" && f.value.IsInt()) w.setEmotionId(f.value.GetInt());
          if (name == "value" && f.value.IsInt64()) w.setValue(f.value.GetInt64());
        }
        (w.getRound() == 1 ? roundOneItems : otherItems).push_back(w);
      }
    } else if (key == "jarValue" && m.value.IsString()) {
      const auto v = velkro::parseInt64(m.value.GetString());
      if (!v) continue;
      jackpot = previousJackpot = v.value();
      showJarValue(jackpot);
    } else if ((key == "moneyBuyOneTurn" || key == "moneyBuyFiveTurn" || key == "moneyBuyTenTurn") &&
               m.value.IsString()) {
      const auto v = velkro::parseInt64(m.value.GetString());
      if (!v) continue;
      const int i = key == "moneyBuyOneTurn" ? 0 : key == "moneyBuyFiveTurn" ? 1 : 2;
      prices[i] = v.value();
      if (priceLabels[i]) priceLabels[i]->setString(Common::convertLongToMoneyViewK(prices[i]));
    }
  }
}

std::string VongQuayMayMan::amountText(bool cash, std::int64_t n) {
  return cash ? formatText(getLanguageStringWithKey("TXT_ZUP_FORMAT"), n)
              : formatText(getLanguageStringWithKey("TXT_COIN_FORMAT"), n);
}

void VongQuayMayMan::resetSweepTurn() {
  if (sweepButton) {
    sweepButton->setVisible(turns >= 2);
    if (auto* button = dynamic_cast<MButton*>(sweepButton)) {
      if (turns >= 2) button->setTitleText(formatText(getLanguageStringWithKey("MESS_WHEEL_SPIN_TURN"), std::min(turns, kMaxSweep)));
    }
  }
  if (turnLabel) turnLabel->setString(std::to_string(turns));
}

// --- buttons ---

void VongQuayMayMan::menuCallBack(int tag) {
  switch (tag) {
    case kCloseTag:
      closeWheel();
      break;
    case kSpinTag:
      if (wheelSpinning) {
        showToast(text("MESS_WHEEL_SPINING_WAIT"), kToastSeconds);
      } else if (turns > 0) {
        table::senders().getTurnMessageFromServer(kZone, 0, {});
      } else {
        showToast(text("MESS_WHEEL_NOT_SPIN"), kToastSeconds);
      }
      break;
    case kSweepTag: {
      if (wheelSpinning) {
        showToast(text("MESS_WHEEL_SPINING_WAIT"), kToastSeconds);
        break;
      }
      const int count = getSweepTurn(std::min(turns, kMaxSweep));
      if (count >= 2) {
        table::senders().getTurnMessageFromServer(kZone, getRoomIndex(),
                                                  {history::argument("sweepsNumber", std::to_string(count))});
      } else {
        showToast(text("MESS_WHEEL_GREATER_TWO"), kToastSeconds);
      }
      break;
    }
    case kBuyOneTag:
    case kBuyFiveTag:
    case kBuyTenTag: {
      const int i = tag - kBuyOneTag;
      auto* dialog = NodeConfirm<int>::create(std::make_unique<BuyTurnListener>(kBuyCounts[i]),
                                              text("TITLE_POPUP_CONFIRM"), text(kBuyKeys[i]), 1);
      if (dialog) {
        dialog->value = kBuyCounts[i];
        dialog->showDlg(true);
      }
      break;
    }
    default:
      break;
  }
}

void VongQuayMayMan::historyCallBack() {
  if (UIPopup* popup = PopupLichSuLuckyWheel::createPopup(text("TXT_HISTORY"), POPUP_TYPE_TAB, 0)) popup->showPopup();
}

void VongQuayMayMan::buyTurnResponseHandler() {
  ReplyPtr reply = Common::getInstance()->takeEvent(kBuyTurnType);
  const auto* bought = dynamic_cast<const BINBuyTurnResponse*>(reply.get());
  if (!bought) return;
  // A reply without a count leaves the turns as they are.
  if (bought->responsecode() && bought->has_turnnumber()) {
    turns = bought->turnnumber();
    resetSweepTurn();
  }
  if (!bought->message().empty()) showToast(bought->message(), kToastSeconds);
}

// --- results ---

int VongQuayMayMan::getIndexReturnWheel(int wheelIndex, int id) const {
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

void VongQuayMayMan::matchEndResponseHandler(const BINMatchEndResponse* reply) {
  if (!reply || !reply->responsecode()) return;
  std::vector<std::pair<int, int>> pairs;
  for (const BINMapFieldEntry& arg : reply->args()) {
    if (arg.key() == "item") {
      pairs = wheel::parseValueItem(arg.value());
    } else if (arg.key() == "numberChance") {
      if (const auto n = velkro::parseInt32(arg.value())) turns = n.value();
    } else if (arg.key() == "jarValue") {
      if (const auto v = velkro::parseInt64(arg.value())) {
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
  const bool firstInner = pairs[0].first == 1;
  const int innerId = firstInner ? pairs[0].second : pairs[1].second;
  const int outerId = firstInner ? pairs[1].second : pairs[0].second;
  const int i = getIndexReturnWheel(0, innerId);
  const int k = getIndexReturnWheel(1, outerId);
  if (i < 0 || k < 0) {
    engine::log("lucky wheel: result %d/%d is not on the wheels", innerId, outerId);
    return;
  }
  owed = Owed::None;
  const bool cashOnly = isCashOnly();
  if (!inner.active) {
    if (cashOnly) {
      inner.target = i;  // not turned in this mode
    } else {
      inner.startTwoCurrency(i);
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
  box->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  const engine::Size b = box->getContentSize();
  const struct {
    std::string line;
    engine::Color3B colour;
    float size;
    float y;
  } lines[] = {{text("MESS_LUCKY"), engine::Color3B::YELLOW, b.height / 6, 0.75f},
               {text("MESS_WHEEL_REWARD"), engine::Color3B::WHITE, b.height / 8, 0.5f},
               {reward, engine::Color3B::WHITE, b.height / 6, 0.25f}};
  for (const auto& l : lines) {
    engine::Label* label = MLabel::create(l.line, l.size, l.colour, false);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(b.width / 2, l.y * b.height);
    box->addChild(label);
  }
  if (layer) {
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

void VongQuayMayMan::tellBalance(bool cash, std::int64_t money) {
  Common* common = Common::getInstance();
  if (cash) {
    common->setCash(money);
  } else {
    common->setGold(money);
  }
  if (moneyDelegate) moneyDelegate->onEventMoneyMiniGame(cash, money);
}

void VongQuayMayMan::applyBuyTurnBox(const BINUpdateMoneyResponse& reply) {
  const std::int64_t me = Common::getInstance()->getUserId();
  for (const BINMoneyBox& box : reply.moneyboxes()) {
    if (box.userid() == me) tellBalance(box.iscash(), box.currentmoney());
  }
}

std::string VongQuayMayMan::updatemoneyBox(const BINUpdateMoneyResponse& reply, bool held) {
  const std::int64_t me = Common::getInstance()->getUserId();
  std::string reward;
  for (int i = 0; i < reply.moneyboxes_size(); ++i) {
    const BINMoneyBox& box = reply.moneyboxes(i);
    reward += amountText(box.iscash(), box.displaychangemoney());
    if (i == 0 && reply.moneyboxes_size() > 1) reward += text("TXT_AND_SPACE");
    if (box.userid() != me) continue;
    if (!held) {
      tellBalance(box.iscash(), box.currentmoney());
    } else if (heldFigureIsNewest(box.iscash())) {
      applyHeldFigure(box.iscash(), box.currentmoney());
    }
  }
  return reward;
}

std::string VongQuayMayMan::applyHeldMoney() {
  moneyHeld = false;
  std::unique_ptr<BINUpdateMoneyResponse> held = std::move(heldMoney);
  if (!held) return {};
  std::string reward;
  if (held->responsecode() && held->moneyboxes_size() > 0) reward = updatemoneyBox(*held, true);
  if (!held->message().empty()) showToast(held->message(), kToastSeconds);
  return reward;
}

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
  noteHeldFigures();
}

// --- the results list ---

std::int64_t VongQuayMayMan::amountOf(int round, int id) const {
  for (const WheelItem& item : round == 1 ? roundOneItems : otherItems) {
    if (item.getEmotionId() == id) return item.getValue();
  }
  return 0;
}

void VongQuayMayMan::handleLuckyWheelGift(const std::vector<std::pair<int, int>>& pairs) {
  owed = Owed::None;
  if (engine::Node* old = getResultList()) old->removeFromParent();
  listFinished = false;
  std::vector<std::pair<int, std::int64_t>> roundOne, roundTwo;
  for (const auto& p : pairs) {
    (p.first == 1 ? roundOne : roundTwo).emplace_back(p.second, amountOf(p.first, p.second));
  }
  const int rows = static_cast<int>(roundOne.size());

  engine::Node* list = engine::Node::create();
  list->setName(kListName);
  addChild(list, 1);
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

  auto* scroll = engine::ui::ScrollView::create();
  scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  scroll->setContentSize(engine::Size(0.9f * p.width, 0.8f * p.height));
  scroll->setScrollBarEnabled(false);
  scroll->setInertiaScrollEnabled(true);
  scroll->setPosition(Vec2(0.05f * p.width, 0.05f * p.height));
  view->addChild(scroll);
  engine::Sprite* probe = MSprite::create("item_bkg.txt");
  const engine::Size rowSize = probe->getContentSize();
  const float innerHeight = rowSize.height * static_cast<float>(rows + 1);
  scroll->setInnerContainerSize(engine::Size(0.9f * p.width, innerHeight));
  const float top = scroll->getInnerContainerSize().height;
  const bool withGold = Common::getInstance()->getGameMoneyType() == 0;

  for (int r = 0; r < rows; ++r) {
    engine::Sprite* row = MSprite::create("item_bkg.txt");
    row->setName("row" + std::to_string(r));
    row->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    row->setPosition(0.45f * p.width, top - (static_cast<float>(r) + 0.5f) * rowSize.height);
    row->setVisible(false);
    row->setScale(1.5f);
    scroll->addChild(row);
    engine::Sprite* turnTag = MSprite::create("luot_bkg.txt");
    turnTag->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    turnTag->setPosition(0.f, rowSize.height / 2);
    row->addChild(turnTag);
    engine::Label* turnText = MLabel::create(formatText(getLanguageStringWithKey("MESS_LUOT"), r + 1), 0.4f * turnTag->getContentSize().height,
                                             engine::Color3B::YELLOW, true);
    turnText->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    turnText->setPosition(turnTag->getContentSize().width / 2, turnTag->getContentSize().height / 2);
    turnTag->addChild(turnText);
    auto* line = engine::LayerColor::create(engine::Color4B(255, 255, 255, 90), rowSize.width, 1.f);
    row->addChild(line);
    const std::size_t at = static_cast<std::size_t>(r);
    if (withGold) addItem(row, 1, roundOne[at].first, roundOne[at].second);
    const int cashId = at < roundTwo.size() ? roundTwo[at].first : 0;
    if (at < roundTwo.size()) addItem(row, 2, cashId, roundTwo[at].second);
    const float percent = rows > 0 ? static_cast<float>(r) * 100.f / static_cast<float>(rows) : 0.f;
    row->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(r)), engine::CallFunc::create([this, row, scroll, cashId, percent] {
          row->setVisible(true);
          if (cashId == wheel::kJackpotId) showNoHu();
          scroll->scrollToPercentVertical(percent, 0.25f, true);
        }),
        engine::ScaleTo::create(0.1f, 1.f)));
  }

  engine::Sprite* summary = MSprite::create("item_bkg.txt");
  summary->setName("summary");
  summary->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  summary->setPosition(0.45f * p.width, top - (static_cast<float>(rows) + 0.5f) * rowSize.height);
  summary->setVisible(false);
  scroll->addChild(summary);
  const struct {
    std::string line;
    engine::Color3B colour;
    float size;
    float y;
  } lines[] = {{text("MESS_LUCKY"), engine::Color3B::YELLOW, rowSize.height / 6, 0.8f},
               {text("MESS_WHEEL_REWARD"), engine::Color3B::WHITE, rowSize.height / 8, 0.5f},
               {"0 " + text("TXT_ZUP"), engine::Color3B::WHITE, rowSize.height / 6, 0.2f}};
  engine::Label* rewardLine = nullptr;
  for (const auto& l : lines) {
    engine::Label* label = MLabel::create(l.line, l.size, l.colour, false);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(rowSize.width / 2, l.y * rowSize.height);
    summary->addChild(label);
    rewardLine = label;
  }
  rewardLine->setName("reward");
  summary->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(rows)),
                                              engine::CallFunc::create([this, summary, scroll, rewardLine] {
                                                summary->setVisible(true);
                                                scroll->scrollToPercentVertical(100.f, 0.25f, true);
                                                finishList(rewardLine);
                                              })));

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

void VongQuayMayMan::finishList(engine::Label* summary) {
  if (moneyHeld) {
    const std::string reward = applyHeldMoney();
    if (!reward.empty()) summary->setString(reward);
  }
  listFinished = true;
}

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

// --- code nothing calls ---

void VongQuayMayMan::addCircle(engine::Node* wheelSprite, int wheelIndex, const engine::Color3B& colour) {
  if (!wheelSprite || wheelIndex < 0 || wheelIndex >= static_cast<int>(wheels.size())) return;
  const std::vector<int>& table = wheels[static_cast<std::size_t>(wheelIndex)];
  const engine::Size size = wheelSprite->getContentSize();
  const float step = 360.f / static_cast<float>(table.size());
  const std::size_t count = std::min(table.size(), sectorCaptions.size());
  for (std::size_t sector = 0; sector < count; ++sector) {
    auto* layer = engine::LayerColor::create(engine::Color4B(colour.r, colour.g, colour.b, 0), size.width, size.height);
    layer->setName(kSectorName);
    layer->setTag(static_cast<int>(sector));
    layer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    layer->setPosition(size.width / 2, size.height / 2);
    layer->setRotation(step * static_cast<float>(sector));
    engine::Label* caption = MLabel::create(sectorCaptions[sector], size.width / 18.f, colour, true);
    caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Read along the radius, out near the rim.
    caption->setPosition(size.width / 2, 0.85f * size.height);
    caption->setRotation(-90.f);
    layer->addChild(caption);
    wheelSprite->addChild(layer);
  }
}

void VongQuayMayMan::menuCallBackXUZUP(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
  const auto* widget = dynamic_cast<const engine::Node*>(sender);
  const int tag = widget ? widget->getTag() : -1;
  (void)tag;
}

// --- jackpot, closing ---

void VongQuayMayMan::jarResponseHandler(const BINJarResponse* reply) {
  if (!reply) return;
  previousJackpot = jackpot;
  for (const BINJarInfo& info : reply->jarinfo()) {
    if (static_cast<std::int64_t>(info.gameid()) != kZone) continue;
    jackpot = info.value();
    break;
  }
  countUpJackpot(previousJackpot, jackpot);
}

void VongQuayMayMan::closeWheel() {
  if (moneyHeld) applyHeldMoney();
  wheelSpinning = false;
  table::senders().getExitRoomMessageFromServer(kZone, getRoomIndex());
}

void VongQuayMayMan::exitZoneResponseHandler(const BINExitZoneResponse* reply) {
  if (!reply || !reply->responsecode()) return;
  inner.active = false;
  outer.active = false;
  wheelSpinning = false;
  SpinGameView::exitZoneResponseHandler(reply);
}
