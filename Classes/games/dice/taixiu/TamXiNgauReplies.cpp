// The Tai Xiu overlay's replies: the room, the session's stages, the
// money, the bets, the zone's exit and the chat lines.
#include "TamXiNgau.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MessageTypes.h"
#include "TamXiNgauShared.h"
#include "bet.pb.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "instant_message.pb.h"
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
  std::optional<int> next;
  if (reply.args_size() > 0) next = intValue(reply.args(0).value());
  if (reply.args_size() > 0 && !next) engine::log("tai xiu: new session without a number");
  // The next session replaces whatever is left of the last one; a repeat
  // of the same session's start changes nothing more.
  if (!next || *next != sessionId) {
    endBetting();
    clearGates();
    clearResult();
    updateGateDetail(cashFlag);
    tableStage = 4;  // waiting for the next betting
  }
  if (next) setSessionId(*next);
}

void TamXiNgau::matchBeginResponse(const BINMatchBeginResponse& reply) {
  if (!reply.responsecode()) return;
  // Betting that begins anew starts from empty gates, even when the last
  // session's end never came; a repeat within the betting keeps its stakes.
  if (tableStage != 1) {
    endBetting();
    clearGates();
    updateGateDetail(cashFlag);
  }
  // A repeat within the betting leaves a bet that is out waiting for its
  // reply: endBetting above freed the confirm of a new betting only.
  clearResult();
  tableStage = 1;
  // The waiting count is over once the betting's own runs.
  if (miniCircle) miniCircle->setVisible(false);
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
        // The server's stage ends the betting whatever the countdown shows.
        if (*v != 1) endBetting();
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
  countDownLabel->setVisible(false);
  endBetting();
  // Only this session's dice are revealed: none came, nothing to show.
  if (nanMode && !diceValues.empty()) {
    displayResult(diceValues);
    resultShown = true;
    moveBowlAside(reply.countdowntimer());
  }
  tableStage = 4;
  updateListMatchResult(kStripCount);
  clearGates();
  updateGateDetail(cashFlag);
}

void TamXiNgau::clearGates() {
  for (auto& g : gates) {
    g->setUserCount(0);
    g->setTotalBet(0);
    g->setTotalPlayerBet(0);
  }
}

void TamXiNgau::endBetting() {
  countDownLabel->stopActionByTag(kCountDownTag);
  if (tableStage == 1) countDownLabel->setVisible(false);
  showKeypad(false);
  selectedGate = -1;
  taiGate->setSelected(false);
  xiuGate->setSelected(false);
  enteredAmount = 0;
  resetExtraBetLabel();
  betAllowed = true;
}

void TamXiNgau::clearResult() {
  diceValues.clear();
  totalValue = 0;
  resultShown = false;
  plate->removeChildByTag(kShakingTag, true);
  invisibleResultSprite();
  if (totalLabel) totalLabel->setVisible(false);
}

void TamXiNgau::updateMoneyResponseHandler(const BINUpdateMoneyResponse& reply) {
  if (!reply.responsecode()) return;
  Common* common = Common::getInstance();
  const std::int64_t me = common->getUserId();
  for (const BINMoneyBox& box : reply.moneyboxes()) {
    if (box.userid() != me) continue;
    showServerFigure(box.iscash(), box.currentmoney());
    lastMoneyCash = box.iscash();
    if (tableStage == 2 || (tableStage == 3 && box.displaychangemoney() > 0)) {
      showMoneyChange(box.displaychangemoney());
    }
  }
}

void TamXiNgau::betResponseHandler(const BINBetResponse& reply) {
  Common* common = Common::getInstance();
  // The user's own bet answered (a refusal comes only to the one who bet);
  // other players' bets keep a bet out waiting.
  if (!reply.responsecode() || reply.sourceuserid() == common->getUserId()) betAllowed = true;
  if (!reply.responsecode()) return;
  const int gate = reply.has_bettype() ? reply.bettype() : -1;
  if (reply.sourceuserid() == common->getUserId() && taixiu::isGateId(gate)) {
    // The balance is the server's figure of the money update that follows;
    // taking the stake off here would start from a figure already old.
    const std::int64_t stake = reply.betmoney();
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
  // Dark edged: it may float over the light bowl.
  label->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
  // It rises clear of the bowl, the dice and the timer: from above the plate
  // while the keypad fills the space under it, else from under the plate
  // and its currency button, ending its rise a gap below them.
  const float halfPlate = plate->getContentSize().height * 0.5f;
  if (keypad && keypad->isVisible()) {
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    label->setPosition(plate->getPositionX(), plate->getPositionY() + halfPlate + kMoneyGap);
  } else {
    float below = plate->getPositionY() - halfPlate;
    if (currencyButton && currencyButton->isVisible()) {
      below = std::min(below, currencyButton->getPositionY() - currencyButton->getHeight() * 0.5f);
    }
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_TOP);
    label->setPosition(plate->getPositionX(), below - kMoneyGap - kMoneyRise);
  }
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
