/*
 * Builds the screen of a 3x3 slot machine and rolls its strips to the symbols the server sends. A
 * reply is stored in members, the strips are reset and their far rows take the new symbols, and
 * the sprites then run their roll actions. When the roll is over, the winning lines, the held
 * money change and the messages are shown from those members. The strip is one list of sprites,
 * lowest row first, that the placing, symbol-setting and reading code index alike, so its order
 * must not change. Sending spins and keeping the chosen lines rest on the base classes.
 */
#include "MarioSlot.h"

#include "frame/SpinGamePictures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "UIKit.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "lines/PopupSelectLine.h"
#include "match_end.pb.h"

using engine::Vec2;
using spinpics::kAutoOff;
using spinpics::kAutoOn;
using spinpics::kClose;
using spinpics::mini;

namespace {

const engine::Color3B kJackpotColor(180, 255, 0);

std::string game(const char* name) { return std::string(MarioSlot::kFolder) + name; }

LineBoardArt boardArt() {
  return {game("number.txt"), game("number_highlight.txt"), game("line"), engine::Color3B::BLACK,
          MarioSlot::kColumns, MarioSlot::kFirstSymbol, MarioSlot::kLastSymbol};
}

}  // namespace

// Screen order of the line markers: the first ten go down the left edge of the board, the other
// ten down the right. Each line from 1 to 20 must appear exactly once, or a line would lack its
// marker and image.
const std::array<int, MarioSlot::kLineCount> MarioSlot::kMarkerOrder = {1,  6, 12, 14, 2,  13, 9, 11, 3, 17,
                                                                        4,  8, 16, 15, 20, 10, 18, 7, 5, 19};

MarioSlot::MarioSlot() : LineSlotView(kZone, boardArt(), {kMarkerOrder.begin(), kMarkerOrder.end()}) {}

MarioSlot::~MarioSlot() = default;

bool MarioSlot::init() {
  if (!LineSlotView::init()) return false;
  buildScreen();
  return true;
}

void MarioSlot::onExit() { LineSlotView::onExit(); }

void MarioSlot::update(float dt) { LineSlotView::update(dt); }

std::string MarioSlot::symbolPicture(int symbol) { return game("item_") + std::to_string(symbol) + ".txt"; }

// --- the screen ---

engine::Node* MarioSlot::addButton(engine::Node* parent, const std::string& picture, int tag) {
  // The listener copies the tag and acts on ENDED, so a press that is cancelled does not reach
  // menuCallBack.
  MButton* button = MButton::create(picture, tag, false);
  button->addTouchEventListener([this, tag](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::ENDED) menuCallBack(tag);
  });
  parent->addChild(button);
  return button;
}

// The order matters: setFrame has to run before buildChips, which asks for the frame, and reelBase
// has to exist before addReelWindow, which takes its position. The base class must already have
// filled `lines`, as the count label shows its size.
void MarioSlot::buildScreen() {
  engine::Sprite* frame = MSprite::create(game("bg_mario.txt"));
  const engine::Size size = frame->getContentSize();
  const float W = size.width, H = size.height;
  frame->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  frame->setPosition(visibleSize.width / 2, 0.4f * visibleSize.height);
  addChild(frame);
  setFrame(frame);

  MButton* close = MButton::create(kClose, kCloseTag, false);
  close->setPosition(Vec2(W, H - close->getContentSize().height));
  frame->addChild(close);
  setCloseButton(close);

  reelBase = MSprite::create(game("under_slot.txt"));
  reelBase->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  reelBase->setPosition(0.5f * W, 0.565f * H);
  frame->addChild(reelBase);

  engine::Sprite* chipPanel = MSprite::create(game("chip_bg.txt"));
  chipPanel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  chipPanel->setPosition(0.965f * W, 0.5f * H);
  frame->addChild(chipPanel);

  engine::Node* spin = addButton(frame, game("quaybutton.txt"), kSpinTag);
  spinButton = spin;
  spin->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  spin->setPosition(Vec2(0.5f * W, 0.08f * H));
  // The bottom edge of the spin button, whose anchor is its middle. The lines button and the auto
  // panel are anchored at their bottoms, so all three stand on one line whatever their heights.
  const float barY = spin->getPositionY() - spin->getContentSize().height / 2;

  engine::Node* linesButton = addButton(frame, game("chondong_bg.txt"), kLinesTag);
  linesButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  linesButton->setPosition(Vec2(0.2f * W, barY));
  const engine::Size linesSize = linesButton->getContentSize();
  countLabel = MLabel::create(std::to_string(lines.size()), 0.28f * linesSize.height, engine::Color3B::YELLOW, false);
  countLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  countLabel->setPosition(linesSize.width / 2, linesSize.height / 5);
  linesButton->addChild(countLabel);

  engine::Sprite* autoPanel = MSprite::create(game("bg_auto.txt"));
  autoPanel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
  autoPanel->setPosition(0.8f * W, barY);
  frame->addChild(autoPanel);
  // Its tag is 0 and it has a listener of its own, so a tap goes to toggleAutoSpin and not through
  // menuCallBack.
  autoButton = MButton::create(kAutoOff, 0, false);
  autoButton->setName(kAutoName);
  autoButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  autoButton->setPosition(Vec2(0.5f * autoPanel->getContentSize().width, 0.65f * autoPanel->getContentSize().height));
  autoButton->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::ENDED) toggleAutoSpin();
  });
  autoPanel->addChild(autoButton);

  addReelWindow(frame);
  buildChips(chipPanel);
  addSideButtons(frame);
  addJackpotAndTitle(frame);
}

void MarioSlot::addReelWindow(engine::Node* frame) {
  // The window, the line board over it and the clipped strips over both.
  reelWindow = MSprite::create(game("bg_slot.txt"));
  reelWindow->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  reelWindow->setPosition(reelBase->getPosition());
  frame->addChild(reelWindow);
  buildLineBoard();
  engine::Sprite* stencil = MSprite::create(game("bg_slot.txt"));
  // The stencil and the clipper share a lower left corner, which is put on that of the window.
  // Strip positions can therefore be counted from the window's corner, as placeOnGrid does.
  stencil->setAnchorPoint(Vec2::ZERO);
  clipper = engine::ClippingNode::create(stencil);
  clipper->setAlphaThreshold(0.5f);
  const engine::Size window = reelWindow->getContentSize();
  clipper->setContentSize(window);
  clipper->setPosition(reelWindow->getPositionX() - window.width / 2, reelWindow->getPositionY() - window.height / 2);
  frame->addChild(clipper);
  buildStrips();
}

void MarioSlot::addSideButtons(engine::Node* frame) {
  const float W = frame->getContentSize().width, H = frame->getContentSize().height;
  engine::Node* top = addButton(frame, mini("btn_top.txt"), kTopTag);
  top->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  const float sideHeight = top->getContentSize().height;
  // Puts the button's right edge at 0.025 W, so most of it hangs outside the frame. The other two
  // are 1.25 button heights above and below, which leaves gaps of a quarter height.
  top->setPosition(Vec2(0.025f * W - top->getContentSize().width / 2, 0.5f * H));
  engine::Node* historyButton = addButton(frame, mini("btn_history.txt"), kHistoryTag);
  historyButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  historyButton->setPosition(top->getPosition() + Vec2(0, 1.25f * sideHeight));
  engine::Node* help = addButton(frame, mini("btn_help.txt"), kHelpTag);
  help->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  help->setPosition(top->getPosition() - Vec2(0, 1.25f * sideHeight));
}

void MarioSlot::addJackpotAndTitle(engine::Node* frame) {
  const float W = frame->getContentSize().width, H = frame->getContentSize().height;
  engine::Sprite* plate = MSprite::create(game("hu.txt"));
  plate->setAnchorPoint(Vec2::ZERO);
  const engine::Size plateSize = plate->getContentSize();
  // The point 70% across the plate falls on 0.75 W, and the frame's top edge cuts the plate in
  // half.
  plate->setPosition(0.75f * W - 0.7f * plateSize.width, H - plateSize.height / 2);
  frame->addChild(plate);
  engine::Label* jackpot = MLabel::create("0", 0.25f * plateSize.height, kJackpotColor, true);
  jackpot->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  jackpot->setPosition(0.6f * plateSize.width, 0.275f * plateSize.height);
  plate->addChild(jackpot);
  setJackpotLabel(jackpot);

  engine::Sprite* title = MSprite::create(game("title.txt"));
  title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  title->setPosition(0.25f * W, 1.05f * H);
  frame->addChild(title);
}

// Needs reelWindow to be on the frame already, for its position and its parent. Each line gets a
// hidden image and a marker; the marker carries the line number as its tag, the image its picture
// path as its name.
void MarioSlot::buildLineBoard() {
  lineBoard = MSprite::create(game("canvas.txt"));
  lineBoard->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  lineBoard->setPosition(reelWindow->getPosition());
  reelWindow->getParent()->addChild(lineBoard);
  const engine::Size board = lineBoard->getContentSize();
  for (int u = 0; u < kLineCount; ++u) {
    const int line = kMarkerOrder[static_cast<std::size_t>(u)];
    engine::Sprite* image = MSprite::create(lineImage(line));
    image->setName(lineImage(line));
    image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    image->setPosition(board.width / 2, board.height / 2);
    image->setVisible(false);
    lineBoard->addChild(image);

    engine::Sprite* mark = MSprite::create(art.markerOff);
    mark->setTag(line);
    mark->setName(art.markerOff);
    mark->setAnchorPoint(Vec2::ZERO);
    const engine::Size m = mark->getContentSize();
    // Ten markers at a pitch of 1.1 heights take 9 x 1.1 + 1 = 10.9 heights, so starting 5.45
    // above the middle centres the column. Marker u = 13 goes in the right column, row 3, with its
    // lower edge 5.45 - 4.3 = 1.15 heights above the middle.
    const float y0 = board.height / 2 + 5 * m.height + 0.45f * m.height;
    mark->setPosition(static_cast<float>(u / 10) * (board.width - m.width),
                      y0 - m.height * (static_cast<float>(u % 10) * 1.1f + 1.f));
    engine::Label* number = MLabel::create(std::to_string(line), 0.7f * m.height, engine::Color3B::WHITE, true);
    number->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    number->setPosition(0.5f * m.width, 0.4f * m.height);
    mark->addChild(number);
    lineBoard->addChild(mark);
  }
  // Has to follow the loop, so that the markers exist when the current choice is applied to them.
  setLineSelected(lines);
}

// Makes 15 x 3 = 45 sprites. `symbols` holds them row by row, with sprite (row, column) at row x 3
// + column, and columnLists holds the same pointers by column for the roll. Both lists only point:
// the clipper, as parent, keeps the sprites alive. The tag records the symbol shown, which
// symbolOf reads back.
void MarioSlot::buildStrips() {
  symbols.clear();
  for (auto& column : columnLists) column.clear();
  for (int row = 0; row < kStripRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int symbol = kFirstSymbol + engine::randomInt(0, kLastSymbol - kFirstSymbol);
      engine::Sprite* sprite = MSprite::create(symbolPicture(symbol));
      sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      sprite->setTag(symbol);
      clipper->addChild(sprite);
      symbols.push_back(sprite);
      columnLists[static_cast<std::size_t>(column)].push_back(sprite);
    }
  }
  placeOnGrid();
}

void MarioSlot::buildChips(engine::Node* panel) {
  // Heights as fractions of the panel, counted from its bottom, so the first chip is the lowest.
  const float f[kChipCount] = {0.17f, 0.5f, 0.825f};
  const engine::Size size = panel->getContentSize();
  for (int i = 0; i < kChipCount; ++i) {
    const std::string n = std::to_string(i + 1);
    engine::Node* chip = addButton(panel, mini("chip_" + n + ".txt"), kFirstChipTag + i);
    chip->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    chip->setPosition(Vec2(0.5f * size.width, f[i] * size.height));
    engine::Sprite* light = MSprite::create(mini("chip_" + n + "_light.txt"));
    light->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    light->setPosition(chip->getPosition());
    panel->addChild(light);
    engine::Label* caption = MLabel::create("K", 0.25f * light->getContentSize().height, false);
    caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    caption->setPosition(chip->getPositionX(), chip->getPositionY() - 0.3f * caption->getContentSize().height);
    panel->addChild(caption);
    setChip(i, caption, light);
    if (i == kChipCount - 1) {
      MButton* currency = MButton::create(spinpics::kCashIcon, kCurrencyTag, false);
      currency->setZoomScale(0.1f);
      currency->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
      // The switch sits on the top edge of the last chip but is a child of the frame, so the point
      // goes from panel to world to frame coordinates. Using the panel position directly would
      // misplace it.
      const Vec2 atChip = panel->convertToWorldSpace(chip->getPosition() + Vec2(0, chip->getContentSize().height / 2));
      currency->setPosition(getFrame()->convertToNodeSpace(atChip));
      currency->setVisible(Common::getInstance()->getGameMoneyType() == 0);
      getFrame()->addChild(currency);  // no action of its own: this game plays cash only
    }
  }
}

// Puts the strips back at their start and stops running actions, which would otherwise go on
// moving the sprites. A cell is a third of the window each way: rows 0 to 2 fill the window and
// row 3 onwards lies above it, clipped. Row 12 has its centre at 12.5 cell heights.
void MarioSlot::placeOnGrid() {
  const engine::Size window = reelWindow->getContentSize();
  for (int row = 0; row < kStripRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      engine::Sprite* sprite = symbols[static_cast<std::size_t>(row * kColumns + column)];
      sprite->stopAllActions();
      sprite->setPosition((static_cast<float>(column) + 0.5f) * window.width / kColumns,
                          (static_cast<float>(row) + 0.5f) * window.height / 3);
    }
  }
}

// --- buttons ---

void MarioSlot::menuCallBack(int tag) {
  // slotButton gets each tag first, and a true result ends the matter; help and line selection are
  // looked at after that.
  if (slotButton(tag, {kHistoryTag, kTopTag, kSpinTag})) return;
  if (tag == kHelpTag) {
    openHelp(kHelpTab);
  } else if (tag == kLinesTag) {
    openLines("TXT_MARIO_SLOT_TITLE_POPUP_SELECT_LINE", SELECT_LINE_3X3);  // also while spinning
  }
}

engine::Node* MarioSlot::getAutoButton() const { return autoButton; }

void MarioSlot::onAutoSpinChanged(bool on) {
  if (autoButton) autoButton->loadTextureNormal(on ? kAutoOn : kAutoOff);
}

// Sorts in place by exchanging: {7, 2, 5} becomes {2, 7, 5} in the first pass and {2, 5, 7} in the
// second. Equal values are not swapped, and duplicates stay. The cost is quadratic, which is no
// matter for 20 pay lines.
void MarioSlot::sortLine(std::vector<int>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = i + 1; j < values.size(); ++j) {
      if (values[j] < values[i]) std::swap(values[i], values[j]);
    }
  }
}

std::vector<BINMapFieldEntry> MarioSlot::spinArguments() const {
  // Sent ascending; onSpinSent sorts the kept list the same way.
  std::vector<int> sorted = lines;
  // The method is const, so a copy is sorted. The base class supplies the arguments and just the
  // value under "lineSelected" is replaced; without such an entry the sorted list would not be
  // sent.
  sortLine(sorted);
  std::vector<BINMapFieldEntry> args = SpinGameView::spinArguments();
  for (BINMapFieldEntry& e : args) {
    if (e.key() == "lineSelected") e.set_value(velkro::joinIntList(velkro::IntList(sorted.begin(), sorted.end())));
  }
  return args;
}

void MarioSlot::onSpinSent() {
  sortLine(lines);
  resetLineResult();
}

// --- results ---

void MarioSlot::matchEndResponseHandler(const BINMatchEndResponse* reply) {
  SlotResult read;
  if (!takeResult(reply, kColumns * 3, kColumns * 3, read)) return;
  if (!read.linesReadable) engine::log("mario slot: unreadable lineWin");
  // Nothing to roll to: the spin ends instead of waiting for ever.
  if (!read.hasItems && (!read.hasLines || result.empty())) return refuseResult("no symbols");
  // A reply with lines but no symbols gets this far only if an earlier result exists, and then
  // rolls to those symbols again.
  if (read.hasItems) result = read.items;
  lineWin = read.won;
  // Copied because the messages are shown after the roll, when the reply may be gone.
  emoticons = reply->textemoticons();
  showAnimation(lineWin, emoticons);
}

// Changes picture and tag together, so that symbolOf agrees with what is seen. Reads three entries
// from `first` without a bounds check: callers must first make sure that `items` has at least
// nine.
void MarioSlot::setRow(int row, const std::vector<int>& items, std::size_t first) {
  for (int column = 0; column < kColumns; ++column) {
    const int symbol = items[first + static_cast<std::size_t>(column)];
    engine::Sprite* sprite = symbols[static_cast<std::size_t>(row * kColumns + column)];
    MSprite::loadEnryptTexture(sprite, symbolPicture(symbol));
    sprite->setTag(symbol);
  }
}

void MarioSlot::setListItem(const std::vector<int>& items) {
  if (items.size() < static_cast<std::size_t>(kColumns * 3)) return;
  // "listItem" runs from the top row: the window's bottom row is entries 6-8.
  setRow(0, items, 6);
  setRow(1, items, 3);
  setRow(2, items, 0);
}

// Rolls the strips to `result`, not to an argument. The new symbols go into rows 12 to 14 while
// rows 0 to 2 still show what setListItem left there, so the reset is not seen. Row 12 must fall
// 12 cells, from 12.5 to 0.5 cell heights, to become the window's bottom row. With fewer than nine
// symbols the spin is ended at once, as no roll would end it.
void MarioSlot::showAnimation(const std::vector<int>& won,
                              const google::protobuf::RepeatedPtrField<BINTextEmoticon>& shown) {
  ready = false;
  if (result.size() < static_cast<std::size_t>(kColumns * 3)) {
    endSpin();
    return;
  }
  lineWin = won;
  if (&shown != &emoticons) emoticons = shown;
  // Must come before the new actions start, since it stops all the actions of the sprites.
  placeOnGrid();
  setRow(kExtraRows, result, 6);
  setRow(kExtraRows + 1, result, 3);
  setRow(kExtraRows + 2, result, 0);
  const float h = reelWindow->getContentSize().height / 3;
  for (int column = 0; column < kColumns; ++column) {
    for (engine::Sprite* sprite : columnLists[static_cast<std::size_t>(column)]) {
      // The last argument is true for one sprite of the 45, in the third row of the last column,
      // so whatever it adds happens once a roll.
      sprite->runAction(engine::Sequence::createWithVector(rollSteps(column, h, sprite == getSymbol(2, 2))));
    }
  }
}

// Works from the members stored when the reply came. Setting rows 0 to 2 here prepares the start
// of the next roll. An empty win list leaves the line display alone.
void MarioSlot::rollFinished() {
  if (!lineWin.empty()) setLineResult(lineWin);
  if (!result.empty()) setListItem(result);
  applyHeldMoney();
  for (const BINTextEmoticon& e : emoticons) handleRanking(e.emoticonid(), e.message());
}

void MarioSlot::applyHeldMoney() {
  const BINUpdateMoneyResponse* update = getBINUpdateMoneyResponse();
  if (!update) return;
  const std::int64_t me = Common::getInstance()->getUserId();
  engine::Node* frame = getFrame();
  for (const BINMoneyBox& box : update->moneyboxes()) {
    // Shows gains of this player alone: a change of 1500 gets a label, one of 0 or -500 does not,
    // nor does another user's box.
    if (box.displaychangemoney() <= 0 || box.userid() != me) continue;
    if (engine::Label* label = MLabel::createUpdateMoney(box.displaychangemoney(), 0.25f)) {
      label->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
      frame->addChild(label, 10);
    }
  }
  engine::log("update money: %s", update->ShortDebugString().c_str());
  // The spin itself ends with the roll's last step (endStep): a spin sent
  // before then would be freed by it.
  releaseHeldMoney();
}

// --- readers ---

engine::Sprite* MarioSlot::getSymbol(int row, int column) const {
  const std::size_t i = static_cast<std::size_t>(row * kColumns + column);
  // The column needs its own check: row 0, column 3 gives index 3, which is a valid sprite but
  // belongs to row 1. The size check covers calls made before the strips are built.
  if (row < 0 || row >= kStripRows || column < 0 || column >= kColumns || i >= symbols.size()) return nullptr;
  return symbols[i];
}

int MarioSlot::symbolOf(const engine::Node* sprite) {
  if (!sprite) return 0;
  const int tag = sprite->getTag();
  // Tags outside 92 to 97 give 0, so a line marker, tagged 1 to 20, is not taken for a symbol.
  return tag >= kFirstSymbol && tag <= kLastSymbol ? tag : 0;
}

// --- code nothing calls ---

void MarioSlot::cangatAnimation() {
  if (!lever) {
    lever = engine::Sprite::createWithSpriteFrameName(leverFrame(1));
    if (!lever) return;
    lever->setPosition(spinButton ? spinButton->getPosition() : Vec2::ZERO);
    getFrame()->addChild(lever, 1);
  }
  playLever(lever);
}

void MarioSlot::implementSpinMarioSlot(const BINMatchEndResponse& reply) {
  if (reply.textemoticons_size() == 0) return;
  const BINTextEmoticon first = reply.textemoticons(0);
  (void)first;
}

void MarioSlot::getLookupMarioSlotHistoryRequest(int first, int max, int historyType, bool cash) {
  sendHistoryRequest(first, max, historyType, cash);
}
