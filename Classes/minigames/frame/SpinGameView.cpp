/*
 * Drives what the spin-game overlays have in common: stakes, manual and automatic spins, the
 * jackpot poll and the money shown. Server replies enter through onHandlerMessage and go to a
 * handler by type; the enter-room reply brings the stakes, without which requestSpin and
 * handleAutoSpin refuse to play. update runs the clocks: it polls the jackpot and starts the
 * automatic spins. Both kinds of spin pass through sendSpin, which sets spinning, and endSpin or
 * an accepted zone exit clears it.
 */
#include "SpinGameView.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Common.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "ReplyPoll.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Widgets.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "jar.pb.h"
#include "match_end.pb.h"
#include "update_money.pb.h"

namespace {

// Each row holds the zone, the node tag, the reason its spin charges carry in money updates, and
// the jackpot poll period in seconds.
constexpr SpinGameZone kZones[] = {
    {18, 600, "buyTurnLuckyWheel", 3.f}, {19, 800, "miniPokerSpin", 6.f}, {20, 860, "miniBacaySpin", 6.f},
    {22, 1050, "MarioSlotSpin", 6.f},    {23, 1051, "treasureSpin", 6.f}, {25, 1052, "velkroSpin", 6.f},
};

constexpr const char* kInitValueKey = "initValue";

BINMapFieldEntry entry(const std::string& key, const std::string& value) {
  BINMapFieldEntry e;
  e.set_key(key);
  e.set_value(value);
  return e;
}

// A stake array: whole numbers only.
bool isStakeArray(const rapidjson::Value& v) {
  if (!v.IsArray()) return false;
  for (const auto& element : v.GetArray()) {
    if (!element.IsInt64()) return false;
  }
  return true;
}

}  // namespace

const SpinGameZone* findSpinGameZone(int zone) {
  for (const SpinGameZone& row : kZones) {
    if (row.zone == zone) return &row;
  }
  return nullptr;
}

// An unknown zone keeps the placeholder tag -1, by which init then refuses to start.
SpinGameView::SpinGameView(int zoneId) : row{zoneId, -1, "", 6.f}, zone(zoneId) {
  if (const SpinGameZone* found = findSpinGameZone(zoneId)) row = *found;
}

SpinGameView::~SpinGameView() = default;

bool SpinGameView::init() {
  if (row.tag == -1) return false;  // not a spin-game zone
  if (!MiniGameView::init()) return false;
  setTag(row.tag);
  scheduleUpdate();
  return true;
}

void SpinGameView::onExit() { MiniGameView::onExit(); }

// --- routing ---

void SpinGameView::onHandlerMessage(google::protobuf::Message* reply, int typeId) {
  if (!reply) return;
  // A reply whose class does not match its type id turns into null in the cast, and the handlers
  // must cope with that.
  switch (typeId) {
    case message_type::kEnterRoom:
      enterRoomResponseHandler(dynamic_cast<const BINEnterRoomResponse*>(reply));
      break;
    case message_type::kExitRoom:
      exitRoomResponsehandler(dynamic_cast<const BINExitRoomResponse*>(reply));
      break;
    case message_type::kMatchEnd:
      matchEndResponseHandler(dynamic_cast<const BINMatchEndResponse*>(reply));
      break;
    case message_type::kUpdateMoney: {
      const auto* update = dynamic_cast<const BINUpdateMoneyResponse*>(reply);
      if (!update || !update->responsecode()) break;
      // The stake shows at once, before the win is held: the win is the
      // newer figure.
      removeTurnUpdateMoney(*update);
      // A pooled copy: the host still reads and then drops its reply after
      // routing it.
      setBinUpdateMoney(keepCopy(message_type::kUpdateMoney, *update));
      break;
    }
    case message_type::kExitZone:
      exitZoneResponseHandler(dynamic_cast<const BINExitZoneResponse*>(reply));
      break;
    case message_type::kJar:
      jarResponseHandler(dynamic_cast<const BINJarResponse*>(reply));
      break;
    default:
      break;
  }
}

void SpinGameView::enterRoomResponseHandler(const BINEnterRoomResponse* reply) {
  if (!reply || !reply->responsecode()) return;
  // Kept even when the reply brings no initValue, because spins and the exit request name the
  // room.
  roomIndex = reply->roomplay().roomindex();
  if (reply->args_size() == 0) return;
  const BINMapFieldEntry& first = reply->args(0);
  if (first.key() != kInitValueKey) return;
  if (!parseInitValue(first.value())) engine::log("mini-game %d: unreadable initValue", zone);
}

bool SpinGameView::parseInitValue(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return false;
  // Everything is checked first, so a bad text changes nothing.
  for (const auto& m : doc.GetObject()) {
    const std::string key(m.name.GetString(), m.name.GetStringLength());
    if (key == "turnValueGold" || key == "turnValueCash") {
      if (!isStakeArray(m.value)) return false;
    } else if (key == "jarValue") {
      if (!m.value.IsInt64()) return false;
    }
  }
  for (const auto& m : doc.GetObject()) {
    const std::string key(m.name.GetString(), m.name.GetStringLength());
    if (key == "turnValueGold" || key == "turnValueCash") {
      std::vector<std::int64_t>& stakes = key == "turnValueGold" ? goldStakes : cashStakes;
      for (const auto& element : m.value.GetArray()) stakes.push_back(element.GetInt64());
    } else if (key == "jarValue") {
      // Type 1 is cash on the first chip. When gold is played its first chip is type 4, so the
      // next jackpot reply differs from lastJarType and is shown without counting.
      lastJarType = 1;
      betIndex = 0;
      showChipChoice(0);
      jarPending = false;
      jarValue = m.value.GetInt64();
      showJarValue(jarValue);
    } else if (m.value.IsNumber()) {
      payouts.emplace_back(key, static_cast<float>(m.value.GetDouble()));
    }
  }
  // The chips name the stakes of the currency played, whichever array came
  // last.
  captionChips();
  return true;
}

// Cash types start at 1 and gold types at 4: gold with betIndex 1 gives 3 + 1 + 1 = 5. Spins and
// jackpot requests use the same number.
int SpinGameView::calculateTurnType() const { return (isCash ? 0 : 3) + betIndex + 1; }

// --- money ---

void SpinGameView::removeTurnUpdateMoney(const BINUpdateMoneyResponse& update) {
  const std::int64_t me = Common::getInstance()->getUserId();
  for (const BINMoneyBox& box : update.moneyboxes()) {
    // Boxes with another reason or user are left alone here; they stay in the copy that
    // onHandlerMessage holds.
    if (box.reason() != row.spinReason || box.userid() != me) continue;
    if (boxesMustMatchCurrency && box.iscash() != isCash) continue;
    showServerFigure(box.iscash(), box.currentmoney());
  }
}

// --- spins ---

bool SpinGameView::hasStakes() const { return (isCash ? cashStakes : goldStakes).size() >= kChipCount; }

// Gives -1 without stakes. Any balance from 0 up would pass checkBalance against that, so callers
// test hasStakes first.
std::int64_t SpinGameView::currentStake() const {
  if (!hasStakes() || betIndex < 0 || betIndex >= kChipCount) return -1;
  return (isCash ? cashStakes : goldStakes)[static_cast<std::size_t>(betIndex)];
}

bool SpinGameView::checkBalance() {
  Common* common = Common::getInstance();
  const std::int64_t balance = isCash ? common->getCash() : common->getGold();
  if (balance < currentStake()) {
    showToast(notEnoughMoneyText(), kNotEnoughMoneySeconds);
    return false;
  }
  return true;
}

bool SpinGameView::requestSpin() {
  // The order decides which message the user sees: a low balance is told before a spin still
  // running, and automatic play refuses a manual spin without a word of its own.
  if (!hasStakes()) {
    engine::log("mini-game %d: no stakes yet, spin refused", zone);
    return false;
  }
  if (!checkBalance()) return false;
  if (autoSpin) return false;
  if (spinning) {
    showToast(kit::text("MESSAGE_WAIT"), kWaitSeconds);
    return false;
  }
  if (requiresLines() && selectedLines().empty()) {
    showToast(kit::text("TXT_YOU_NOT_CHOOSE_LINE"), kNoLineSeconds);
    return false;
  }
  sendSpin();
  return true;
}

void SpinGameView::sendSpin() {
  // Set before the request goes out, so the checks in requestSpin and handleAutoSpin hold back a
  // second spin from here on. sendSpin checks nothing itself.
  spinning = true;
  table::senders().getTurnMessageFromServer(zone, roomIndex, spinArguments());
  onSpinSent();
}

std::vector<BINMapFieldEntry> SpinGameView::spinArguments() const {
  std::string lines;
  for (int line : selectedLines()) {
    if (!lines.empty()) lines += ',';
    lines += std::to_string(line);
  }
  return {entry("turnSlotType", std::to_string(calculateTurnType())), entry("lineSelected", lines)};
}

void SpinGameView::setAutoSpin(bool on) {
  if (autoSpin == on) return;
  autoSpin = on;
  onAutoSpinChanged(on);
}

void SpinGameView::toggleAutoSpin() {
  if (autoSpin) {
    setAutoSpin(false);
    return;
  }
  // Switching on sends nothing by itself; update calls handleAutoSpin, which starts the first
  // spin. Switching off needs no checks.
  if (!hasStakes() || !checkBalance()) return;
  setAutoSpin(true);
}

void SpinGameView::handleAutoSpin() {
  if (!autoSpin || spinning || !ready) return;
  if (!hasStakes() || !checkBalance()) {
    // Switched off as well as refused, or the message would come up again on every frame.
    setAutoSpin(false);
    return;
  }
  if (autoSpinRequiresLines() && selectedLines().empty()) {
    setAutoSpin(false);
    showToast(kit::text("TXT_YOU_NOT_CHOOSE_LINE"), kNoLineSeconds);
    return;
  }
  sendSpin();
}

void SpinGameView::endSpin() {
  spinning = false;
  ready = true;
  // Automatic play ends with the result too, so one handled here is not followed by another spin.
  setAutoSpin(false);
}

void SpinGameView::matchEndResponseHandler(const BINMatchEndResponse* reply) {
  // The frame shows no result of its own: any result ends the spin here.
  if (!reply || !reply->responsecode()) {
    // A failed or mistyped result must release the spin as well, or spinning would stay set and
    // block the next one.
    endSpin();
    return;
  }
  endSpin();
}

void SpinGameView::chooseChip(int index) {
  if (index < 0 || index >= kChipCount || autoSpin || spinning || !hasStakes()) return;
  showChipChoice(index);
  onChipChosen(index);
  if (index == betIndex) return;
  // Stored before requestJar, which builds the type from it. The chip already chosen is redrawn
  // but costs no request.
  betIndex = index;
  requestJar();
  jarTimer = 0;
}

void SpinGameView::pollJackpotNow() {
  requestJar();
  jarTimer = 0;
}

void SpinGameView::captionChips() {
  const std::vector<std::int64_t>& stakes = isCash ? cashStakes : goldStakes;
  for (std::size_t i = 0; i < kChipCount && i < stakes.size(); ++i) {
    if (chipCaptions[i]) chipCaptions[i]->setString(Common::convertIntToMoneyView(stakes[i]));
  }
}

void SpinGameView::showChipChoice(int index) {
  if (!chipsShowChoice) return;
  for (int i = 0; i < kChipCount; ++i) {
    if (chipLights[i]) chipLights[i]->setVisible(i == index);
    if (chipCaptions[i]) chipCaptions[i]->setColor(i == index ? engine::Color3B::BLACK : engine::Color3B::WHITE);
  }
}

// --- jackpot ---

void SpinGameView::update(float dt) {
  // The balance shown follows the one balance, whoever set it.
  const Common* common = Common::getInstance();
  const std::uint64_t cashNow = common->getMoneyRevision(true), goldNow = common->getMoneyRevision(false);
  if (cashNow != shownCashRevision || goldNow != shownGoldRevision) {
    shownCashRevision = cashNow;
    shownGoldRevision = goldNow;
    onBalanceChanged();
  }
  if (jarPending) {
    // A reply that never comes must not stop the poll for good.
    jarPendingAge += dt;
    // Both clocks start at 0 with a polled request. With a period of 6 seconds an unanswered one
    // is given up after 6, just before the check below, so the next request can leave in the same
    // frame.
    if (jarPendingAge >= row.jackpotPollSeconds) jarPending = false;
  }
  jarTimer += dt;
  // The timer runs on during a pause, so an overdue poll goes out on the first frame after it.
  if (jarTimer >= row.jackpotPollSeconds && !jackpotPollPaused()) {
    requestJar(dt);
    jarTimer = 0;
  }
  handleAutoSpin();
}

void SpinGameView::requestJar(float) {
  if (jarPending) return;
  jarPending = true;
  jarPendingAge = 0;
  table::senders().getJarRequest(zone, calculateTurnType());
}

void SpinGameView::jarResponseHandler(const BINJarResponse* reply) {
  if (!reply) return;
  previousJarValue = jarValue;
  // Turn types start at 1, so 0 means the reply did not name this zone and leaves the label alone.
  int type = 0;
  for (const BINJarInfo& info : reply->jarinfo()) {
    if (info.gameid() != zone) continue;
    jarValue = info.value();
    type = info.jartype();
    break;
  }
  if (type == calculateTurnType()) {
    // Counting up makes sense within one jackpot. After a change of chip or currency the type
    // differs from the last one shown, and the new figure is set directly. A late reply for the
    // chip left behind fails the outer test and is not shown.
    if (type == lastJarType) {
      countUpJackpot(previousJarValue, jarValue);
    } else {
      showJarValue(jarValue);
    }
    lastJarType = type;
  }
  jarPending = false;
}

void SpinGameView::showJarValue(std::int64_t value) {
  if (!jackpotLabel) return;
  // A count still running would overwrite the new text on its next step.
  jackpotLabel->stopActionByTag(kJackpotCountTag);
  onJackpotValue(value);
  jackpotLabel->setString(Common::numberFormatWithCommas(value));
}

void SpinGameView::countUpJackpot(std::int64_t from, std::int64_t to) {
  if (!jackpotLabel) return;
  jackpotLabel->stopActionByTag(kJackpotCountTag);
  onJackpotValue(to);
  engine::Label* label = jackpotLabel;
  // Stepped over 0..1 in double: a float would lose the low digits of a
  // large jackpot, and the last step shows the value itself.
  auto* action = engine::ActionFloat::create(countUpSeconds, 0.f, 1.f, [label, from, to](float t) {
    // From 1000 to 2001 at t = 0.5 the step is 1001 * 0.5 = 500.5, cut to 500, so 1500 is shown.
    const std::int64_t shown =
        t >= 1.f ? to : from + static_cast<std::int64_t>(std::trunc(static_cast<double>(to - from) * t));
    label->setString(Common::numberFormatWithCommas(shown));
  });
  action->setTag(kJackpotCountTag);
  label->runAction(action);
}

// --- frame, drag, toast, close ---

void SpinGameView::setFrame(engine::Node* frame, bool draggable) {
  // Takes closeButton as it is now, so setCloseButton has to come before this call.
  makeDraggable(frame, closeButton);
  if (draggable || !dragListener) return;
  // Nothing below the overlay gets a touch, and nothing moves it.
  dragListener->wouldClaim = [](const engine::Vec2&) { return true; };
  dragListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  dragListener->onTouchMoved = nullptr;
}

void SpinGameView::setCloseButton(engine::Node* button) {
  closeButton = button;
  keepVisible = button;
  if (auto* widget = dynamic_cast<engine::ui::Widget*>(button)) {
    widget->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
      if (event == engine::ui::Widget::TouchEventType::ENDED) closeOverlay();
    });
  }
}

void SpinGameView::setChip(int index, engine::Label* caption, engine::Node* light) {
  if (index < 0 || index >= kChipCount) return;
  chipCaptions[static_cast<std::size_t>(index)] = caption;
  chipLights[static_cast<std::size_t>(index)] = light;
  if (light) light->setVisible(index == betIndex);
  if (caption && chipsShowChoice) caption->setColor(index == betIndex ? engine::Color3B::BLACK : engine::Color3B::WHITE);
}

std::string SpinGameView::getChipCaption(int index) const {
  if (index < 0 || index >= kChipCount || !chipCaptions[static_cast<std::size_t>(index)]) return {};
  return chipCaptions[static_cast<std::size_t>(index)]->getString();
}

void SpinGameView::showToast(const char* text, float seconds) {
  showOverlayToast(text, seconds, engine::Vec2(visibleSize.width / 2, visibleSize.height / 2));
}

void SpinGameView::closeOverlay() {
  // Off first, so update sends no further automatic spin while the exit is awaited. This method
  // just asks to leave the room; exitZoneResponseHandler calls closeZone once the server accepts a
  // zone exit.
  setAutoSpin(false);
  setOriginMoney();
  table::senders().getExitRoomMessageFromServer(zone, roomIndex);
}

void SpinGameView::exitZoneResponseHandler(const BINExitZoneResponse* reply) {
  if (!reply || !reply->responsecode()) return;
  spinning = false;
  closeZone(reply->has_zoneid() ? reply->zoneid() : zone);
}

// --- polled by none of the games ---

void SpinGameView::turnResponseHandler() {
  // Takes the waiting turn reply and lets it go at the end of the scope; this frame ends a spin
  // through matchEndResponseHandler.
  ReplyPtr dropped = Common::getInstance()->takeEvent(message_type::kTurn);
  (void)dropped;
}

void SpinGameView::updateMoneyResponseHandler() {
  if (Reply<BINUpdateMoneyResponse> update = takeReply<BINUpdateMoneyResponse>(message_type::kUpdateMoney)) {
    polledMoneyUpdate(*update);
  }
}

void SpinGameView::polledMoneyUpdate(BINUpdateMoneyResponse& update) {
  if (!update.message().empty()) showToast(update.message(), kWaitSeconds);
  // Polled updates join the routed path, so the charge is shown and a copy held in the same way; a
  // refused one gives at most its message.
  if (update.responsecode() && update.moneyboxes_size() > 0) onHandlerMessage(&update, message_type::kUpdateMoney);
}

void SpinGameView::sendHistoryRequest(int first, int max, int historyType, bool cash) {
  table::senders().getLookUpGameHistoryRequest(
      zone, first, max, {entry("historyType", std::to_string(historyType)), entry("isCash", cash ? "true" : "false")},
      -1, false);
}

bool SpinGameView::checkCard(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string SpinGameView::leverFrame(int i) { return "cangat_" + std::to_string(i) + ".png"; }

void SpinGameView::playLever(engine::Sprite* lever) {
  if (!lever) return;
  constexpr int kLeverActionTag = 0x1e7;
  // A pull during an earlier one restarts the lever instead of running both.
  lever->stopActionByTag(kLeverActionTag);
  std::vector<engine::FiniteTimeAction*> steps;
  for (int i = 1; i <= kLeverFrames; ++i) {
    // i is captured by value, as the steps run after the loop has ended.
    steps.push_back(engine::CallFunc::create([lever, i] { lever->setSpriteFrame(leverFrame(i)); }));
    steps.push_back(engine::DelayTime::create(kLeverFrameSeconds));
  }
  auto* action = engine::Sequence::createWithVector(steps);
  action->setTag(kLeverActionTag);
  lever->runAction(action);
}
