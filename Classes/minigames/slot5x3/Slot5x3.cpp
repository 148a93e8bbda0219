/*
 * Builds the screen of a five-reel slot from a config and rolls its reels to the symbols in a
 * server reply. Later build steps read the sizes and positions of earlier nodes, so their order
 * matters. Taps on most buttons go through menuCallBack, which offers them to the base class
 * first. A result passes from matchEndResponseHandler to showAnimation, which loads the strips and
 * starts the roll; rollFinished then shows lines, win and balance. The vectors symbols and shown
 * share one index, row times five plus column, with row 0 at the bottom of the window.
 */
#include "Slot5x3.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "AppRegistry.h"
#include "ArgumentList.h"
#include "Common.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "MessageTypes.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/View.h"
#include "engine/Widgets.h"
#include "lines/PopupSelectLine.h"
#include "match_end.pb.h"
#include "update_money.pb.h"

using engine::Vec2;

namespace {

// A full path, not a name for picture(): both slots take this box from the folder that the
// treasure config also uses.
constexpr const char* kBetWinBox = "e32621525e6b6491d71c9a14c495c90f/bg_bet_win.txt";
constexpr const char* kChipFont = "cea9f1c524195564fe187a5dd3643cbc/muc_";
const engine::Color3B kYellow(255, 255, 0);
const engine::Color3B kWhite(255, 255, 255);
const engine::Color4B kJackpotText(253, 252, 207, 255);
const engine::Color4B kShadow(0, 0, 0, 255);

// Joins a stem and a number into a file name: numbered("gem_", 98) gives "gem_98.txt".
std::string numbered(const std::string& stem, int n) { return stem + std::to_string(n) + ".txt"; }

}  // namespace

// Pay-line numbers in marker order: the first ten run down the left edge of the board, the last
// ten down the right. Each number from 1 to 20 must appear exactly once, or a line would lose its
// marker and another would get two.
const std::array<int, Slot5x3::kLineCount> Slot5x3::kMarkerOrder = {6,  2,  8,  5,  1,  4,  10, 7,  3,  9,
                                                                    16, 12, 19, 14, 13, 17, 18, 15, 11, 20};

// The base class is built before cfg, so its arguments are put together from the config parameter;
// picture() reads cfg and cannot be used yet.
Slot5x3::Slot5x3(const Slot5x3Config& config)
    : LineSlotView(config.zone,
                   {std::string(config.folder) + "number.txt", std::string(config.folder) + "number_highlight.txt",
                    std::string(config.folder) + "line_", engine::Color3B::WHITE, kColumns, kFirstSymbol, kLastSymbol},
                   {kMarkerOrder.begin(), kMarkerOrder.end()}),
      cfg(config) {
  setChipsShowChoice(false);
}

Slot5x3::~Slot5x3() = default;

// The base init comes first because the build steps use visibleSize and other base state. The
// flags are set only once the whole screen stands, so a failed base init leaves them untouched.
bool Slot5x3::init() {
  if (!LineSlotView::init()) return false;
  buildScreen();
  spinning = false;
  ready = true;
  return true;
}

void Slot5x3::onExit() { LineSlotView::onExit(); }

void Slot5x3::update(float dt) { LineSlotView::update(dt); }

// Without a view, or with a frame of zero height, the factor is 1; the height test also guards the
// division. A 2340 by 1080 frame has ratio 2.17 and gets 1.1, while 1920 by 1080 has 1.78 and gets
// 1.
float Slot5x3::layoutFactor() {
  engine::View* view = engine::Director::getInstance()->getOpenGLView();
  if (!view) return 1.f;
  const engine::Size frame = view->getFrameSize();
  return frame.height > 0 && frame.width / frame.height >= 1.9f ? 1.1f : 1.f;
}

// --- the screen ---

engine::Node* Slot5x3::addButton(engine::Node* parent, const std::string& path, int tag, bool zoom) {
  MButton* button = MButton::create(path, tag, false);
  if (zoom) button->setZoomScale(0.1f);
  // The tag is captured by value, so the listener stays valid after this call returns. Only ENDED
  // acts; the other touch events are ignored.
  button->addTouchEventListener([this, tag](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::ENDED) menuCallBack(tag);
  });
  parent->addChild(button);
  return button;
}

// The order is binding: the bar and the jackpot are placed from reelFrame, the strips need
// reelWindow and clipper, and the chips find the bar through autoButton. The bar sprite is created
// here because several steps need it or its size.
void Slot5x3::buildScreen() {
  const float factor = layoutFactor();
  engine::Sprite* background = addBackground();
  engine::Sprite* bar = MSprite::create(picture("bg_bottom.txt"));  // placed with the bar
  addReelFrame(factor);
  addBottomBar(bar);
  addJackpotAndBalance(background, bar);
  addSideButtons(bar->getContentSize(), factor);
  addReelWindow();
  buildStrips();
  buildLineBoard();
  buildChips();
}

engine::Sprite* Slot5x3::addBackground() {
  const float vw = visibleSize.width;
  // 1: the background holds the overlay's frame role; it blocks every touch.
  engine::Sprite* background = MSprite::create(picture("background.txt"), visibleSize);
  background->setAnchorPoint(Vec2::ZERO);
  background->setPosition(0, 0);
  addChild(background);
  setFrame(background, false);

  // 2: the character.
  engine::Sprite* character = MSprite::create(picture("character.txt"));
  if (cfg.firstLayout) {
    character->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    // Standing on its bottom centre, the character is raised by a sixth of its own height.
    character->setPosition(0.5f * vw, character->getContentSize().height / 6);
  } else {
    character->setAnchorPoint(Vec2::ZERO);
    character->setPosition(0, 0);
  }
  addChild(character);
  return background;
}

void Slot5x3::addReelFrame(float factor) {
  const float vw = visibleSize.width, vh = visibleSize.height;
  // 3, 4: the reel frame and its pay-line board.
  reelFrame = MSprite::create(picture("board.txt"));
  reelFrame->setAnchorPoint(Vec2::ZERO);
  const engine::Size frame = reelFrame->getContentSize();
  // The first layout hangs the frame from the top edge of the screen and does not read frameY. The
  // other one centres it on frameY when factor is 1; at 1.1 the frame sits 0.05 of its height
  // lower.
  if (cfg.firstLayout) {
    reelFrame->setPosition(cfg.frameX * vw - frame.width / 2, vh - frame.height);
  } else {
    reelFrame->setPosition(cfg.frameX * vw - frame.width / 2, cfg.frameY * vh - 0.5f * frame.height * factor);
  }
  addChild(reelFrame);
  lineBoard = MSprite::create(picture("board_null_line.txt"));
  lineBoard->setAnchorPoint(Vec2::ZERO);
  const engine::Size board = lineBoard->getContentSize();
  lineBoard->setPosition(frame.width / 2 - board.width / 2, cfg.boardY * frame.height - cfg.boardDown * board.height);
  // Order 1 draws the pay lines over the reel window, which joins the same parent later with the
  // default order 0.
  reelFrame->addChild(lineBoard, 1);
}

void Slot5x3::addBottomBar(engine::Sprite* bar) {
  const engine::Size frame = reelFrame->getContentSize();
  const Vec2 at = reelFrame->getPosition();
  // 5 to 19: the bottom bar.
  bar->setAnchorPoint(Vec2::ZERO);
  const engine::Size barSize = bar->getContentSize();
  // Bar and frame are both children of this view, so their positions can be combined directly.
  // With barDown 1 the top of the bar meets the bottom of the frame; with 0.8 they overlap by a
  // fifth of the bar's height.
  bar->setPosition(at.x + cfg.barX * frame.width - barSize.width / 2, at.y - cfg.barDown * barSize.height);
  addChild(bar);
  engine::Node* spin = addButton(bar, picture("btn_pressed.txt"), kSpinTag);
  spin->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  spin->setPosition(Vec2(cfg.spinX * barSize.width, cfg.spinY * barSize.height));
  // Not made with addButton, whose listener waits for the end of the touch and goes through
  // menuCallBack. The tag 0 therefore plays no part in the routing.
  autoButton = MButton::create(picture("btn_auto_spin_disable.txt"), 0, false);
  autoButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  autoButton->setPosition(Vec2(cfg.autoX * barSize.width, cfg.autoY * barSize.height));
  autoButton->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    // Acts as the finger lands.
    if (event == engine::ui::Widget::TouchEventType::BEGAN) toggleAutoSpin();
  });
  bar->addChild(autoButton);
  engine::Node* table = addButton(bar, picture("bang_thuong.txt"), kPayTableTag, true);
  table->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  table->setPosition(Vec2(0.085f * barSize.width, cfg.tableY * barSize.height));

  engine::Sprite* box = MSprite::create(kBetWinBox);
  box->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  box->setPosition(cfg.boxX * barSize.width,
                   cfg.boxOnAuto ? autoButton->getPositionY() : 0.8f * spin->getPositionY());
  bar->addChild(box);
  const engine::Size boxSize = box->getContentSize();
  // Captions and figures are anchored at their bottom left, so a growing number extends to the
  // right from the middle of the box and its start stays put.
  auto boxLabel = [&](const std::string& text, float x, float y, const engine::Color3B& colour) {
    engine::Label* label = MLabel::create(kFont, text, 0.25f * boxSize.height);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(x, y);
    label->setColor(colour);
    box->addChild(label);
    return label;
  };
  boxLabel(kit::text("TXT_WIN"), 0.05f * boxSize.width, 0.58f * boxSize.height, kWhite);
  boxLabel(kit::text("TXT_BET"), 0.05f * boxSize.width, 0.08f * boxSize.height, kWhite);
  winLabel = boxLabel("0", 0.5f * boxSize.width, 0.58f * boxSize.height, kYellow);
  totalLabel = boxLabel("0", 0.5f * boxSize.width, 0.08f * boxSize.height, kYellow);

  auto captionOn = [&](engine::Node* button, const std::string& text) {
    const engine::Size size = button->getContentSize();
    // The buttons are small: their figure keeps to a size a phone reads.
    engine::Label* label = MLabel::create(kFont, text, std::max(0.3f * size.height, MLabel::kReadableSize));
    label->setAnchorPoint(cfg.betLabelBottom ? Vec2::ANCHOR_MIDDLE_BOTTOM : Vec2::ANCHOR_MIDDLE);
    label->setPosition(size.width / 2, cfg.betLabelY * size.height);
    label->setColor(kYellow);
    button->addChild(label);
    return label;
  };
  // x is the factor for the node's centre, but y is for its bottom edge. The node's width is read
  // here, so its picture must already be loaded.
  auto onBar = [&](engine::Node* node, float x, float y) {
    node->setAnchorPoint(Vec2::ZERO);
    node->setPosition(x * barSize.width - node->getContentSize().width / 2, y * barSize.height);
  };
  engine::Sprite* betTitle = MSprite::create(picture("text_bet.txt"));
  onBar(betTitle, 0.186f, 0.25f);
  bar->addChild(betTitle);
  engine::Node* bet = addButton(bar, picture("sprite_bet.txt"), kBetTag);
  onBar(bet, 0.186f, 0.02f);
  betLabel = captionOn(bet, "0");
  engine::Sprite* linesTitle = MSprite::create(picture("text_total_line.txt"));
  onBar(linesTitle, cfg.linesX, 0.25f);
  bar->addChild(linesTitle);
  engine::Node* linesButton = addButton(bar, picture("sprite_total_line.txt"), kLinesTag);
  onBar(linesButton, cfg.linesX, 0.02f);
  countLabel = captionOn(linesButton, std::to_string(lines.size()));
}

void Slot5x3::addJackpotAndBalance(engine::Sprite* background, engine::Sprite* bar) {
  const engine::Size frame = reelFrame->getContentSize();
  const Vec2 at = reelFrame->getPosition();
  const engine::Size barSize = bar->getContentSize();
  // 20: the treasure slot's logo.
  if (cfg.hasLogo) {
    engine::Sprite* logo = MSprite::create(picture("logo_zarn.txt"));
    logo->setAnchorPoint(Vec2::ZERO);
    logo->setPosition(at.x + 0.4f * frame.width, at.y + 0.8f * frame.height);
    addChild(logo);
  }

  // 21, 22: the jackpot.
  jackpotFrame = addButton(this, picture("hu.txt"), kJackpotTag, true);
  jackpotFrame->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  const engine::Size jar = jackpotFrame->getContentSize();
  // The two layouts measure jackpotY in different units. The first counts jar heights down from
  // the top of the background: 0.75 puts the centre there, which leaves a quarter of the jar's
  // height free above it. The other takes a share of the reel frame's height up from its bottom.
  jackpotFrame->setPosition(Vec2(at.x + cfg.jackpotX * frame.width,
                                 cfg.firstLayout ? background->getContentSize().height - cfg.jackpotY * jar.height
                                                 : at.y + cfg.jackpotY * frame.height));
  engine::Label* jackpot = MLabel::create(kFont, "0", cfg.jackpotFontFactor * jar.height);
  jackpot->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  jackpot->enableShadow(kShadow, engine::Size(2, -4), 0);
  jackpot->setTextColor(kJackpotText);
  jackpot->setPosition(cfg.jackpotLabelX * jar.width, cfg.jackpotLabelY * jar.height);
  jackpotFrame->addChild(jackpot);
  // The base class holds this label from here on; onJackpotValue fetches it back through
  // getJackpotLabel to change its size.
  setJackpotLabel(jackpot);

  // 23, 24: the balance.
  engine::Sprite* money = MSprite::create(picture("bg_money.txt"));
  money->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  money->setPosition(cfg.moneyX * barSize.width, cfg.moneyY * barSize.height);
  bar->addChild(money);
  const engine::Size moneySize = money->getContentSize();
  const float balanceSize = cfg.moneyFont * moneySize.height;
  balanceLabel = MLabel::create(kFont, Common::numberFormat(Common::getInstance()->getCash()), balanceSize);
  balanceLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // A shadow in step with the small digits: a fixed one as deep as the
  // jackpot's lies over their lower half and reads as a line through them.
  balanceLabel->enableShadow(kShadow, engine::Size(0.06f * balanceSize, -0.12f * balanceSize), 0);
  balanceLabel->setPosition(0.5f * moneySize.width, cfg.moneyLabelY * moneySize.height);
  money->addChild(balanceLabel);
}

void Slot5x3::addSideButtons(const engine::Size& barSize, float factor) {
  const float vw = visibleSize.width, vh = visibleSize.height;
  // 25 to 28: close, history, settings, top players.
  MButton* close = MButton::create(picture("btn_exit.txt"), kCloseTag, false);
  close->setZoomScale(0.1f);
  close->setAnchorPoint(Vec2::ZERO);
  const engine::Size closeSize = close->getContentSize();
  close->setPosition(Vec2(cfg.firstLayout ? 0.33f * closeSize.width : 10.f, vh - 10.f - closeSize.height));
  addChild(close);
  setCloseButton(close);
  engine::Node* history = addButton(this, picture(cfg.historyPicture), kHistoryTag, true);
  history->setAnchorPoint(Vec2::ZERO);
  const engine::Size side = history->getContentSize();
  if (cfg.firstLayout) {
    history->setPosition(Vec2(1.05f * barSize.width * factor, 0.53f * vh - side.height / 2));
  } else {
    // The factor moves the button further in from the right edge on wide screens: 2.2 button
    // widths instead of 2.
    history->setPosition(Vec2(vw - 2 * side.width * factor, 0.5f * vh - 0.6f * side.height * factor));
  }
  engine::Node* settings = addButton(this, picture("btn_setting.txt"), kSettingsTag, true);
  settings->setAnchorPoint(Vec2::ZERO);
  // Settings goes above and top players below the history button, both stepped by the history
  // button's height. With sideStep 1.3, pictures of equal height have a gap of 0.3 of that height
  // between them.
  settings->setPosition(history->getPosition() + Vec2(0, cfg.sideStep * side.height));
  engine::Node* top = addButton(this, picture("btn_top.txt"), kTopTag, true);
  top->setAnchorPoint(Vec2::ZERO);
  top->setPosition(history->getPosition() - Vec2(0, cfg.sideStep * side.height));
}

void Slot5x3::addReelWindow() {
  const engine::Size frame = reelFrame->getContentSize();
  // 29, 30: the reel window and the clipped strips.
  reelWindow = MSprite::create(picture("board_inside.txt"));
  reelWindow->setAnchorPoint(Vec2::ZERO);
  const engine::Size window = reelWindow->getContentSize();
  reelWindow->setPosition(frame.width / 2 - window.width / 2,
                          cfg.boardY * frame.height - 0.6f * window.height);
  reelFrame->addChild(reelWindow);
  // A second sprite of the same picture serves as the clip shape, so symbols show only where the
  // window has its picture. Both it and the clipper start at the window's bottom left corner,
  // which keeps the shape aligned with the window.
  engine::Sprite* stencil = MSprite::create(picture("board_inside.txt"));
  stencil->setAnchorPoint(Vec2::ZERO);
  clipper = engine::ClippingNode::create(stencil);
  clipper->setContentSize(window);
  clipper->setPosition(0, 0);
  reelWindow->addChild(clipper);
}

void Slot5x3::buildStrips() {
  const engine::Size window = reelWindow->getContentSize();
  // A cell is a fifth of the window wide and a third high, so rows 0 to 2 fill the window and the
  // other twelve lie above it, hidden by the clipper.
  const double w = window.width / kColumns, h = window.height / 3;
  symbols.clear();
  shown.clear();
  for (int row = 0; row < kStripRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // The offset is drawn within 0 to 7, which keeps the symbol within 98 to 105, the range
      // symbolOf accepts.
      const int symbol = kFirstSymbol + engine::randomInt(0, kLastSymbol - kFirstSymbol);
      shown.push_back(symbol);
      engine::Sprite* sprite = MSprite::create(picture(numbered("gem_", symbol)));
      sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      sprite->setTag(symbol);
      // Adding a half gives the cell's centre: index 7 is row 1, column 2, so its sprite stands at
      // 2.5 cell widths and 1.5 cell heights.
      sprite->setPosition(static_cast<float>((column + 0.5) * w), static_cast<float>((row + 0.5) * h));
      clipper->addChild(sprite);
      symbols.push_back(sprite);
    }
  }
}

void Slot5x3::buildLineBoard() {
  const engine::Size board = lineBoard->getContentSize();
  const float s = cfg.markerStep;
  float top = 0;
  for (int k = 0; k < kLineCount; ++k) {
    const int v = kMarkerOrder[static_cast<std::size_t>(k)];
    engine::Sprite* image = MSprite::create(picture(numbered("line_", v)));
    image->setName(picture(numbered("line_", v)));
    image->setAnchorPoint(Vec2::ZERO);
    // Line pictures start hidden; the markers are drawn above them with order 1.
    image->setVisible(false);
    lineBoard->addChild(image);

    engine::Sprite* mark = MSprite::create(picture("number.txt"));
    mark->setTag(v);
    mark->setName(picture("number.txt"));
    mark->setAnchorPoint(Vec2::ZERO);
    lineBoard->addChild(mark, 1);
    const engine::Size m = mark->getContentSize();
    // The column's top needs the height of a marker, so it is worked out with the first one and
    // kept for the rest. With step 0.98 the column reaches from 4.95 marker heights above the
    // board's middle to 4.87 below it, which is nearly centred.
    if (k == 0) top = board.height / 2 + 5 * s * m.height + 0.05f * m.height;
    // The remainder of k by 10 restarts the count for the right column, so markers 0 and 10 stand
    // at the same height on opposite edges.
    mark->setPosition(k < 10 ? 0.f : board.width - m.width,
                      top - m.height * (static_cast<float>(k % 10) * s + 1.f));
    engine::Label* caption = MLabel::create(kFont, std::to_string(v), 0.45f * m.height);
    caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Captions from 10 to 19 sit slightly left of the marker's centre; 20 and the single digits
    // are centred.
    caption->setPosition((v >= 10 && v <= 19 ? 0.45f : 0.5f) * m.width, cfg.captionY * m.height);
    mark->addChild(caption);
  }
  // Comes last, when all twenty markers and line pictures are on the board.
  setLineSelected(lines);
}

void Slot5x3::buildChips() {
  // The bar is not kept in a member, so it is reached as the auto button's parent; addBottomBar
  // must have run before.
  engine::Node* bar = autoButton->getParent();
  const engine::Size barSize = bar->getContentSize();
  chipPanel = MSprite::create(picture("bg_bet.txt"));
  chipPanel->setAnchorPoint(Vec2::ZERO);
  const engine::Size panel = chipPanel->getContentSize();
  // Placed in the bar's own coordinates: its bottom edge lies on the bar's top edge, and its
  // centre shares the factor 0.186 with the bet button that opens it.
  chipPanel->setPosition(0.186f * barSize.width - panel.width / 2, barSize.height);
  chipPanel->setVisible(false);
  bar->addChild(chipPanel);
  for (int i = 0; i < kChipCount; ++i) {
    engine::Node* chip = addButton(chipPanel, picture(numbered("bg_money_", i + 1)), kFirstChipTag + i);
    chip->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The chips are centred at 1/6, 1/2 and 5/6 of the panel's width. The divisor 3 is fixed, so a
    // larger kChipCount would put the fourth chip at 7/6, outside the panel.
    chip->setPosition(Vec2((static_cast<float>(i) + 0.5f) * panel.width / 3, 0.525f * panel.height));
    engine::Label* caption = MLabel::createBMFont(numbered(kChipFont, i + 1), "0");
    caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    caption->setPosition(chip->getContentSize().width / 2, 0.6f * chip->getContentSize().height);
    chip->addChild(caption);
    setChip(i, caption, nullptr);
  }
}

void Slot5x3::showBalance(const std::string& text) {
  if (balanceLabel) balanceLabel->setString(text);
}

// --- buttons ---

void Slot5x3::menuCallBack(int tag) {
  // The base class gets each tag first, and what it takes never reaches the switch. Spin, history
  // and top players have no case below, nor do the chip tags, so they depend on this call.
  if (slotButton(tag, {kHistoryTag, kTopTag, kSpinTag})) return;
  switch (tag) {
    case kSettingsTag:
      // The popup maker is an optional hook, and it may also return null, in which case nothing
      // opens.
      if (appRegistry().settingsPopup) {
        if (UIPopup* popup = appRegistry().settingsPopup(kit::text("SETTING"), POPUP_TYPE_SMALL, 0)) popup->showPopup();
      } else {
        engine::log("slot %d: no settings popup", getZone());
      }
      break;
    case kPayTableTag:
      openHelp(cfg.helpTab);
      break;
    case kLinesTag:
      // The picked lines stay fixed while a spin runs, because the shown total and the coming
      // result belong to the lines that were sent.
      if (spinning) {
        showToast(kit::text("MESSAGE_WAIT"), kWaitSeconds);
        break;
      }
      openLines(cfg.linesTitleKey, SELECT_LINE_5X3);
      break;
    case kBetTag:
      if (chipPanel) chipPanel->setVisible(!chipPanel->isVisible());
      break;
    default:  // the jackpot frame does nothing
      break;
  }
}

engine::Node* Slot5x3::getAutoButton() const { return autoButton; }

void Slot5x3::onAutoSpinChanged(bool on) {
  if (!autoButton) return;
  autoButton->loadTextureNormal(picture(on ? "btn_auto_spin_enable.txt" : "btn_auto_spin_disable.txt"));
  // The old effect goes before a new one is added, so being told "on" twice does not stack two
  // effects, and "off" leaves none.
  autoButton->removeChildByTag(kParticleTag, true);
  if (!on) return;
  engine::Node* effect = Common::getParticleSystemQuadFromPath(kParticle);
  if (!effect) {
    // The effect's file is missing: an empty node still marks the state.
    effect = engine::Node::create();
  }
  effect->setTag(kParticleTag);
  effect->setScale(0.5f);
  effect->setPosition(0.5f * autoButton->getContentSize().width, 0.33f * autoButton->getContentSize().height);
  autoButton->addChild(effect);
}

void Slot5x3::onChipChosen(int index) {
  // The index must lie within the cash stakes, which have to be filled before a chip can be
  // chosen.
  if (betLabel) betLabel->setString(Common::convertIntToMoneyView(getCashStakes()[static_cast<std::size_t>(index)]));
  if (chipPanel) chipPanel->setVisible(false);
}

void Slot5x3::onJackpotValue(std::int64_t value) {
  if (!jackpotFrame || !getJackpotLabel()) return;
  const float height = jackpotFrame->getContentSize().height;
  // Replaces the starting size from the config. A value above the limit takes 0.30 of the frame's
  // height, to fit more digits; the limit itself still takes 0.35.
  getJackpotLabel()->setSystemFontSize(height * (value > kJackpotFontLimit ? 0.30f : 0.35f));
}

// --- routing ---

void Slot5x3::onHandlerMessage(google::protobuf::Message* reply, int typeId) {
  // The base class handles the message first, so the cash read for the balance afterwards reflects
  // whatever it has done.
  LineSlotView::onHandlerMessage(reply, typeId);
  if (typeId == message_type::kUpdateMoney) onBalanceChanged();
}

void Slot5x3::onBalanceChanged() { showBalance(Common::numberFormat(Common::getInstance()->getCash())); }

void Slot5x3::enterRoomResponseHandler(const BINEnterRoomResponse* reply) {
  // The count before the call shows whether the reply added stakes. If it did, the label takes the
  // first new one, at index 0 when the list was empty; otherwise the label keeps its present
  // stake.
  const std::size_t before = getCashStakes().size();
  LineSlotView::enterRoomResponseHandler(reply);
  if (getCashStakes().size() > before && betLabel) {
    betLabel->setString(Common::convertIntToMoneyView(getCashStakes()[before]));
  }
}

// --- lines ---

void Slot5x3::onSpinSent() {
  // 64-bit: a large stake on 20 lines stays exact.
  const std::int64_t total = currentStake() * static_cast<std::int64_t>(lines.size());
  if (totalLabel) totalLabel->setString(Common::numberFormatWithCommas(total));
  resetLineResult();
}

// --- results ---

void Slot5x3::matchEndResponseHandler(const BINMatchEndResponse* reply) {
  SlotResult read;
  // When takeResult returns false nothing else happens here. After it, each unusable reply ends in
  // refuseResult, and the stored result is replaced only once all the checks have passed.
  if (!takeResult(reply, kWindowSymbols, symbols.size(), read)) return;
  if (!read.linesReadable) return refuseResult("unreadable lineWin");
  // Nothing to roll to: the spin ends instead of waiting for ever.
  if (!read.hasItems) return refuseResult("no symbols");
  if (!read.hasLines) return refuseResult("no winning lines");
  result = std::move(read.items);
  // Copied into the member because they are used in rollFinished, after the roll, when the reply
  // may be gone.
  emoticons = reply->textemoticons();
  showAnimation(read.won, emoticons);
}

void Slot5x3::showAnimation(const std::vector<int>& won,
                            const google::protobuf::RepeatedPtrField<BINTextEmoticon>& shownEmoticons) {
  // With fewer than 15 result symbols or an incomplete strip the loop below would read past the
  // end, so the spin is ended without a roll.
  if (result.size() < static_cast<std::size_t>(kWindowSymbols) || symbols.size() != kColumns * kStripRows) {
    endSpin();
    return;
  }
  ready = false;
  lineWin = won;
  // matchEndResponseHandler passes the member itself, so the copy is made only when the list is a
  // different one.
  if (&shownEmoticons != &emoticons) emoticons = shownEmoticons;
  const engine::Size window = reelWindow->getContentSize();
  const double w = window.width / kColumns, h = window.height / 3;
  // Loads the 75 sprites for the roll: the bottom three rows show the old window, the top three
  // the result, and the rows between are random. The indices must rise, because the first 15 steps
  // write the result into shown, from which the top rows then read it.
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    int symbol;
    if (i < static_cast<std::size_t>(kWindowSymbols)) {
      symbol = shown[i];  // what the window shows now
      shown[i] = result[i];
    } else if (i < 60) {
      symbol = kFirstSymbol + engine::randomInt(0, kLastSymbol - kFirstSymbol);
    } else {
      // 60 is 75 strip symbols less the 15 of the window and must change with kStripRows. Index
      // 62, in row 12 and column 2, takes shown[2], which already holds result[2].
      symbol = shown[i - 60];
    }
    engine::Sprite* sprite = symbols[i];
    const int column = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
    // The sprites are reused from spin to spin, so an action still running must stop before the
    // sprite is put back in its cell, or it would go on moving it.
    sprite->stopAllActions();
    MSprite::loadEnryptTexture(sprite, picture(numbered("gem_", symbol)));
    sprite->setTag(symbol);
    sprite->setPosition(static_cast<float>((column + 0.5) * w), static_cast<float>((row + 0.5) * h));
    // Just one sprite, the last at index 74, passes true as the final argument, so the end of the
    // roll is marked once and not 75 times.
    sprite->runAction(
        engine::Sequence::createWithVector(rollSteps(column, static_cast<float>(h), i + 1 == symbols.size())));
  }
}

void Slot5x3::setListItem(const std::vector<int>& items) {
  // The shorter length wins, so a long list cannot write past the strip and a short one leaves the
  // remaining sprites as they are.
  const std::size_t n = std::min(items.size(), symbols.size());
  for (std::size_t i = 0; i < n; ++i) {
    MSprite::loadEnryptTexture(symbols[i], picture(numbered("gem_", items[i])));
    symbols[i]->setTag(items[i]);
  }
}

// Shows the outcome after the reels have rolled: winning lines first, then the symbols, the win
// figure and the balance, and last the emoticons kept from the reply.
void Slot5x3::rollFinished() {
  if (!lineWin.empty()) setLineResult(lineWin);
  if (!result.empty() && result.size() <= symbols.size()) setListItem(result);
  // Null means there is no money update to show, and the win label then keeps its text.
  if (const BINUpdateMoneyResponse* update = getBINUpdateMoneyResponse()) {
    engine::log("update money: %s", update->ShortDebugString().c_str());
    const std::int64_t me = Common::getInstance()->getUserId();
    bool won = false, boxed = false;
    for (const BINMoneyBox& box : update->moneyboxes()) {
      // Only the user's own win in the overlay's currency is shown.
      if (box.userid() != me || box.iscash() != isCash) continue;
      const std::int64_t change = box.displaychangemoney();
      // A change of zero or more counts as a result, a negative one does not. Boxes of 5000 and 0,
      // in either order, leave 5000 on the label; a lone 0 writes "0"; a lone -2000 leaves the
      // label alone.
      boxed = boxed || change >= 0;
      if (change > 0) {
        if (engine::Label* label = MLabel::createUpdateMoneySlots(change, 0.25f)) {
          label->setPosition(reelFrame->getContentSize().width / 2, reelFrame->getContentSize().height / 2);
          // Order 2 puts the win above the line board, which has order 1 in the same frame.
          reelFrame->addChild(label, 2);
        }
        winLabel->setString(Common::numberFormatWithCommas(change));
        won = true;
      }
    }
    // The stake's box, before or after the win, does not wipe the win.
    if (boxed && !won) winLabel->setString("0");
  }
  // The spin itself ends with the roll's last step (endStep).
  releaseHeldMoney();
  // Reads the cash again after releaseHeldMoney, so the label shows the amount as it stands after
  // that call.
  onBalanceChanged();
  for (const BINTextEmoticon& e : emoticons) handleRanking(e.emoticonid(), e.message());
}

// --- readers ---

engine::Sprite* Slot5x3::getSymbol(int index) const {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. An index outside the strip gives null.
  return index >= 0 && static_cast<std::size_t>(index) < symbols.size() ? symbols[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

int Slot5x3::symbolOf(const engine::Node* sprite) {
  // 0 lies outside 98 to 105, so it can stand for "no symbol", both for a null node and for a tag
  // that is not a symbol.
  if (!sprite) return 0;
  const int tag = sprite->getTag();
  return tag >= kFirstSymbol && tag <= kLastSymbol ? tag : 0;
}
