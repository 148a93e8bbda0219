#include "TamXiNgau.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "NodeThongKe.h"
#include "PopupTXNHistory.h"
#include "PopupTXNSessionHis.h"
#include "PopupTXNTopUsers.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "bet.pb.h"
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
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "instant_message.pb.h"
#include "lookup_game_history.pb.h"
#include "match_begin.pb.h"
#include "match_end.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

using engine::Vec2;

namespace {

constexpr const char* kFolder = "9f26dfc48cab9e3455d63c12b7a089be/";
std::string pic(const char* name) { return std::string(kFolder) + name; }
std::string diePicture(int value) { return formatText("9f26dfc48cab9e3455d63c12b7a089be/%d.txt", value); }

const engine::Color3B kNanTitle(217, 210, 203);

// The integer value of an argument; nothing when it is not a number.
std::optional<int> intValue(const std::string& text) {
  const auto v = velkro::parseInt32(text);
  if (!v) return std::nullopt;
  return v.value();
}

}  // namespace

const std::array<std::int64_t, 7> TamXiNgau::kQuickAmounts = {100, 500, 1000, 5000, 10000, 50000, 100000};

TamXiNgau::TamXiNgau() = default;

TamXiNgau::~TamXiNgau() = default;

TamXiNgau* TamXiNgau::create(MiniGameMoneyDelegate* delegate) {
  auto* overlay = new TamXiNgau();
  overlay->setMoneyDelegate(delegate);
  return engine::autoreleaseIfInitialised(overlay, overlay->init());
}

void TamXiNgau::onExit() {
  removeBowlTouchEvent();
  MiniGameView::onExit();
}

void TamXiNgau::update(float) {}

// --- building ---

bool TamXiNgau::init() {
  if (!MiniGameView::init()) return false;
  setContentSize(visibleSize);
  setTag(kTag);
  cashFlag = Common::getInstance()->getGameMoneyType() != 2;
  setIsCash(cashFlag);

  for (int id : {taixiu::kXiuCash, taixiu::kTaiCash, taixiu::kXiuGold, taixiu::kTaiGold}) {
    gates.push_back(std::make_unique<GateInfo>(0, 0, 0, id));
  }
  taiWidgetGate = std::make_unique<GateInfo>(0, 0, 0, taixiu::kTaiCash);
  xiuWidgetGate = std::make_unique<GateInfo>(0, 0, 0, taixiu::kXiuCash);
  taiGate = std::make_unique<UIXiNgauGate>(taiWidgetGate.get());
  xiuGate = std::make_unique<UIXiNgauGate>(xiuWidgetGate.get());

  panel = MSprite::create(pic("bg_content.txt"));
  if (!panel) return false;
  const engine::Size P = panel->getContentSize();
  panel->setAnchorPoint(Vec2::ZERO);
  panel->setPosition(visibleSize.width * 0.4725f - P.width * 0.6f, visibleSize.height * 0.5f - P.height * 0.4f);
  addChild(panel);

  auto menu = [this](MButton* b) {
    b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuCallBack(s, t); });
  };

  closeButton = MButton::create("533929e24532729ec403143a6cdd1998/btn_close.txt", kCloseTag, false);
  if (!closeButton) return false;
  closeButton->setPosition(Vec2(P.width - closeButton->getWidth(), P.height - closeButton->getHeight()));
  menu(closeButton);
  panel->addChild(closeButton, 2);
  makeDraggable(panel, closeButton);

  // The plate, the dice and the bowl.
  plate = MSprite::create("bbeb36ad81903227194bb034fbd8ed32/bk_dia.txt");
  if (!plate) return false;
  const engine::Size D = plate->getContentSize();
  plate->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  plate->setPosition(P.width * 0.5f, P.height * 0.5f - D.height * 0.2f);
  panel->addChild(plate);
  for (int i = 0; i < 3; ++i) {
    engine::Sprite* die = MSprite::create(diePicture(1));
    if (!die) return false;
    die->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    die->setVisible(false);
    die->setPosition(plate->getPosition());
    panel->addChild(die, 1);
    diceSprites.push_back(die);
  }
  bowl = MSprite::create("bbeb36ad81903227194bb034fbd8ed32/bk_bat.txt");
  if (bowl) {
    bowl->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    bowl->setPosition(plate->getPosition());
    bowl->setVisible(false);
    panel->addChild(bowl, 2);
  }
  bowlRest = plate->getPosition();

  // The currency button under the plate, only when both currencies exist.
  currencyButton = MButton::create(pic("zup.txt"), kCurrencyTag, false);
  if (currencyButton) {
    currencyButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    currencyButton->setPosition(Vec2(plate->getPositionX(), plate->getPositionY() - D.height * 0.5f -
                                                                currencyButton->getHeight() * 0.6f));
    currencyButton->setVisible(Common::getInstance()->getGameMoneyType() == 0);
    menu(currencyButton);
    panel->addChild(currencyButton, 1);
  }

  // The gates: Tai left of the plate, Xiu right of it.
  auto buildGate = [&](bool tai) {
    MButton* button = MButton::create(pic("bet_plan.txt"), tai ? kTaiGateTag : kXiuGateTag, false);
    if (!button) return false;
    const float bw = button->getWidth();
    const float bh = button->getHeight();
    const float x = tai ? plate->getPositionX() - D.width * 0.5f - bw * 0.65f
                        : plate->getPositionX() + D.width * 0.5f + bw * 0.65f;
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(Vec2(x, plate->getPositionY()));
    menu(button);
    panel->addChild(button);
    engine::Sprite* name = MSprite::create(pic(tai ? "tai.txt" : "xiu.txt"));
    if (!name) return false;
    name->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    name->setPosition(x, plate->getPositionY() + bh * 0.5f + 4);
    panel->addChild(name);
    UIXiNgauGate* widget = tai ? taiGate.get() : xiuGate.get();
    engine::Sprite* icon = MSprite::create(pic("icon_nguoichoi.txt"));
    const float nameTop = name->getPositionY() + name->getContentSize().height;
    if (icon) {
      icon->setScale(1.5f);
      icon->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      icon->setPosition(x - bw * 0.25f, nameTop + icon->getContentSize().height);
      panel->addChild(icon);
    }
    engine::Label* users = widget->getUserCountLabel();
    users->setAnchorPoint(Vec2(0, 0.5f));
    users->setPosition(icon ? icon->getPositionX() + icon->getContentSize().width : x, icon ? icon->getPositionY() : nameTop);
    panel->addChild(users);
    engine::Label* total = widget->getTotalBetLabel();
    total->setPosition(x, plate->getPositionY() + bh * 0.05f);
    panel->addChild(total, 1);
    engine::Label* own = widget->getTotalPlayerBetLabel();
    own->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    own->setPosition(x, plate->getPositionY() - bh * 0.25f);
    panel->addChild(own, 1);
    engine::Label* extra = widget->getExtraBetLabel();
    extra->setAnchorPoint(Vec2::ANCHOR_MIDDLE_TOP);
    extra->setPosition(x, plate->getPositionY() - bh * 0.5f - 2);
    panel->addChild(extra, 1);
    widget->setExtraBet(0);
    (tai ? taiButton : xiuButton) = button;
    (tai ? taiName : xiuName) = name;
    return true;
  };
  if (!buildGate(true) || !buildGate(false)) return false;

  // The result strip, near the top.
  engine::Sprite* stripBackground = MSprite::create(pic("bg_list_results.txt"));
  stripHolder = engine::Node::create();
  panel->addChild(stripHolder);
  if (stripBackground) {
    stripBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    stripBackground->setPosition(P.width * 0.5f, P.height * 0.8f);
    stripHolder->addChild(stripBackground);
  }
  strip = engine::Node::create();
  strip->setPosition(P.width * 0.5f, P.height * 0.8f);
  stripHolder->addChild(strip);

  // The keypad, hidden until a gate is chosen.
  keypad = engine::Node::create();
  panel->addChild(keypad, 3);
  betLayout(P, D);
  keypad->setVisible(false);

  // The countdowns and the session label.
  countDownLabel = MLabel::create("00:00", D.height * 0.35f, engine::Color3B::YELLOW, true);
  countDownLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  countDownLabel->setPosition(plate->getPosition());
  countDownLabel->setVisible(false);
  panel->addChild(countDownLabel, 3);
  sessionLabel = MLabel::create("#", P.height * 0.045f, engine::Color3B::WHITE, true);
  sessionLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  sessionLabel->setPosition(P.width * 0.5f, P.height * 0.93f);
  panel->addChild(sessionLabel);
  miniCircle = MSprite::create(pic("mini_countDown.txt"));
  if (miniCircle) {
    miniCircle->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    miniCircle->setPosition(plate->getPositionX(), plate->getPositionY() + D.height * 0.5f +
                                                       miniCircle->getContentSize().height * 0.5f);
    miniCircle->setVisible(false);
    panel->addChild(miniCircle, 3);
    const engine::Size C = miniCircle->getContentSize();
    miniCountDownLabel = MLabel::create("00:00", C.height * 0.3f, true);
    miniCountDownLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    miniCountDownLabel->setPosition(C.width * 0.5f, C.height * 0.5f);
    miniCircle->addChild(miniCountDownLabel);
    totalLabel = MLabel::create("", C.height * 0.45f, engine::Color3B::YELLOW, true);
    totalLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    totalLabel->setPosition(C.width * 0.5f, C.height * 0.5f);
    totalLabel->setVisible(false);
    miniCircle->addChild(totalLabel);
  }

  // The menu row along the top left; their boards are hooks.
  float x = P.width * 0.03f;
  for (auto [name, tag] : {std::pair<const char*, int>{"icon_chat.txt", kChatButtonTag},
                           {"icon_huychuong.txt", kSessionHistoryTag},
                           {"icon_thongtin.txt", kMyBetsTag},
                           {"icon_thongke.txt", kStatisticsTag},
                           {"topcaothu.txt", kTopUsersTag}}) {
    MButton* b = MButton::create(pic(name), tag, false);
    if (!b) continue;
    b->setPosition(Vec2(x, P.height - b->getHeight() * 1.15f));
    menu(b);
    panel->addChild(b);
    x += b->getWidth() * 1.15f;
  }
  nanButton = MButton::create(pic("btn_nan.txt"), "Nặn", kNanTag);
  if (nanButton) {
    nanButton->setTitleFontSize(nanButton->getHeight() * 0.6f);
    nanButton->setTitleColor(kNanTitle);
    nanButton->setBright(false);
    nanButton->setVisible(false);
    nanButton->setPosition(Vec2(P.width - nanButton->getWidth() * 1.1f, P.height * 0.02f));
    menu(nanButton);
    panel->addChild(nanButton);
  }
  scheduleUpdate();

  openChat();
  updateGateDetail(cashFlag);
  return true;
}

void TamXiNgau::betLayout(const engine::Size& P, const engine::Size&) {
  auto key = [this](MButton* b) {
    b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { addNumberCallBack(s, t); });
  };
  // Quick keys: each title is the amount the key adds.
  for (int i = 0; i < 8; ++i) {
    const int tag = kFirstQuickTag + i;
    const std::string title = tag == kAllTag ? getLanguageStringWithKey("TXT_ALL_BET")
                                             : Common::convertIntToMoneyView(kQuickAmounts[static_cast<std::size_t>(i)]);
    MButton* b = MButton::create(pic("khung_so_to.txt"), title, tag);
    if (!b) continue;
    const float W = b->getWidth(), H = b->getHeight();
    b->setTitleFontSize(H * 0.45f);
    b->setPosition(Vec2(W * (i % 4 - 2.8f), -(i / 4) * H * 1.2f));
    key(b);
    keypad->addChild(b);
    quickButtons.push_back(b);
  }
  static const char* kTitles[] = {"1", "3", "5", "7", "9", "000", "2", "4", "6", "8", "0", "Xóa"};
  static const int kTags[] = {614, 616, 618, 620, 622, 623, 615, 617, 619, 621, 613, 624};
  for (int i = 0; i < 12; ++i) {
    MButton* b = MButton::create(pic("khung_so_nho.txt"), kTitles[i], kTags[i]);
    if (!b) continue;
    const float W = b->getWidth(), H = b->getHeight();
    b->setTitleFontSize(H * 0.5f);
    b->setPosition(Vec2(W * (i % 6 - 3.8f), -(i / 6) * H * 1.2f));
    key(b);
    keypad->addChild(b);
    digitButtons.push_back(b);
  }
  auto menu = [this](MButton* b) {
    b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuCallBack(s, t); });
  };
  MButton* confirm = MButton::create(pic("btn_dongy.txt"), kConfirmTag, false);
  MButton* cancel = MButton::create(pic("btn_huy.txt"), kCancelTag, false);
  MButton* change = MButton::create(pic("btn_chance.txt"), kSwitchTag, false);
  const float cw = confirm ? confirm->getWidth() : 0.f;
  if (confirm) {
    confirm->setPosition(Vec2(P.width * 0.5f - cw, -1.2f * confirm->getHeight()));
    menu(confirm);
    keypad->addChild(confirm);
    keypadControls.push_back(confirm);
  }
  if (cancel && confirm) {
    // Above the confirm button, in the quick keys' first row.
    cancel->setPosition(Vec2(confirm->getPositionX(), 0));
    menu(cancel);
    keypad->addChild(cancel);
    keypadControls.push_back(cancel);
  }
  if (change) {
    change->setScale(0.9f);
    change->setPosition(Vec2(-(P.width * 0.5f) - 0.3f * cw, -0.6f * change->getHeight()));
    menu(change);
    keypad->addChild(change);
    keypadControls.push_back(change);
  }
  // The keypad's own place: under the gates, with the switch at the panel's left.
  const float left = P.width * 0.5f + 0.3f * cw + P.width * 0.02f;
  const float h = quickButtons.empty() ? 40.f : quickButtons.front()->getHeight();
  keypad->setPosition(left, plate->getPositionY() - plate->getContentSize().height * 0.5f - h * 2.2f);
  switchBetButton(quickMode);
}

void TamXiNgau::switchBetButton(bool quick) {
  for (MButton* b : quickButtons) b->setVisible(quick);
  for (MButton* b : digitButtons) b->setVisible(!quick);
}

MButton* TamXiNgau::findKey(int tag) const {
  for (const auto* list : {&quickButtons, &digitButtons, &keypadControls}) {
    for (MButton* b : *list) {
      if (b->getTag() == tag) return b;
    }
  }
  return nullptr;
}

ChatPanel* TamXiNgau::getChat() const {
  return panel ? dynamic_cast<ChatPanel*>(panel->getChildByTag(kChatTag)) : nullptr;
}

void TamXiNgau::openChat() {
  if (!panel || panel->getChildByTag(kChatTag)) return;
  const auto& make = chatPanelHooks().miniChat;
  ChatPanel* view = make ? make(kChatScope, chatLines) : nullptr;
  engine::Node* node = view ? view->chatNode() : nullptr;
  if (node) {
    const engine::Size P = panel->getContentSize();
    view->setPosition(Vec2(P.width + view->getWidth() * 0.05f, P.height * 0.5f - view->getHeight() * 0.7f));
    node->setTag(kChatTag);
    panel->addChild(node, 1);
    view->appear();
  }
  if (!chatHistoryReceived) table::senders().getInstantMessageHistoryRequest(kChatScope);
}

// --- routing ---

void TamXiNgau::onHandlerMessage(google::protobuf::Message* reply, int typeId) {
  if (!reply) return;
  auto as = [reply](auto* tag) { return dynamic_cast<const std::remove_pointer_t<decltype(tag)>*>(reply); };
  switch (typeId) {
    case message_type::kEnterRoom:
      if (auto* r = as(static_cast<BINEnterRoomResponse*>(nullptr))) enterRoomResponseHandler(*r);
      break;
    case message_type::kStartMatch:
      if (auto* r = as(static_cast<BINStartMatchResponse*>(nullptr))) startMatchResponse(*r);
      break;
    case message_type::kTurn:
      if (auto* r = as(static_cast<BINTurnResponse*>(nullptr))) turnResponseHandler(*r);
      break;
    case message_type::kExitRoom:
      break;  // the exit-zone reply closes the overlay
    case message_type::kMatchBegin:
      if (auto* r = as(static_cast<BINMatchBeginResponse*>(nullptr))) matchBeginResponse(*r);
      break;
    case message_type::kMatchEnd:
      if (auto* r = as(static_cast<BINMatchEndResponse*>(nullptr))) matchEndResponseHandler(*r);
      break;
    case message_type::kUpdateMoney:
      if (auto* r = as(static_cast<BINUpdateMoneyResponse*>(nullptr))) updateMoneyResponseHandler(*r);
      break;
    case message_type::kBet:
      if (auto* r = as(static_cast<BINBetResponse*>(nullptr))) betResponseHandler(*r);
      break;
    case message_type::kExitZone:
      if (auto* r = as(static_cast<BINExitZoneResponse*>(nullptr))) exitZoneResponseHandler(*r);
      break;
    case message_type::kInstantMessage:
      if (auto* r = as(static_cast<BINInstantMessageResponse*>(nullptr))) instantMessageResponseHandler(*r);
      break;
    case message_type::kInstantMessageHistory:
      if (auto* r = as(static_cast<BINInstantMessageHistoryResponse*>(nullptr))) instantMessageHistoryHandler(*r);
      break;
    default:
      break;
  }
}

// --- gates ---

GateInfo* TamXiNgau::getGateInfoById(int typeId) {
  for (auto& g : gates) {
    if (g->getTypeId() == typeId) return g.get();
  }
  return nullptr;
}

int TamXiNgau::getTypeId(int side, bool isCash) {
  if (side == 0) return isCash ? taixiu::kXiuCash : taixiu::kXiuGold;
  if (side == 1) return isCash ? taixiu::kTaiCash : taixiu::kTaiGold;
  return taixiu::kTaiCash;
}

void TamXiNgau::updateGateDetail(bool isCash) {
  if (currencyButton) currencyButton->loadDecryptTextTure(pic(isCash ? "zup.txt" : "xu.txt"));
  taiGate->updateInfo(getGateInfoById(isCash ? taixiu::kTaiCash : taixiu::kTaiGold), selectedGate == 1, enteredAmount);
  xiuGate->updateInfo(getGateInfoById(isCash ? taixiu::kXiuCash : taixiu::kXiuGold), selectedGate == 0, enteredAmount);
}

void TamXiNgau::resetExtraBetLabel() {
  taiGate->setExtraBet(0);
  xiuGate->setExtraBet(0);
}

void TamXiNgau::applyBetGateInfo(const std::string& value) {
  for (const taixiu::GateTotals& e : taixiu::parseBetGateInfo(value)) {
    GateInfo* gate = getGateInfoById(e.typeId);
    if (!gate) continue;
    gate->setTotalBet(e.total);
    gate->setUserCount(e.users);
  }
}

void TamXiNgau::applyPlayerBetInfo(const std::string& value, bool chooseCurrency) {
  bool cashStake = false, goldStake = false;
  for (const taixiu::GateStake& e : taixiu::parsePlayerBetInfo(value)) {
    GateInfo* gate = getGateInfoById(e.typeId);
    if (!gate) continue;
    gate->setTotalPlayerBet(e.stake);
    if (e.stake != 0) (taixiu::isCashGate(e.typeId) ? cashStake : goldStake) = true;
  }
  if (chooseCurrency && Common::getInstance()->getGameMoneyType() == 0) {
    cashFlag = cashStake || !goldStake;
    setIsCash(cashFlag);
  }
}

void TamXiNgau::setSessionId(int id) {
  sessionId = id;
  if (sessionLabel) sessionLabel->setString(formatText("#%s", std::to_string(id)));
}

// --- replies ---

void TamXiNgau::enterRoomResponseHandler(const BINEnterRoomResponse& reply) {
  if (!reply.responsecode()) return;
  roomIndex = reply.roomplay().roomindex();
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "currentTableStage") {
      if (auto v = intValue(value)) tableStage = *v;
    } else if (key == "cdTimerRemaining") {
      resultShown = false;
      const auto ms = velkro::parseInt64(value);
      const std::int64_t t = ms ? ms.value() / 1000 : 0;
      if (t > 0) {
        const int seconds = static_cast<int>(std::min<std::int64_t>(t, std::numeric_limits<int>::max()));
        if (tableStage == 4 || tableStage == 5) {
          showMiniCountDown(seconds);
        } else {
          showCountDown(seconds);
        }
      }
    } else if (key == "sessionId") {
      if (auto v = intValue(value)) setSessionId(*v);
    } else if (key == "resultHistorys") {
      for (const taixiu::ResultEntry& entry : taixiu::parseResultHistorys(value)) resultHistory.push_back(entry);
      // The newest 100, as later appends keep.
      if (resultHistory.size() > kMaxResults) {
        resultHistory.erase(resultHistory.begin(),
                            resultHistory.begin() + static_cast<std::ptrdiff_t>(resultHistory.size() - kMaxResults));
      }
      updateListMatchResult(kStripCount);
    } else if (key == "betGateInfo") {
      applyBetGateInfo(value);
    } else if (key == "playerBetInfo") {
      applyPlayerBetInfo(value, true);
    } else if (key == "diceValues") {
      auto dice = taixiu::parseDiceValues(value);
      if (dice && tableStage != 1) {
        diceValues = *dice;
        displayResultSprite(diceValues);
      }
    } else if (key == "totalValue") {
      if (auto v = intValue(value)) displayResultNumber(*v);
    }
    updateGateDetail(cashFlag);
  }
}

void TamXiNgau::startMatchResponse(const BINStartMatchResponse& reply) {
  if (!reply.responsecode()) return;
  if (bowl) {
    bowl->stopAllActions();
    bowl->setPosition(bowlRest);
    bowl->setVisible(false);
  }
  removeBowlTouchEvent();
  showMiniCountDown(reply.countdowntimer() / 1000);
  if (reply.args_size() > 0) {
    if (auto v = intValue(reply.args(0).value())) {
      setSessionId(*v);
    } else {
      engine::log("tai xiu: new session without a number");
    }
  }
}

void TamXiNgau::matchBeginResponse(const BINMatchBeginResponse& reply) {
  if (!reply.responsecode()) return;
  betAllowed = true;
  tableStage = 1;
  invisibleResultSprite();
  countDownLabel->stopAllActions();
  for (engine::Sprite* name : {taiName, xiuName}) {
    name->stopAllActions();
    name->setOpacity(255);
  }
  plate->removeAllChildrenWithCleanup(true);
  if (nanButton) nanButton->setVisible(true);
  resultShown = false;
  showCountDown(reply.countdowntimer() / 1000, true);
}

void TamXiNgau::turnResponseHandler(const BINTurnResponse& reply) {
  if (!reply.responsecode()) return;
  for (const BINMapFieldEntry& e : reply.args()) {
    const std::string& key = e.key();
    const std::string& value = e.value();
    if (key == "tableStage") {
      if (auto v = intValue(value)) {
        tableStage = *v;
        if (tableStage == 2) addCanKeoText();
      }
    } else if (key == "diceValues" && tableStage == 3) {
      if (auto dice = taixiu::parseDiceValues(value)) {
        diceValues = *dice;
        updateListMatchResult(diceValues, static_cast<unsigned>(std::max(0, sessionId)));
        showXucxacAnimation(diceValues);
        if (nanButton) nanButton->setVisible(false);
      }
    } else if (key == "totalValue" && tableStage == 3) {
      if (auto v = intValue(value)) totalValue = *v;
    } else if (key == "betGateInfo" && tableStage == 2) {
      applyBetGateInfo(value);
    } else if (key == "playerBetInfo" && tableStage == 2) {
      applyPlayerBetInfo(value, false);
    }
    updateGateDetail(cashFlag);
  }
}

void TamXiNgau::matchEndResponseHandler(const BINMatchEndResponse& reply) {
  if (!reply.responsecode()) return;
  countDownLabel->stopAllActions();
  if (nanMode) {
    displayResult(diceValues);
    resultShown = true;
    moveBowlAside(reply.countdowntimer());
  }
  tableStage = 4;
  updateListMatchResult(kStripCount);
  for (auto& g : gates) {
    g->setUserCount(0);
    g->setTotalBet(0);
    g->setTotalPlayerBet(0);
  }
  updateGateDetail(cashFlag);
}

void TamXiNgau::updateMoneyResponseHandler(const BINUpdateMoneyResponse& reply) {
  if (!reply.responsecode()) return;
  Common* common = Common::getInstance();
  const std::int64_t me = common->getUserId();
  for (const BINMoneyBox& box : reply.moneyboxes()) {
    if (box.userid() != me) continue;
    if (box.iscash()) {
      common->setCash(box.currentmoney());
    } else {
      common->setGold(box.currentmoney());
    }
    if (moneyDelegate) moneyDelegate->onEventMoneyMiniGame(box.iscash(), box.currentmoney());
    lastMoneyCash = box.iscash();
    if (tableStage == 2 || (tableStage == 3 && box.displaychangemoney() > 0)) {
      showMoneyChange(box.displaychangemoney());
    }
  }
}

void TamXiNgau::betResponseHandler(const BINBetResponse& reply) {
  betAllowed = true;
  if (!reply.responsecode()) return;
  const int gate = reply.has_bettype() ? reply.bettype() : -1;
  Common* common = Common::getInstance();
  if (reply.sourceuserid() == common->getUserId() && taixiu::isGateId(gate)) {
    const std::int64_t stake = reply.betmoney();
    const bool cash = taixiu::isCashGate(gate);
    const std::int64_t now = (cash ? common->getCash() : common->getGold()) - stake;
    if (cash) {
      common->setCash(now);
    } else {
      common->setGold(now);
    }
    if (moneyDelegate) moneyDelegate->onEventMoneyMiniGame(cash, now);
    enteredAmount = 0;
    lastMoneyCash = cashFlag;
    showMoneyChange(-stake);
  }
  for (const BINMapFieldEntry& e : reply.args()) {
    if (e.key() == "betGateInfo") {
      applyBetGateInfo(e.value());
    } else if (e.key() == "totalPlayerBetGate") {
      GateInfo* g = getGateInfoById(gate);
      const auto v = velkro::parseInt64(e.value());
      if (g && v && v.value() >= 0) g->setTotalPlayerBet(v.value());
    }
  }
  updateGateDetail(cashFlag);
}

void TamXiNgau::showMoneyChange(std::int64_t amount) {
  engine::Label* label = MLabel::createUpdateMoney(amount, 0.25f);
  if (!label) return;
  label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  const float drop = plate->getContentSize().height * (lastMoneyCash ? 0.5f : 1.f / 6);
  label->setPosition(plate->getPositionX(), plate->getPositionY() - drop);
  panel->addChild(label, 2);
}

void TamXiNgau::exitZoneResponseHandler(const BINExitZoneResponse& reply) {
  if (!reply.responsecode()) return;
  closeZone(reply.has_zoneid() ? reply.zoneid() : kZone);
}

// --- chat ---

void TamXiNgau::appendChatLine(ItemChat line) {
  chatLines.push_back(std::move(line));
  // The cap holds after every append, a loaded history too.
  if (chatLines.size() > kMaxChatLines) {
    chatLines.erase(chatLines.begin(), chatLines.begin() + static_cast<std::ptrdiff_t>(chatLines.size() - kMaxChatLines));
  }
}

void TamXiNgau::instantMessageResponseHandler(const BINInstantMessageResponse& reply) {
  if (!reply.responsecode()) return;
  ItemChat line;
  line.setEmoticonId(reply.textemoticonid());
  line.setMessageChat(reply.has_instantmessage() ? reply.instantmessage() : std::string());
  line.setSenderUserId(reply.senderuserid());
  line.setSenderUserName(reply.senderusername());
  line.setColorCode(reply.colorcode());
  appendChatLine(line);
  if (ChatPanel* view = getChat()) view->showHistoryChat(line, static_cast<int>(chatLines.size()));
}

void TamXiNgau::instantMessageHistoryHandler(const BINInstantMessageHistoryResponse& reply) {
  if (!reply.responsecode()) return;
  const int count = reply.instantmessages_size();
  for (int i = std::max(0, count - static_cast<int>(kMaxChatLines)); i < count; ++i) {
    const BINInstantMessage& m = reply.instantmessages(i);
    ItemChat line;
    line.setEmoticonId(m.textemoticonid());
    line.setMessageChat(m.instantmessage());
    line.setSenderUserId(m.senderuserid());
    line.setSenderUserName(m.sendername());
    line.setColorCode(m.colorcode());
    appendChatLine(std::move(line));
  }
  chatHistoryReceived = true;
  if (ChatPanel* view = getChat()) view->showLstHistoryChat(chatLines);
}

// --- bets, keypad, menu ---

std::int64_t TamXiNgau::balance() const {
  Common* common = Common::getInstance();
  return cashFlag ? common->getCash() : common->getGold();
}

bool TamXiNgau::betRequest(std::int64_t amount, int typeId) {
  if (tableStage != 1) return false;
  table::senders().getBetXocDia(kZone, roomIndex, amount, typeId);
  return true;
}

std::int64_t TamXiNgau::keypadAmount(int tag, std::int64_t amount, std::int64_t balance) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (tag >= kFirstDigitTag && tag <= kFirstDigitTag + 9) {
    const std::int64_t digit = tag - kFirstDigitTag;
    if (amount > (kMax - digit) / 10) return amount;
    const std::int64_t next = amount * 10 + digit;
    return next <= balance ? next : amount;
  }
  if (tag == kThousandTag) return amount > 0 && amount <= balance / 1000 ? amount * 1000 : amount;
  if (tag == kEraseTag) return amount / 10;
  if (tag >= kFirstQuickTag && tag < kAllTag) {
    const std::int64_t add = kQuickAmounts[static_cast<std::size_t>(tag - kFirstQuickTag)];
    return amount <= balance - add ? amount + add : amount;
  }
  if (tag == kAllTag) return std::max<std::int64_t>(0, balance);
  return amount;
}

void TamXiNgau::addNumberCallBack(engine::Ref* sender, TouchEventType event) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (event == TouchEventType::ENDED) {
    betAllowed = true;
    enteredAmount = keypadAmount(node->getTag(), enteredAmount, balance());
  }
  if (selectedGate == 1) {
    taiGate->setExtraBet(enteredAmount);
  } else if (selectedGate == 0) {
    xiuGate->setExtraBet(enteredAmount);
  }
}

void TamXiNgau::showKeypad(bool show) {
  if (keypad) keypad->setVisible(show);
}

void TamXiNgau::selectGate(int side) {
  selectedGate = side;
  taiGate->setSelected(side == 1);
  xiuGate->setSelected(side == 0);
  resetExtraBetLabel();
  enteredAmount = 0;
  showKeypad(true);
}

void TamXiNgau::confirmBet() {
  if (!betAllowed) return;
  if (tableStage != 1) {
    betAllowed = false;  // not sent; a key press or a bet reply allows again
    return;
  }
  if (enteredAmount <= 0) {
    showToast(getLanguageStringWithKey("TXT_TXN_NO_AMOUNT").c_str(), kNoticeSeconds);
    return;
  }
  if (enteredAmount > balance()) {
    showToast(notEnoughMoneyText(cashFlag).c_str(), kNoticeSeconds);
    return;
  }
  if (betRequest(enteredAmount, getTypeId(selectedGate, cashFlag))) betAllowed = false;
}

void TamXiNgau::closeOverlay() { table::senders().getExitRoomMessageFromServer(kZone, roomIndex); }

void TamXiNgau::menuCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    case kCloseTag:
      closeOverlay();
      break;
    case kTaiGateTag:
      selectGate(1);
      break;
    case kXiuGateTag:
      selectGate(0);
      break;
    case kCurrencyTag:
      cashFlag = !cashFlag;
      setIsCash(cashFlag);
      updateGateDetail(cashFlag);
      enteredAmount = 0;
      break;
    case kSwitchTag:
      quickMode = !quickMode;
      switchBetButton(quickMode);
      enteredAmount = 0;
      break;
    case kConfirmTag:
      confirmBet();
      break;
    case kCancelTag:
      showKeypad(false);
      selectedGate = -1;
      taiGate->setSelected(false);
      xiuGate->setSelected(false);
      resetExtraBetLabel();
      break;
    case kSessionHistoryTag:
      if (PopupTXNSessionHis* popup =
              PopupTXNSessionHis::createPopup(getLanguageStringWithKey("TXT_LS_TXN_TITLE_PHIEN"), POPUP_TYPE_NORMAL, 0)) {
        popup->getLookUpGameHistory(sessionId - 1, cashFlag);
        popup->showPopup();
      }
      break;
    case kChatButtonTag:
      openChat();
      break;
    case kStatisticsTag:
      // Every press builds a new board, which asks again.
      if (NodeThongKe* board = NodeThongKe::create()) {
        board->appear();
        addChild(board, kBoardZOrder);
      }
      break;
    case kMyBetsTag:
      if (PopupTXNHistory* popup =
              PopupTXNHistory::createPopup(getLanguageStringWithKey("TXT_LS_TXN_TITLE_DAT"), POPUP_TYPE_NORMAL, 0)) {
        popup->showPopup();
      }
      break;
    case kTopUsersTag:
      if (PopupTXNTopUsers* popup =
              PopupTXNTopUsers::createPopup(getLanguageStringWithKey("TOP_HOTSHOT"), POPUP_TYPE_TAB, 0)) {
        popup->showPopup();
      }
      break;
    case kNanTag:
      nanMode = !nanMode;
      if (nanButton) {
        nanButton->setBright(nanMode);
        nanButton->setTitleColor(nanMode ? engine::Color3B::WHITE : kNanTitle);
      }
      break;
    default:
      break;
  }
}

// --- presentation ---

namespace {

// "00:%02d" counting down from `seconds` to 0 over that many seconds, then `atEnd`.
void runCountDown(engine::Label* label, int seconds, std::function<void()> atEnd) {
  const int n = std::max(0, seconds);
  label->stopActionByTag(TamXiNgau::kCountDownTag);
  label->setString(formatText("00:%02d", n));
  auto* count = engine::ActionFloat::create(static_cast<float>(n), static_cast<float>(n), 0.f, [label](float v) {
    label->setString(formatText("00:%02d", std::max(0, static_cast<int>(v))));
  });
  auto* run = engine::Sequence::create(count, engine::CallFunc::create(std::move(atEnd)));
  run->setTag(TamXiNgau::kCountDownTag);
  label->runAction(run);
}

}  // namespace

void TamXiNgau::showCountDown(int seconds, bool hideKeypadAtEnd) {
  if (nanButton) nanButton->setVisible(true);
  countDownLabel->setVisible(true);
  runCountDown(countDownLabel, seconds, [this, hideKeypadAtEnd] {
    countDownLabel->setVisible(false);
    if (hideKeypadAtEnd) showKeypad(false);
  });
}

void TamXiNgau::showMiniCountDown(int seconds) {
  if (!miniCircle || !miniCountDownLabel) return;
  miniCountDownLabel->setVisible(true);
  if (totalLabel) totalLabel->setVisible(false);
  miniCircle->setVisible(true);
  runCountDown(miniCountDownLabel, seconds, [this] { miniCircle->setVisible(false); });
}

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
  plate->removeChildByTag(kShakingTag, true);
  countDownLabel->stopAllActions();
  countDownLabel->setString("00:00");
  countDownLabel->setVisible(false);

  engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  for (int i = 1; i <= kShakingFrames; ++i) {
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
  shaking->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                              engine::CallFunc::create([this, dice] { afterShaking(dice); }),
                                              engine::RemoveSelf::create()));
}

void TamXiNgau::afterShaking(const std::vector<int>& dice) {
  if (nanMode) {
    if (bowl) {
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
    bowl->setPosition(bowlStart + (touch->getLocation() - bowlTouchStart) * kBowlFollow);
    if (!resultShown && distanceBatDia()) {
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
  bowlListener = nullptr;
}

bool TamXiNgau::distanceBatDia() const {
  if (!bowl) return false;
  return bowl->getPosition().distance(bowlRest) > kBowlOpenAt * bowl->getContentSize().width;
}

void TamXiNgau::moveBowlAside(int countDownMs) {
  if (!bowl) return;
  const int t = countDownMs / 1000;
  const float hold = t > 0 ? static_cast<float>(t) - 0.5f : 1.f;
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
    if (dice[i] == 0) break;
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
  displayResultNumber(totalValue > 0 ? totalValue : sum);
  engine::Sprite* winner = sum > 10 ? taiName : xiuName;
  winner->runAction(engine::Repeat::create(
      engine::Sequence::create(engine::FadeOut::create(0.1f), engine::DelayTime::create(0.25f),
                               engine::FadeIn::create(0.1f)),
      20));
}

void TamXiNgau::displayResultNumber(int total) {
  if (total < 1 || !totalLabel || !miniCircle) return;
  const engine::Size C = miniCircle->getContentSize();
  totalLabel->setPositionX(C.width * (total > 9 ? 0.48f : 0.5f));
  totalLabel->setString(formatText("%d", total));
  miniCircle->setVisible(true);
  if (miniCountDownLabel) miniCountDownLabel->setVisible(false);
  totalLabel->setVisible(true);
}

void TamXiNgau::invisibleResultSprite() {
  for (engine::Sprite* die : diceSprites) die->setVisible(false);
}

void TamXiNgau::updateListMatchResult(const taixiu::ResultEntry& entry) {
  if (resultHistory.size() >= kMaxResults) resultHistory.erase(resultHistory.begin());
  resultHistory.push_back(entry);
}

void TamXiNgau::updateListMatchResult(const std::vector<int>& dice, unsigned int session) {
  if (dice.size() < 3) return;
  updateListMatchResult(taixiu::ResultEntry{session, static_cast<unsigned>(dice[0]), static_cast<unsigned>(dice[1]),
                                            static_cast<unsigned>(dice[2])});
}

void TamXiNgau::updateListMatchResult(const std::vector<int>& dice) {
  updateListMatchResult(dice, static_cast<unsigned>(std::max(0, sessionId)));
}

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
    if (i + 1 == shown) {
      marker->runAction(engine::RepeatForever::create(engine::Sequence::create(
          engine::DelayTime::create(0.25f), engine::MoveBy::create(0.25f, Vec2(0, M.height / 2)),
          engine::MoveBy::create(0.25f, Vec2(0, -M.height / 2)))));
    }
  }
  strip->setPositionX(panel->getContentSize().width * 0.5f -
                      static_cast<float>(shown) * 1.5f * markerW * 0.5f);
}

// --- unused operations ---

void TamXiNgau::showToast(const char* text, float seconds) {
  if (!panel) return;
  showOverlayToast(text, seconds,
                   Vec2(panel->getPositionX() + panel->getContentSize().width / 2,
                        panel->getPositionY() + panel->getContentSize().height / 2));
}

void TamXiNgau::prepareNewMatch() { constexpr int kPrepareNewMatch = 1019;
  Common::getInstance()->takeEvent(kPrepareNewMatch); }

void TamXiNgau::extraBetCallBack(engine::Ref* sender, TouchEventType event) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node || event != TouchEventType::ENDED) return;
  if (node->getTag() == 611) extraBetRequest(cashFlag ? 1 : 11);
  if (node->getTag() == 612) extraBetRequest(cashFlag ? 0 : 10);
}

void TamXiNgau::extraBetRequest(int action) {
  if (tableStage != 1) return;
  table::senders().getExtraBetRequest(kZone, roomIndex, action);
}

void TamXiNgau::extraResponseBetHandler() { Common::getInstance()->takeEvent(message_type::kExtraBet); }

void TamXiNgau::getLookUpGameHistory(int historyType, int first, int max, int session, bool isCash) {
  table::senders().getLookUpGameHistoryRequest(kZone, first, max, taixiu::historyArgs(historyType, session, isCash), 0,
                                               true);
  historyOwner.sent({message_type::kLookUpGameHistory, historyType, first, kZone});
}

void TamXiNgau::lookupGameHistoryResponse() {
  // Read and shown nowhere: the records of the session or of the own bets.
  auto answer = historyOwner.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
  if (!answer || !answer->answered() || !answer->reply->responsecode()) return;
  const Reply<BINLookUpGameHistoryResponse>& reply = answer->reply;
  std::vector<UserHistObject> rows;
  for (const BINGameHistory& e : reply->histories()) rows.push_back(taixiu::userHistOf(e));
  UserTXNHist session(sessionId, std::string(), 0, 0, {}, 0, std::move(rows));
  (void)session;
}
