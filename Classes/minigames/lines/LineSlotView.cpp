/*
 * Keeps a slot machine's chosen pay lines in step with its board, reads result replies and builds
 * the timed roll of the symbol strips. Taps in the pay-line popup come back through onEvent, which
 * edits the line list, then repaints the markers and the count. A reply passes through takeResult
 * into a SlotResult, and a refused one ends the spin. rollSteps gives the last sprite the calls to
 * rollFinished and endStep, while the spinning, ready and jackpotShowing flags settle what state
 * the slot is left in.
 */
#include "LineSlotView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "UIKit.h"
#include "help/PopupHelpToPlay.h"
#include "history/PopupMarioHistory.h"
#include "MSprite.h"
#include "PopupSelectLine.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "match_end.pb.h"

LineSlotView::LineSlotView(int zone, LineBoardArt boardArt, std::vector<int> initialLines)
    : SpinGameView(zone), art(std::move(boardArt)), lines(std::move(initialLines)) {
  setBoxesMustMatchCurrency(true);
}

void LineSlotView::onEvent(int code, int value) {
  // Incoming codes are matched against this object's own eventCodes and turned back into the
  // popup's fixed indexes, the only ones applyEvent knows. Any other code becomes -1, so
  // applyEvent returns false and nothing is repainted.
  const int index = code == eventCodes[PopupSelectLine::kLineCode]     ? PopupSelectLine::kLineCode
                    : code == eventCodes[PopupSelectLine::kPresetCode] ? PopupSelectLine::kPresetCode
                                                                       : -1;
  if (!PopupSelectLine::applyEvent(lines, index, value)) return;
  setLineSelected(lines);
  updateCount();
}

void LineSlotView::openHistory(int tab) {
  if (tab == PopupMarioHistory::kOwnSpins && spinning) {
    showToast(kit::text("MESSAGE_WAIT"), kWaitSeconds);
    return;
  }
  // The zone must be set before createPopup, because the popup works on the zone that is current
  // when it is made.
  Common::getInstance()->setMiniGameZoneId(getZone());
  if (PopupMarioHistory* popup = PopupMarioHistory::createPopup(kit::text("TXT_HISTORY"), POPUP_TYPE_TAB, tab)) {
    popup->showPopup();
  }
}

bool LineSlotView::slotButton(int tag, const SlotButtonTags& tags) {
  if (tag == tags.history) {
    openHistory(PopupMarioHistory::kOwnSpins);
  } else if (tag == tags.topPlayers) {
    openHistory(PopupMarioHistory::kTopPlayers);
  } else if (tag == tags.spin) {
    requestSpin();
  } else if (tag >= kFirstChipTag && tag < kFirstChipTag + kChipCount) {
    // The chip tags form a half-open run: kFirstChipTag gives chip 0 and the last accepted tag
    // gives kChipCount - 1.
    chooseChip(tag - kFirstChipTag);
  } else {
    return false;
  }
  return true;
}

void LineSlotView::openHelp(int helpTab) {
  if (PopupHelpToPlay* popup = PopupHelpToPlay::createPopup(kit::text("TXT_RULES"), POPUP_TYPE_TAB_SCROLL, helpTab)) {
    popup->showPopup();
  }
}

void LineSlotView::openLines(const char* titleKey, int artSet) {
  if (PopupSelectLine* popup = PopupSelectLine::createPopup(kit::text(titleKey), POPUP_TYPE_NORMAL, 0)) {
    // The popup draws from its own copy. Later taps change `lines` only through onEvent, so the
    // listener is set before the popup is shown.
    popup->setDataLine(lines, static_cast<SELECT_LINE>(artSet));
    popup->setEvent(this);
    popup->showPopup();
  }
}

void LineSlotView::updateCount() {
  if (countLabel) countLabel->setString(std::to_string(lines.size()));
}

void LineSlotView::setLineSelected(const std::vector<int>& selected) {
  if (!lineBoard) return;
  for (int line = 1; line <= kLineCount; ++line) {
    auto* mark = dynamic_cast<engine::Sprite*>(getMarker(line));
    if (!mark) continue;
    const bool on = checkCard(selected, line);
    const std::string& path = on ? art.markerOn : art.markerOff;
    MSprite::loadEnryptTexture(mark, path);
    // The picture path doubles as the marker's name, so its state can be read back from the node.
    mark->setName(path);
    for (engine::Node* caption : mark->getChildren()) {
      caption->setColor(on ? art.captionOn : engine::Color3B::WHITE);
    }
  }
}

void LineSlotView::resetLineSelected() {
  lines.clear();
  setLineSelected(lines);
}

engine::Node* LineSlotView::getMarker(int line) const { return lineBoard ? lineBoard->getChildByTag(line) : nullptr; }

engine::Node* LineSlotView::getLineImage(int line) const {
  return lineBoard ? lineBoard->getChildByName(lineImage(line)) : nullptr;
}

void LineSlotView::setLineResult(const std::vector<int>& won) {
  for (int line = 1; line <= kLineCount; ++line) {
    // An empty list hides every line image, which is how resetLineResult clears the board.
    if (engine::Node* image = getLineImage(line)) image->setVisible(checkCard(won, line));
  }
}

void LineSlotView::resetLineResult() { setLineResult({}); }

void LineSlotView::handleRanking(int emoticonId, const std::string& message) {
  (void)message;
  if (emoticonId != kJackpotEmoticon) return;
  showNoHu();
  spinning = false;
  // While this flag is set, endStep leaves `ready` untouched, so a roll ending under the
  // celebration does not make the slot ready.
  jackpotShowing = true;
}

void LineSlotView::refuseResult(const char* why) {
  engine::log("slot %d: result refused (%s)", getZone(), why);
  endSpin();
}

void LineSlotView::endStep() {
  if (!jackpotShowing) ready = true;
  spinning = false;
}

int LineSlotView::symbolIdOf(const engine::Node* sprite) const {
  if (!sprite) return 0;
  const int tag = sprite->getTag();
  return tag >= art.firstSymbol && tag <= art.lastSymbol ? tag : 0;
}

engine::Node* LineSlotView::getReelWindow() const { return reelWindow; }

int LineSlotView::shownSymbol(int row, int column) const {
  if (!reelWindow || art.columns <= 0) return 0;
  // The lookup goes by position, since the strips move. In a 300 x 300 window with 3 columns, row
  // 0, column 1 has its centre at (150, 50), and a sprite counts when it is less than 50 away on
  // both axes. One exactly halfway between two cells matches neither.
  const float h = reelWindow->getContentSize().height / 3;
  const float w = reelWindow->getContentSize().width / static_cast<float>(art.columns);
  const float x = (static_cast<float>(column) + 0.5f) * w, y = (static_cast<float>(row) + 0.5f) * h;
  for (engine::Sprite* sprite : symbols) {
    if (std::abs(sprite->getPositionX() - x) < w / 2 && std::abs(sprite->getPositionY() - y) < h / 2) {
      return symbolIdOf(sprite);
    }
  }
  return 0;
}

// Null does not prove that both arguments came: the caller tells by hasItems and hasLines. When a
// reason is returned, `out` may already be partly filled and should not be used.
const char* LineSlotView::readResult(const BINMatchEndResponse& reply, std::size_t minItems, std::size_t maxItems,
                                     SlotResult& out) const {
  for (const BINMapFieldEntry& arg : reply.args()) {
    if (arg.key() == "listItem") {
      const auto parsed = velkro::parseIntList(arg.value());
      if (!parsed) return "unreadable listItem";
      if (parsed.value().size() < minItems || parsed.value().size() > maxItems) return "wrong number of symbols";
      out.items.clear();
      for (std::int64_t symbol : parsed.value()) {
        // The range is tested on the 64-bit number, before the cast could turn a huge value into a
        // valid id.
        if (symbol < art.firstSymbol || symbol > art.lastSymbol) return "unknown symbol";
        out.items.push_back(static_cast<int>(symbol));
      }
      out.hasItems = true;
    } else if (arg.key() == "lineWin") {
      out.won.clear();
      out.linesReadable = true;
      // An empty value means that no line won and still counts as readable. Unreadable text only
      // clears linesReadable; it does not refuse the symbols.
      if (!arg.value().empty()) {
        const auto parsed = velkro::parseIntList(arg.value());
        if (parsed) {
          for (std::int64_t line : parsed.value()) {
            if (line >= 1 && line <= kLineCount) out.won.push_back(static_cast<int>(line));
          }
        } else {
          out.linesReadable = false;
        }
      }
      out.hasLines = true;
    }
  }
  return nullptr;
}

bool LineSlotView::takeResult(const BINMatchEndResponse* reply, std::size_t minItems, std::size_t maxItems,
                              SlotResult& out) {
  // Both ways of returning false have already ended the spin, so the caller just stops. Only a
  // refused result is logged.
  if (!reply || !reply->responsecode()) {
    endSpin();
    return false;
  }
  if (const char* why = readResult(*reply, minItems, maxItems, out)) {
    refuseResult(why);
    return false;
  }
  return true;
}

// The moves add up to exactly 12 cells down: with h = 100 they are +25, -1250 and +25, or -1200 in
// all. Column 2 starts after 0.6 s, so the reels stop from left to right.
std::vector<engine::FiniteTimeAction*> LineSlotView::rollSteps(int column, float h, bool last) {
  std::vector<engine::FiniteTimeAction*> steps = {
      engine::DelayTime::create(0.3f * static_cast<float>(column)),
      engine::MoveBy::create(0.2f, engine::Vec2(0, h / 4)),
      engine::MoveBy::create(rollDuration, engine::Vec2(0, -(12 * h + h / 2))),
      engine::MoveBy::create(0.15f, engine::Vec2(0, h / 4)),
  };
  // Pass `last` for one sprite per roll, the one that stops last; each sprite given it would run
  // the closing calls again.
  if (last) {
    steps.push_back(engine::CallFunc::create([this] { rollFinished(); }));
    steps.push_back(engine::DelayTime::create(0.5f));
    steps.push_back(engine::CallFunc::create([this] { endStep(); }));
  }
  return steps;
}
