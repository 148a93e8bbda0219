// The Tai Xiu overlay: its creation and layout, the routing of the zone's
// replies, the gates and the operations nothing calls.
#include "TamXiNgau.h"

#include <algorithm>
#include <limits>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "TamXiNgauShared.h"
#include "bet.pb.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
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
using taixiu::overlay::diePicture;
using taixiu::overlay::intValue;
using taixiu::overlay::kNanTitle;
using taixiu::overlay::pic;

const std::array<std::int64_t, 7> TamXiNgau::kQuickAmounts = {100, 500, 1000, 5000, 10000, 50000, 100000};

TamXiNgau::TamXiNgau() = default;

TamXiNgau::~TamXiNgau() = default;

// The delegate goes in before init(), so it is already in place while the overlay is being built.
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
  // The order follows what each step reads: the gate records feed the widgets, the panel's size
  // places the plate, and the plate places the gates and countdowns. The panel, close button,
  // plate, dice, gate buttons and gate names are required, and a missing one ends init() with
  // false; the strip's background, bowl, currency button, menu buttons and small circle may be
  // absent.
  if (!MiniGameView::init()) return false;
  setContentSize(visibleSize);
  setTag(kTag);
  // Money type 2 starts the overlay in gold, any other type in cash.
  cashFlag = Common::getInstance()->getGameMoneyType() != 2;
  setIsCash(cashFlag);
  makeGates();
  if (!buildPanel() || !buildPlate() || !buildGate(true) || !buildGate(false)) return false;
  buildStrip();
  // The keypad, hidden until a gate is chosen.
  keypad = engine::Node::create();
  // The panel's upper layers are the dice and stake labels at 1, the bowl at 2 and the keypad and
  // countdowns at 3, so each covers the ones before.
  panel->addChild(keypad, 3);
  betLayout(panel->getContentSize(), plate->getContentSize());
  keypad->setVisible(false);
  buildCountDowns();
  buildMenuRow();
  scheduleUpdate();

  openChat();
  // Needs the currency button and both widgets: it moves the widgets from their starting records
  // to the ones in gates.
  updateGateDetail(cashFlag);
  return true;
}

// Gives the close, currency, gate, menu and Nặn buttons the same handler; the tag each was created
// with is what tells the sender apart. The listener captures this, so a button must not be touched
// after the overlay is gone.
void TamXiNgau::listenMenu(MButton* button) {
  button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { menuCallBack(s, t); });
}

// Makes one record per side and currency, then a starting record for each widget, which must exist
// before the widget that points to it. The records are held by pointer, so their addresses stay
// valid while the vector grows; the widgets keep raw pointers to them after updateGateDetail().
void TamXiNgau::makeGates() {
  for (int id : {taixiu::kXiuCash, taixiu::kTaiCash, taixiu::kXiuGold, taixiu::kTaiGold}) {
    gates.push_back(std::make_unique<GateInfo>(0, 0, 0, id));
  }
  taiWidgetGate = std::make_unique<GateInfo>(0, 0, 0, taixiu::kTaiCash);
  xiuWidgetGate = std::make_unique<GateInfo>(0, 0, 0, taixiu::kXiuCash);
  taiGate = std::make_unique<UIXiNgauGate>(taiWidgetGate.get());
  xiuGate = std::make_unique<UIXiNgauGate>(xiuWidgetGate.get());
}

// The draggable panel with its close button.
bool TamXiNgau::buildPanel() {
  panel = MSprite::create(pic("bg_content.txt"));
  if (!panel) return false;
  const engine::Size P = panel->getContentSize();
  panel->setAnchorPoint(Vec2::ZERO);
  // Places the lower left corner: on a 1280 by 720 view a panel of 800 by 500 lands at x 604.8 -
  // 480 = 124.8 and y 360 - 200 = 160.
  panel->setPosition(visibleSize.width * 0.4725f - P.width * 0.6f, visibleSize.height * 0.5f - P.height * 0.4f);
  addChild(panel);

  closeButton = MButton::create("533929e24532729ec403143a6cdd1998/btn_close.txt", kCloseTag, false);
  if (!closeButton) return false;
  closeButton->setPosition(Vec2(P.width - closeButton->getWidth(), P.height - closeButton->getHeight()));
  listenMenu(closeButton);
  panel->addChild(closeButton, 2);
  makeDraggable(panel, closeButton);
  return true;
}

// The plate, the dice, the bowl and, under the plate, the currency button.
bool TamXiNgau::buildPlate() {
  const engine::Size P = panel->getContentSize();
  plate = MSprite::create("bbeb36ad81903227194bb034fbd8ed32/bk_dia.txt");
  if (!plate) return false;
  const engine::Size D = plate->getContentSize();
  plate->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // The centre lies a fifth of the plate's height below the panel's: with a panel 500 high and a
  // plate of 200, y is 250 - 40 = 210. The dice, gates and countdowns take their positions from
  // it.
  plate->setPosition(P.width * 0.5f, P.height * 0.5f - D.height * 0.2f);
  panel->addChild(plate);
  for (int i = 0; i < 3; ++i) {
    // Face 1 is just a starting picture; the dice stay hidden, stacked on the plate's centre, and
    // diceSprites holds exactly three once this loop is through.
    engine::Sprite* die = MSprite::create(diePicture(1));
    if (!die) return false;
    die->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    die->setVisible(false);
    die->setPosition(plate->getPosition());
    panel->addChild(die, 1);
    diceSprites.push_back(die);
  }
  bowl = MSprite::create("bbeb36ad81903227194bb034fbd8ed32/bk_bat.txt");
  // The bowl is optional, so code that moves or shows it has to test for null.
  if (bowl) {
    bowl->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    bowl->setPosition(plate->getPosition());
    bowl->setVisible(false);
    panel->addChild(bowl, 2);
  }
  // Taken from the plate, not the bowl, so it is set even when the bowl's picture is missing.
  bowlRest = plate->getPosition();

  // The currency button under the plate, only when both currencies exist.
  currencyButton = MButton::create(pic("zup.txt"), kCurrencyTag, false);
  if (currencyButton) {
    currencyButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Centred 0.6 of its height below the plate's lower edge, which leaves a gap of a tenth of the
    // button.
    currencyButton->setPosition(Vec2(plate->getPositionX(), plate->getPositionY() - D.height * 0.5f -
                                                                currencyButton->getHeight() * 0.6f));
    // For a money type other than 0 the button still exists and is merely hidden.
    currencyButton->setVisible(Common::getInstance()->getGameMoneyType() == 0);
    listenMenu(currencyButton);
    panel->addChild(currencyButton, 1);
  }
  return true;
}

// A gate: Tai left of the plate, Xiu right of it, with its name, players,
// total, own stake and the amount being entered.
bool TamXiNgau::buildGate(bool tai) {
  const engine::Size D = plate->getContentSize();
  MButton* button = MButton::create(pic("bet_plan.txt"), tai ? kTaiGateTag : kXiuGateTag, false);
  if (!button) return false;
  const float bw = button->getWidth();
  const float bh = button->getHeight();
  // The gates mirror each other around the plate. With the plate centred at 400 and 200 wide and a
  // button 160 wide, Tai is at 400 - 100 - 104 = 196 and Xiu at 604, each leaving 24 between
  // button and plate.
  const float x = tai ? plate->getPositionX() - D.width * 0.5f - bw * 0.65f
                      : plate->getPositionX() + D.width * 0.5f + bw * 0.65f;
  button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  button->setPosition(Vec2(x, plate->getPositionY()));
  listenMenu(button);
  panel->addChild(button);
  engine::Sprite* name = MSprite::create(pic(tai ? "tai.txt" : "xiu.txt"));
  if (!name) return false;
  name->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  name->setPosition(x, plate->getPositionY() + bh * 0.5f + 4);
  panel->addChild(name);
  // The widget made these labels in makeGates() and holds its own reference to them; here they are
  // only placed and given to the panel.
  UIXiNgauGate* widget = tai ? taiGate.get() : xiuGate.get();
  engine::Sprite* icon = MSprite::create(pic("icon_nguoichoi.txt"));
  const float nameTop = name->getPositionY() + name->getContentSize().height;
  if (icon) {
    icon->setScale(1.5f);
    icon->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Counted from the top of the name, so a taller name picture pushes the icon and the player
    // count up together.
    icon->setPosition(x - bw * 0.25f, nameTop + icon->getContentSize().height);
    panel->addChild(icon);
  }
  engine::Label* users = widget->getUserCountLabel();
  users->setAnchorPoint(Vec2(0, 0.5f));
  // The icon is drawn at 1.5 times its size, so its half width is 0.75 of the content width;
  // starting a full content width from its centre leaves a gap of a quarter. Without the icon the
  // count goes to the gate's middle.
  users->setPosition(icon ? icon->getPositionX() + icon->getContentSize().width : x, icon ? icon->getPositionY() : nameTop);
  panel->addChild(users);
  engine::Label* total = widget->getTotalBetLabel();
  // The anchor was set to middle bottom by the widget's constructor, so the text rises from this
  // point.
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
  // No side is chosen yet, so this replaces the initial "0" with the side's name.
  widget->setExtraBet(0);
  (tai ? taiButton : xiuButton) = button;
  (tai ? taiName : xiuName) = name;
  return true;
}

// The result strip, near the top.
void TamXiNgau::buildStrip() {
  const engine::Size P = panel->getContentSize();
  engine::Sprite* stripBackground = MSprite::create(pic("bg_list_results.txt"));
  stripHolder = engine::Node::create();
  panel->addChild(stripHolder);
  // The holder and strip are made even without this picture, so results still have a place to go.
  if (stripBackground) {
    stripBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    stripBackground->setPosition(P.width * 0.5f, P.height * 0.8f);
    stripHolder->addChild(stripBackground);
  }
  strip = engine::Node::create();
  // Same centre as the background, so positions inside the strip are measured from its middle.
  strip->setPosition(P.width * 0.5f, P.height * 0.8f);
  stripHolder->addChild(strip);
}

// The countdowns, the total in the small circle and the session label.
void TamXiNgau::buildCountDowns() {
  const engine::Size P = panel->getContentSize();
  const engine::Size D = plate->getContentSize();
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
  // Without the circle its two labels are not created either, so code using them has to allow for
  // that.
  if (miniCircle) {
    miniCircle->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Half the plate plus half the circle sets the circle's lower edge on the plate's upper edge.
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
    // Shares the centre with the small countdown, so showing both at once would print one over the
    // other; the total starts hidden.
    totalLabel->setPosition(C.width * 0.5f, C.height * 0.5f);
    totalLabel->setVisible(false);
    miniCircle->addChild(totalLabel);
  }
}

// The menu row along the top left, and the Nặn button at the top right: the
// keypad's confirm and cancel keys take the bottom right.
void TamXiNgau::buildMenuRow() {
  const engine::Size P = panel->getContentSize();
  float x = P.width * 0.03f;
  for (auto [name, tag] : {std::pair<const char*, int>{"icon_chat.txt", kChatButtonTag},
                           {"icon_huychuong.txt", kSessionHistoryTag},
                           {"icon_thongtin.txt", kMyBetsTag},
                           {"icon_thongke.txt", kStatisticsTag},
                           {"topcaothu.txt", kTopUsersTag}}) {
    MButton* b = MButton::create(pic(name), tag, false);
    // A button that fails to load takes no room: x moves on only after one is placed. On a panel
    // 1000 wide, buttons of 60 start at 30, 99 and 168.
    if (!b) continue;
    b->setPosition(Vec2(x, P.height - b->getHeight() * 1.15f));
    listenMenu(b);
    panel->addChild(b);
    x += b->getWidth() * 1.15f;
  }
  nanButton = MButton::create(pic("btn_nan.txt"), "Nặn", kNanTag);
  if (nanButton) {
    nanButton->setTitleFontSize(nanButton->getHeight() * 0.6f);
    nanButton->setTitleColor(kNanTitle);
    // Starts dimmed as well as hidden, so making it visible does not by itself light it up.
    nanButton->setBright(false);
    nanButton->setVisible(false);
    nanButton->setPosition(
        Vec2(P.width - nanButton->getWidth() * 2.4f, P.height - nanButton->getHeight() * 1.15f));
    listenMenu(nanButton);
    panel->addChild(nanButton);
  }
}

ChatPanel* TamXiNgau::getChat() const {
  // Looked up by tag on each call instead of being stored, so the result is null once the chat has
  // left the panel and cannot point to a removed one.
  return panel ? dynamic_cast<ChatPanel*>(panel->getChildByTag(kChatTag)) : nullptr;
}

void TamXiNgau::openChat() {
  // The tag doubles as the mark of an open chat, so a second call adds nothing and sends no
  // request.
  if (!panel || panel->getChildByTag(kChatTag)) return;
  const auto& make = chatPanelHooks().miniChat;
  // The hook may be unset or give no view; then no chat appears, but the history is still
  // requested below.
  ChatPanel* view = make ? make(kChatScope, chatLines) : nullptr;
  engine::Node* node = view ? view->chatNode() : nullptr;
  if (node) {
    const engine::Size P = panel->getContentSize();
    // Starts a twentieth of its width to the right of the panel: for a panel 800 wide and a chat
    // of 300, x is 815.
    view->setPosition(Vec2(P.width + view->getWidth() * 0.05f, P.height * 0.5f - view->getHeight() * 0.7f));
    node->setTag(kChatTag);
    panel->addChild(node, 1);
    view->appear();
  }
  // Reopening the chat asks again until the flag is set, and not after that.
  if (!chatHistoryReceived) table::senders().getInstantMessageHistoryRequest(kChatScope);
}

// --- routing ---

void TamXiNgau::onHandlerMessage(google::protobuf::Message* reply, int typeId) {
  if (!reply) return;
  // The null pointer passed in carries just the wanted type. The cast gives null when the message
  // is of another class, so a reply whose type id and content disagree is ignored instead of being
  // misread.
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
  // Gives null for an id outside the four records; callers that apply reply data skip such an
  // entry, and updateInfo() keeps its former record. The pointer stays owned by gates.
  for (auto& g : gates) {
    if (g->getTypeId() == typeId) return g.get();
  }
  return nullptr;
}

// Side 0 is Xiu and side 1 is Tai, the same numbers selectedGate is compared with: side 0 in gold
// gives id 10, side 1 in cash gives 1.
int TamXiNgau::getTypeId(int side, bool isCash) {
  if (side == 0) return isCash ? taixiu::kXiuCash : taixiu::kXiuGold;
  if (side == 1) return isCash ? taixiu::kTaiCash : taixiu::kTaiGold;
  return taixiu::kTaiCash;
}

// Points each widget at its side's record for the currency and redraws it. The entered amount
// reaches just the chosen side; the label of a side that is not chosen keeps its text, which is
// what resetExtraBetLabel() is for.
void TamXiNgau::updateGateDetail(bool isCash) {
  if (currencyButton) currencyButton->loadDecryptTextTure(pic(isCash ? "zup.txt" : "xu.txt"));
  taiGate->updateInfo(getGateInfoById(isCash ? taixiu::kTaiCash : taixiu::kTaiGold), selectedGate == 1, enteredAmount);
  xiuGate->updateInfo(getGateInfoById(isCash ? taixiu::kXiuCash : taixiu::kXiuGold), selectedGate == 0, enteredAmount);
}

// A side marked as chosen shows 0, the other goes back to its name, so the selected flags must be
// up to date first.
void TamXiNgau::resetExtraBetLabel() {
  taiGate->setExtraBet(0);
  xiuGate->setExtraBet(0);
}

// Changes the records and not the labels, which follow at the next updateGateDetail(). A gate the
// text does not mention keeps its old totals.
void TamXiNgau::applyBetGateInfo(const std::string& value) {
  for (const taixiu::GateTotals& e : taixiu::parseBetGateInfo(value)) {
    GateInfo* gate = getGateInfoById(e.typeId);
    if (!gate) continue;
    gate->setTotalBet(e.total);
    gate->setUserCount(e.users);
  }
}

// Stores the user's stakes and, when chooseCurrency is set, picks the currency to show from them.
// Like applyBetGateInfo() it leaves the labels alone.
void TamXiNgau::applyPlayerBetInfo(const std::string& value, bool chooseCurrency) {
  bool cashStake = false, goldStake = false;
  for (const taixiu::GateStake& e : taixiu::parsePlayerBetInfo(value)) {
    GateInfo* gate = getGateInfoById(e.typeId);
    if (!gate) continue;
    gate->setTotalPlayerBet(e.stake);
    // A stake of 0 is stored but does not count as betting in that currency.
    if (e.stake != 0) (taixiu::isCashGate(e.typeId) ? cashStake : goldStake) = true;
  }
  if (chooseCurrency && Common::getInstance()->getGameMoneyType() == 0) {
    // Gold is chosen only when there is a gold stake and no cash stake: "11-5000" gives gold,
    // while "1-200,10-50" and an empty text give cash.
    cashFlag = cashStake || !goldStake;
    setIsCash(cashFlag);
  }
}

void TamXiNgau::setSessionId(int id) {
  // Stored even when there is no label yet; id 812 is shown as "#812".
  sessionId = id;
  if (sessionLabel) sessionLabel->setString(formatText("#%s", std::to_string(id)));
}

// --- unused operations ---

void TamXiNgau::showToast(const char* text, float seconds) {
  if (!panel) return;
  // The panel is anchored at its lower left corner and can be dragged, so its centre is worked out
  // afresh from the current position.
  showOverlayToast(text, seconds,
                   Vec2(panel->getPositionX() + panel->getContentSize().width / 2,
                        panel->getPositionY() + panel->getContentSize().height / 2));
}

void TamXiNgau::prepareNewMatch() {
  Common::getInstance()->takeEvent(message_type::kPrepareNewMatch);
}

void TamXiNgau::extraBetCallBack(engine::Ref* sender, TouchEventType event) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // Acts on release alone, so one tap cannot send more than one request.
  if (!node || event != TouchEventType::ENDED) return;
  // Tag 611 stands for Tai and 612 for Xiu; the number passed on is that side's gate id in the
  // current currency.
  if (node->getTag() == 611) extraBetRequest(cashFlag ? 1 : 11);
  if (node->getTag() == 612) extraBetRequest(cashFlag ? 0 : 10);
}

void TamXiNgau::extraBetRequest(int action) {
  // Outside stage 1 the call does nothing.
  if (tableStage != 1) return;
  table::senders().getExtraBetRequest(kZone, roomIndex, action);
}

void TamXiNgau::extraResponseBetHandler() { Common::getInstance()->takeEvent(message_type::kExtraBet); }

// session matters for type 1 alone, as historyArgs() drops it otherwise.
void TamXiNgau::getLookUpGameHistory(int historyType, int first, int max, int session, bool isCash) {
  table::senders().getLookUpGameHistoryRequest(kZone, first, max, taixiu::historyArgs(historyType, session, isCash), 0,
                                               true);
  // Without this record the owner would have no request to match the reply against in
  // lookupGameHistoryResponse().
  historyOwner.sent({message_type::kLookUpGameHistory, historyType, first, kZone});
}

void TamXiNgau::lookupGameHistoryResponse() {
  // Read and shown nowhere: the records of the session or of the own bets.
  auto answer = historyOwner.take<BINLookUpGameHistoryResponse>(message_type::kLookUpGameHistory);
  if (!answer || !answer->answered() || !answer->reply->responsecode()) return;
  // Refers into answer, so it must not be used beyond that variable's life.
  const Reply<BINLookUpGameHistoryResponse>& reply = answer->reply;
  std::vector<UserHistObject> rows;
  for (const BINGameHistory& e : reply->histories()) rows.push_back(taixiu::userHistOf(e));
  UserTXNHist session(sessionId, std::string(), 0, 0, {}, 0, std::move(rows));
  (void)session;
}
