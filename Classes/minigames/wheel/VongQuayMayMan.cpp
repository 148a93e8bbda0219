/*
 * Builds the lucky wheel's panel, turns its buttons into server requests and takes in the replies.
 * The turn count is the central state: the room reply and the purchase reply set it, and
 * resetSweepTurn then redraws what depends on it. Spins, sweeps and purchases raise a flag before
 * they are sent, so that a second one is not sent while the first is unanswered. The update method
 * asks for the jackpot at intervals, steps the wheels and looks for a purchase reply. Money held
 * back during a spin is applied before the wheel closes.
 */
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
using wheel::member;
using wheel::text;

namespace {

// The number under which buyTurnResponseHandler collects the purchase reply.
constexpr int kBuyTurnType = 1238;
const engine::Color3B kSweepTitle(35, 0, 0);
// These counts, the keys below and the three buy tags run in parallel: tag 605 minus kBuyOneTag
// gives 1, hence five turns and the second key. The tags must therefore stay consecutive and in
// this order.
const int kBuyCounts[3] = {1, 5, 10};
const char* const kBuyKeys[3] = {"MESS_WHEEL_BUY_1_TURN", "MESS_WHELL_BUY_5_TURN", "MESS_WHEEL_BUY_10_TURN"};

// A purchase was sent and its reply has not come: a second OK (another
// dialog) would pay twice.
bool buyAsked = false;

// Sends the purchase when the dialog says OK; the dialog owns it, so it may
// outlive the wheel.
class BuyTurnListener : public OnEvenListener<int> {
 public:
  explicit BuyTurnListener(int count) : count(count) {}
  void onEvent(int code, int) override {
    // The flag is tested when the answer comes and not when the dialog opens, because two dialogs
    // may be open by then.
    if (code != eventCodes[0] || buyAsked) return;
    buyAsked = true;
    table::senders().getBuyTurnRequest(VongQuayMayMan::kZone, 0, count);
  }

 private:
  int count;
};

}  // namespace

// --- building ---

VongQuayMayMan::VongQuayMayMan() : SpinGameView(kZone) {}

// Defaulted here and not in the header, because heldMoney points to a type the header only
// declares, and deleting it needs the full definition.
VongQuayMayMan::~VongQuayMayMan() = default;

bool VongQuayMayMan::init() {
  if (!SpinGameView::init()) return false;
  // The flag is shared by the whole source and outlives a wheel; left set, it would make every
  // later OK do nothing.
  buyAsked = false;  // a purchase of a wheel closed before its reply
  setTag(kTag);
  setCountUpSeconds(kCountUpSeconds);
  addWheel();
  return true;
}

bool VongQuayMayMan::isCashOnly() const { return Common::getInstance()->getGameMoneyType() == 1; }

// The caller still has to place the button; the position it sets is that of the button's centre.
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

// Everything below hangs under the content sprite and is placed in that sprite's coordinates, so
// it moves along when the panel is dragged.
void VongQuayMayMan::addWheel() {
  engine::Sprite* content = MSprite::create("vong_quay_content.txt");
  panel = content;
  const engine::Size size = content->getContentSize();
  content->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Left of the middle, which leaves room for the purchase panel that addMuaLuot attaches to the
  // right edge.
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
  // The anchor is the lower left corner. For a 40 by 40 button on a 600 by 600 panel this gives
  // 540 and 544, leaving gaps of 20 on the right and 16 at the top.
  close->setPosition(Vec2(size.width - 1.5f * closeSize.width, size.height - 1.4f * closeSize.height));
  close->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::BEGAN) menuCallBack(kCloseTag);
  });
  content->addChild(close, 1);

  // addButton returns the plain node type, so the cast back is needed to reach setZoomScale.
  MButton* spin = dynamic_cast<MButton*>(addButton(content, "icon_quay.txt", kSpinTag, ""));
  spin->setZoomScale(0.1f);
  spin->setPosition(centre);
  spinButton = spin;

  // The counters are reset before addMuaLuot, which writes the turn count into its label.
  inner = {};
  outer = {};
  turns = 0;
  jackpot = previousJackpot = 0;
  pollTimer = 0;
  // First the ids of the inner wheel's 8 sectors, then those of the outer wheel's 12. The place in
  // the list is the sector index a wheel stops at, so the jackpot id 54 means outer sector 1.
  // Reordering a list without the picture would bring the wheel to rest on the wrong prize.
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
  // Starts at the wheel panel's right edge and is centred in height: a side 500 high next to a
  // panel 600 high starts at 50.
  side->setPosition(wheelPanel->getContentSize().width, (wheelPanel->getContentSize().height - s.height) / 2);
  wheelPanel->addChild(side);
  engine::Sprite* title = MSprite::create("title_mualuot.txt");
  title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  title->setPosition(0.45f * s.width, 0.93f * s.height);
  side->addChild(title);
  for (int i = 0; i < 3; ++i) {
    char caption[32];
    // The buffer has ample room for the accented letters, which take several bytes each; snprintf
    // would cut a longer caption and not overrun.
    std::snprintf(caption, sizeof caption, "%d LƯỢT", kBuyCounts[i]);
    // The three rows stand at 0.80, 0.63 and 0.46 of the height, and the price plate shares its
    // button's row.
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
    // Kept so that handlerWheelConfig can write the price later; until then the label reads 0.
    priceLabels[i] = price;
  }
  // This title is only a start value: once two turns are there, resetSweepTurn replaces it with
  // one that names the count.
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
  // The base gets the label because the jackpot is changed through its methods, showJarValue and
  // countUpJackpot.
  setJackpotLabel(jackpotText);

  MButton* history = MButton::create("btn_history.txt", kHistoryTag, false);
  history->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    // Acts when the finger lifts, unlike the panel's other buttons, which act on touch.
    if (event == engine::ui::Widget::TouchEventType::ENDED) historyCallBack();
  });
  history->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  history->setPosition(Vec2(0.9f * s.width, 0.93f * s.height));
  side->addChild(history);
  // Must come after the sweep button and the turn label exist, since it sets both to match the
  // count.
  resetSweepTurn();
}

std::string VongQuayMayMan::getPriceText(int index) const {
  // An index outside 0 to 2, or a label not made yet, gives an empty text.
  return index >= 0 && index < 3 && priceLabels[index] ? priceLabels[index]->getString() : std::string();
}

// --- routing ---

void VongQuayMayMan::onHandlerMessage(google::protobuf::Message* reply, int typeId) {
  // The wheel keeps its own money updates; the rest routes as for every
  // spin game, to the wheel's handlers.
  if (typeId != message_type::kUpdateMoney) return SpinGameView::onHandlerMessage(reply, typeId);
  // A null reply or one of another type fails the cast and is dropped.
  if (const auto* update = dynamic_cast<const BINUpdateMoneyResponse*>(reply)) updateMoneyResponse(*update);
}

void VongQuayMayMan::update(float dt) {
  pollTimer += dt;
  if (pollTimer >= kPollSeconds) {
    table::senders().getJarRequest(kZone, 1);
    // Back to zero and not down by three seconds, so one very long frame leads to a single request
    // and not to several in a row.
    pollTimer = 0;
  }
  // These run on every call, whatever the timer says. The wheels take one step a call and ignore
  // dt, and the purchase reply has to be fetched because it is not routed to a handler.
  setupRotateWheel();
  buyTurnResponseHandler();
}

void VongQuayMayMan::enterRoomResponseHandler(const BINEnterRoomResponse* reply) {
  // A missing or refused reply changes neither the turns nor the prizes.
  if (!reply || !reply->responsecode()) return;
  for (const BINMapFieldEntry& arg : reply->args()) {
    if (arg.key() == "numberChance") {
      const auto n = velkro::parseInt32(arg.value());
      // An unreadable count is skipped and the old one stays; the remaining arguments are still
      // read.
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
  // The prizes are JSON inside JSON: "item" is an array of strings, each holding an object of its
  // own, hence the second parse below. The jackpot and the prices are numbers written as strings.
  // A member of another type is passed over and its old value stays.
  rapidjson::Document doc;
  doc.Parse(config.c_str(), config.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    engine::log("lucky wheel: unreadable configuration");
    return;
  }
  for (const auto& m : doc.GetObject()) {
    const std::string key = member(m.name);
    if (key == "item" && m.value.IsArray()) {
      // Clearing first makes a repeated configuration replace the prizes and not add to them.
      roundOneItems.clear();
      otherItems.clear();
      for (const auto& element : m.value.GetArray()) {
        // A bad element is skipped by itself; the good ones around it are kept.
        if (!element.IsString()) continue;
        rapidjson::Document item;
        item.Parse(element.GetString(), element.GetStringLength());
        if (item.HasParseError() || !item.IsObject()) continue;
        // Fields that are missing or of the wrong type keep their defaults. An item without a
        // round thus has round 0 and goes to otherItems.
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
      // Both get the same figure, so the jackpot stands there at once and the next jar reply
      // counts from it and not from zero.
      jackpot = previousJackpot = v.value();
      showJarValue(jackpot);
    } else if ((key == "moneyBuyOneTurn" || key == "moneyBuyFiveTurn" || key == "moneyBuyTenTurn") &&
               m.value.IsString()) {
      const auto v = velkro::parseInt64(m.value.GetString());
      if (!v) continue;
      // Gives the row of the purchase panel: moneyBuyFiveTurn is 1, the row of five turns.
      const int i = key == "moneyBuyOneTurn" ? 0 : key == "moneyBuyFiveTurn" ? 1 : 2;
      // The exact amount is kept here, since the label holds only a formatted text.
      prices[i] = v.value();
      if (priceLabels[i]) priceLabels[i]->setString(Common::convertLongToMoneyViewK(prices[i]));
    }
  }
}

std::string VongQuayMayMan::amountText(bool cash, std::int64_t n) {
  std::string text = cash ? formatText(getLanguageStringWithKey("TXT_ZUP_FORMAT"), n)
                          : formatText(getLanguageStringWithKey("TXT_COIN_FORMAT"), n);
  // An amount reads grouped, as every other amount, whatever number the
  // text itself writes.
  const std::string plain = std::to_string(n);
  // For 15000 a text containing "15000" gets the grouped number in its place. If the format has
  // already written the number in another way, nothing is found and the text is returned
  // unchanged.
  const std::size_t at = text.find(plain);
  return at == std::string::npos ? text : text.replace(at, plain.size(), Common::numberFormatWithCommas(n));
}

// Has to follow each change of the turn count, or the label and the sweep button would show the
// old one.
void VongQuayMayMan::resetSweepTurn() {
  if (sweepButton) {
    // A sweep takes at least two turns, so with fewer the button is hidden and its title is left
    // alone.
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
      // wheelSpinning covers the turning and turnAsked the wait for the result. With only one of
      // them there would be a moment in which another press spends a second turn.
      if (wheelSpinning || turnAsked) {
        showToast(text("MESS_WHEEL_SPINING_WAIT"), kToastSeconds);
      } else if (turns > 0) {
        // Raised before sending, so a quick second press already meets it. The turn count is not
        // lowered at this point.
        turnAsked = true;
        table::senders().getTurnMessageFromServer(kZone, 0, {});
      } else {
        showToast(text("MESS_WHEEL_NOT_SPIN"), kToastSeconds);
      }
      break;
    case kSweepTag: {
      if (wheelSpinning || turnAsked) {
        showToast(text("MESS_WHEEL_SPINING_WAIT"), kToastSeconds);
        break;
      }
      // With 14 turns the request asks for 10, with 7 for all 7. With 1 or none it is not sent and
      // a toast explains why.
      const int count = getSweepTurn(std::min(turns, kMaxSweep));
      if (count >= 2) {
        turnAsked = true;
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
      // The case labels above keep this index within 0 to 2.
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
  // When the popup cannot be made, the press has no effect.
  if (UIPopup* popup = PopupLichSuLuckyWheel::createPopup(text("TXT_HISTORY"), POPUP_TYPE_TAB, 0)) popup->showPopup();
}

void VongQuayMayMan::buyTurnResponseHandler() {
  // Takes the waiting reply out of the store, so it is handled once. With none waiting the cast
  // gives null and the method ends.
  ReplyPtr reply = Common::getInstance()->takeEvent(kBuyTurnType);
  const auto* bought = dynamic_cast<const BINBuyTurnResponse*>(reply.get());
  if (!bought) return;
  // Lowered for a refusal as well, or one refused purchase would block the following ones.
  buyAsked = false;
  // A reply without a count leaves the turns as they are.
  if (bought->responsecode() && bought->has_turnnumber()) {
    // The reply carries the new total, which replaces the count and is not added to it.
    turns = bought->turnnumber();
    resetSweepTurn();
  }
  if (!bought->message().empty()) showToast(bought->message(), kToastSeconds);
}


// --- code nothing calls ---

void VongQuayMayMan::addCircle(engine::Node* wheelSprite, int wheelIndex, const engine::Color3B& colour) {
  // The table index is checked first because it selects the sector list used below.
  if (!wheelSprite || wheelIndex < 0 || wheelIndex >= static_cast<int>(wheels.size())) return;
  const std::vector<int>& table = wheels[static_cast<std::size_t>(wheelIndex)];
  const engine::Size size = wheelSprite->getContentSize();
  // The outer table's 12 sectors are 30 degrees apart, so sector 3 is turned by 90; the inner
  // table's 8 are 45 apart.
  const float step = 360.f / static_cast<float>(table.size());
  // There are more captions than inner sectors, and the smaller number keeps both lists in range.
  const std::size_t count = std::min(table.size(), sectorCaptions.size());
  for (std::size_t sector = 0; sector < count; ++sector) {
    // Alpha 0 makes the layer itself invisible; it serves only to carry the caption.
    auto* layer = engine::LayerColor::create(engine::Color4B(colour.r, colour.g, colour.b, 0), size.width, size.height);
    layer->setName(kSectorName);
    layer->setTag(static_cast<int>(sector));
    layer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    layer->setPosition(size.width / 2, size.height / 2);
    // The layer is as large as the wheel and turns about its middle, so each caption can be placed
    // as if its sector were at the top.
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
  // Saved first as the start of the count-up. If the reply has no entry for this zone, the jackpot
  // stays and the count runs from a figure to itself.
  previousJackpot = jackpot;
  for (const BINJarInfo& info : reply->jarinfo()) {
    if (static_cast<std::int64_t>(info.gameid()) != kZone) continue;
    jackpot = info.value();
    break;
  }
  countUpJackpot(previousJackpot, jackpot);
}

void VongQuayMayMan::closeWheel() {
  // Closing cuts the spin short, so an update waiting for its end must be applied now or the
  // balance would miss it.
  if (moneyHeld) applyHeldMoney();
  wheelSpinning = false;
  // Only asks the server to leave; the view is not removed here.
  table::senders().getExitRoomMessageFromServer(kZone, getRoomIndex());
}

void VongQuayMayMan::exitZoneResponseHandler(const BINExitZoneResponse* reply) {
  // A refused exit leaves the wheel as it was, with its flags still set.
  if (!reply || !reply->responsecode()) return;
  // The wheels are stopped and the waiting flags lowered before the base handles the reply, so no
  // spin or purchase counts as pending after the exit.
  inner.active = false;
  outer.active = false;
  wheelSpinning = false;
  turnAsked = false;
  buyAsked = false;
  SpinGameView::exitZoneResponseHandler(reply);
}
