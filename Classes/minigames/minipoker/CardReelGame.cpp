/*
 * Builds the screen of a card-reel game and plays one spin from request to payout. init lays out
 * the panel first and measures the window, chips and buttons against it, all by the fractions in
 * cfg.layout. Button taps go by tag through menuCallBack; a spin's reply enters at
 * matchEndResponseHandler, which checks the cards before implementSpin rolls the reels. The last
 * reel's final card then triggers showResult, and handleRanking chooses between jackpot, untitled
 * hand and titled hand. The card size, scale and base height found by buildReels are reused for
 * each roll, and ready, spinning and jackpotHit tie the steps together.
 */
#include "CardReelGame.h"

#include "frame/SpinGamePictures.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ArgumentList.h"
#include "Avatar.h"
#include "Card.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MLabel.h"
#include "MSprite.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "help/PopupHelpToPlay.h"
#include "match_end.pb.h"
#include "text_emoticon.pb.h"
#include "update_money.pb.h"

using engine::Vec2;
using spinpics::kAutoOff;
using spinpics::kAutoOn;
using spinpics::kCashIcon;
using spinpics::kClose;
using spinpics::kGoldIcon;
using spinpics::mini;

namespace {

constexpr const char* kPokerFolder = "971bd474e5a7356bab62ac018ec06c47/10d1df79c11b3a3ae8dbd8ef0bc8df70/";
// Draws above this are thrown away. Below it the range splits into 52 equal spans, so each card is
// equally likely; the 48 topmost 32-bit values would not fill another span.
constexpr std::uint32_t kDrawLimit = 4294967247u;  // 52 x 82595524 - 1
constexpr std::uint32_t kDrawSpan = 82595524u;
const engine::Color3B kRankingName(232, 176, 89);
const engine::Color3B kRankingTimes(0, 254, 254);
const engine::Color3B kBalanceColor(255, 214, 0);

std::string poker(const char* name) { return std::string(kPokerFolder) + name; }

}  // namespace

namespace cards {

// Returns the final card first, followed by distinct random cards. The list is empty when count is
// zero or less, and shorter than count when more cards are asked for than there are distinct ids,
// so callers must check its size.
std::vector<int> drawStrip(int finalCard, int count, std::mt19937& engine) {
  std::vector<int> ids;
  if (count <= 0) return ids;
  ids.reserve(static_cast<std::size_t>(count));
  ids.push_back(finalCard);
  // Bit n stands for card n. A final card outside 1..52 is not marked, as the shift could be
  // undefined, and then all 52 real cards may still follow it.
  std::uint64_t used = 0;
  if (finalCard >= 1 && finalCard <= 52) used |= std::uint64_t{1} << finalCard;
  // Only 52 distinct ids exist.
  const int wanted = std::min(count, finalCard >= 1 && finalCard <= 52 ? 52 : 53);
  // The bound on wanted is what lets this loop end: with all 52 bits set, each further draw would
  // be a repeat and be skipped forever.
  while (static_cast<int>(ids.size()) < wanted) {
    // Redrawing past the limit also keeps the id in range: 4294967248 / 82595524 is 52, which
    // would become card 53.
    std::uint32_t u = static_cast<std::uint32_t>(engine());
    while (u > kDrawLimit) u = static_cast<std::uint32_t>(engine());
    // Integer division gives 0..51, then one is added: a draw of 82595523 is card 1 and 82595524
    // is card 2.
    const int id = static_cast<int>(u / kDrawSpan) + 1;
    if (used & (std::uint64_t{1} << id)) continue;
    used |= std::uint64_t{1} << id;
    ids.push_back(id);
  }
  return ids;
}

}  // namespace cards

// The base is initialised before cfg, so config.zone is read before the move empties the rest of
// config.
CardReelGame::CardReelGame(CardReelConfig config) : SpinGameView(config.zone), cfg(std::move(config)) {}

CardReelGame::~CardReelGame() = default;

bool CardReelGame::init() {
  if (!SpinGameView::init()) return false;
  // Without a cash currency the game plays gold.
  isCash = Common::getInstance()->getGameMoneyType() != 2;
  // isCash must be settled before this call, since addChipBar picks the currency picture from it.
  buildScreen();
  ready = true;
  spinning = false;
  return true;
}

void CardReelGame::onExit() { SpinGameView::onExit(); }

void CardReelGame::update(float dt) { SpinGameView::update(dt); }

// --- the screen ---

engine::Node* CardReelGame::addButton(engine::Node* parent, const std::string& picture, int tag) {
  MButton* button = MButton::create(picture, tag, false);
  // The tag is captured by value and acted on when the touch ends, so pressing, moving or
  // cancelling does nothing.
  button->addTouchEventListener([this, tag](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::ENDED) menuCallBack(tag);
  });
  button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  parent->addChild(button);
  return button;
}

// The order matters: the other parts measure panelSprite, and the auto and top buttons take their
// height from the chip bar returned by addChipBar.
void CardReelGame::buildScreen() {
  addPanel();
  addCardWindow();
  addLever();
  engine::Sprite* bar = addChipBar();
  addAutoButton(bar);
  addTopButtons(bar);
  addJackpotPlate();
}

void CardReelGame::addPanel() {
  const CardReelLayout& L = cfg.layout;
  panelSprite = MSprite::create(L.panel);
  const float W = panelSprite->getContentSize().width, H = panelSprite->getContentSize().height;
  panelSprite->setAnchorPoint(Vec2::ZERO);
  // The anchor is the lower left corner, so half the panel's size is taken off to centre it across
  // the screen and put its middle at 45% of the height. With a visible height of 720 and a panel
  // 400 high, y is 324 - 200 = 124.
  panelSprite->setPosition((visibleSize.width - W) / 2, 0.45f * visibleSize.height - H / 2);
  addChild(panelSprite);
  setFrame(panelSprite);

  // No listener is attached here; the button is handed on through setCloseButton instead of going
  // through addButton and menuCallBack.
  MButton* close = MButton::create(kClose, kCloseTag, false);
  close->setAnchorPoint(Vec2::ZERO);
  close->setPosition(Vec2(W - close->getContentSize().width, H - close->getContentSize().height));
  panelSprite->addChild(close, 5);
  setCloseButton(close);
}

void CardReelGame::addCardWindow() {
  const CardReelLayout& L = cfg.layout;
  const float W = panelSprite->getContentSize().width, H = panelSprite->getContentSize().height;
  // The card window (clipped reels) and the card frame over it.
  cardFrame = MSprite::create(L.cardFrame);
  cardFrame->setAnchorPoint(Vec2::ZERO);
  const engine::Size frameSize = cardFrame->getContentSize();
  // frameYShift is a share of the frame's own height: 0.5 centres the frame on the panel, a larger
  // value lowers it.
  cardFrame->setPosition(L.frameX * W, 0.5f * H - L.frameYShift * frameSize.height);
  engine::Sprite* stencil = MSprite::create(L.cardWindow);
  stencil->setAnchorPoint(Vec2::ZERO);
  const engine::Size windowSize = stencil->getContentSize();
  window = engine::ClippingNode::create(stencil);
  window->setAlphaThreshold(0.5f);
  window->setContentSize(windowSize);
  // Centres the window on the frame. Both have lower left anchors and end up under the same
  // parent, so half the difference in size is the whole offset.
  window->setPosition(cardFrame->getPositionX() + (frameSize.width - windowSize.width) / 2,
                      cardFrame->getPositionY() + (frameSize.height - windowSize.height) / 2);
  // The window picture is used a second time as the visible background, because the stencil shapes
  // the clipping and is not itself drawn. It is added before the reels so that it lies behind the
  // cards.
  engine::Sprite* inside = MSprite::create(L.cardWindow);
  inside->setAnchorPoint(Vec2::ZERO);
  window->addChild(inside);
  // The frame is drawn above the window: the hand's title and the win it
  // holds must not go under the cards. Its middle is open, so the cards
  // show through it.
  panelSprite->addChild(window);
  panelSprite->addChild(cardFrame);
  // Has to come after setContentSize above, as buildReels derives the card scale from the window's
  // size.
  buildReels();
}

void CardReelGame::addLever() {
  const CardReelLayout& L = cfg.layout;
  const float W = panelSprite->getContentSize().width, H = panelSprite->getContentSize().height;
  engine::Node* spin = addButton(panelSprite, mini("btn_cangat.txt"), kSpinTag);
  spin->setPosition(Vec2(L.spinX * W, L.spinY * H));
  // The lever is just a picture over the spin button, which is what takes the touch. If its frame
  // can't be found, lever stays null and the button is still there.
  lever = engine::Sprite::createWithSpriteFrameName(leverFrame(1));
  if (lever) {
    lever->setPosition(spin->getPosition());
    panelSprite->addChild(lever, 1);
  }
}

engine::Sprite* CardReelGame::addChipBar() {
  const CardReelLayout& L = cfg.layout;
  const float W = panelSprite->getContentSize().width;
  engine::Sprite* bar = MSprite::create(poker("bg_chip.txt"));
  bar->setAnchorPoint(Vec2::ZERO);
  // Both offsets are shares of the panel's width, the vertical one included, so chipBarY has to be
  // given on that scale.
  bar->setPosition(L.chipBarX * W, L.chipBarY * W);
  panelSprite->addChild(bar);
  const engine::Size barSize = bar->getContentSize();
  // Chip centres as shares of the bar's width; there must be one entry for each of the kChipCount
  // chips.
  const float chipX[kChipCount] = {0.17f, 0.5f, 0.825f};
  engine::Node* lastChip = nullptr;
  for (int i = 0; i < kChipCount; ++i) {
    const std::string n = std::to_string(i + 1);
    // Pictures are numbered from 1 but tags and setChip indices from 0; menuCallBack subtracts
    // kFirstChipTag to get the index back.
    engine::Node* chip = addButton(bar, mini("chip_" + n + ".txt"), kFirstChipTag + i);
    chip->setPosition(Vec2(chipX[i] * barSize.width, 0.46f * barSize.height));
    engine::Sprite* light = MSprite::create(mini("chip_" + n + "_light.txt"));
    light->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    light->setPosition(chip->getContentSize().width / 2, chip->getContentSize().height / 2);
    chip->addChild(light);
    engine::Label* caption = MLabel::create("K", 0.25f * light->getContentSize().height, true);
    caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    caption->setPosition(chip->getContentSize().width / 2, chip->getContentSize().height / 2);
    chip->addChild(caption);
    setChip(i, caption, light);
    lastChip = chip;
  }
  currencyButton = MButton::create(isCash ? kCashIcon : kGoldIcon, kCurrencyTag, false);
  currencyButton->setZoomScale(0.1f);
  currencyButton->setAnchorPoint(Vec2::ZERO);
  currencyButton->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::ENDED) menuCallBack(kCurrencyTag);
  });
  const engine::Size switchSize = currencyButton->getContentSize();
  // Centres the switch on the right edge of the last chip. With the bar at 100, the chip at 330
  // and 80 wide, and a switch 40 wide, x is 100 + 330 + 40 - 20 = 450; the switch then spans 450
  // to 490 around the edge at 470.
  currencyButton->setPosition(Vec2(bar->getPositionX() + lastChip->getPositionX() +
                                       lastChip->getContentSize().width / 2 - switchSize.width / 2,
                                   switchSize.height));
  // Shown under the same condition that switchCurrency tests, money type 0, so a visible switch is
  // one that can act.
  currencyButton->setVisible(Common::getInstance()->getGameMoneyType() == 0);
  panelSprite->addChild(currencyButton);
  return bar;
}

void CardReelGame::addAutoButton(engine::Sprite* bar) {
  const CardReelLayout& L = cfg.layout;
  const float W = panelSprite->getContentSize().width;
  const engine::Size barSize = bar->getContentSize();
  // Unlike the menu buttons this one has its own listener and is told apart by name, not by its
  // tag of 0. Its picture is changed in onAutoSpinChanged, not in the tap itself.
  autoButton = MButton::create(kAutoOff, 0, false);
  autoButton->setName(kAutoName);
  autoButton->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  autoButton->setPosition(Vec2(L.autoX * W, bar->getPositionY() + L.autoYOfBar * barSize.height));
  autoButton->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType event) {
    if (event == engine::ui::Widget::TouchEventType::ENDED) onChangedRadioButton();
  });
  panelSprite->addChild(autoButton);
  const engine::Size autoSize = autoButton->getContentSize();
  engine::Label* autoText = MLabel::create(kit::text("TXT_AUTO_SPIN"), 0.45f * autoSize.height, false);
  autoText->setAnchorPoint(Vec2::ZERO);
  // The caption is a child of the button, so a negative x puts it to the left: its right edge ends
  // 5% of the button's width before the button.
  autoText->setPosition(-0.05f * autoSize.width - autoText->getContentSize().width,
                        0.4f * autoSize.height - autoText->getContentSize().height / 2);
  autoButton->addChild(autoText);
}

void CardReelGame::addTopButtons(engine::Sprite* bar) {
  const CardReelLayout& L = cfg.layout;
  const float W = panelSprite->getContentSize().width;
  const engine::Size barSize = bar->getContentSize();
  // The bar's vertical middle; the three buttons are anchored at their own middles and so line up
  // with it.
  const float buttonsY = bar->getPositionY() + barSize.height / 2;
  addButton(panelSprite, mini("btn_top.txt"), kTopTag)->setPosition(Vec2(L.topX * W, buttonsY));
  addButton(panelSprite, mini("btn_history.txt"), kHistoryTag)->setPosition(Vec2(L.historyX * W, buttonsY));
  addButton(panelSprite, mini("btn_help.txt"), kHelpTag)->setPosition(Vec2(L.helpX * W, buttonsY));
}

void CardReelGame::addJackpotPlate() {
  const CardReelLayout& L = cfg.layout;
  const float W = panelSprite->getContentSize().width, H = panelSprite->getContentSize().height;
  engine::Sprite* plate = MSprite::create(poker("hu.txt"));
  plate->setAnchorPoint(Vec2::ZERO);
  plate->setPosition(L.plateX * W, L.plateY * H);
  panelSprite->addChild(plate);
  const engine::Size plateSize = plate->getContentSize();
  engine::Label* jackpot = MLabel::createTitle("0", 0.45f * plateSize.height);
  jackpot->setColor(engine::Color3B::YELLOW);
  jackpot->enableOutline(engine::Color4B(255, 0, 0, 255), 1);
  jackpot->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  jackpot->setPosition(0.6f * plateSize.width, 0.5f * plateSize.height);
  plate->addChild(jackpot);
  setJackpotLabel(jackpot);
}

void CardReelGame::buildReels() {
  const engine::Size windowSize = window->getContentSize();
  reels.assign(cfg.reels.size(), {});
  strips.assign(cfg.reels.size(), {});
  for (std::size_t i = 0; i < cfg.reels.size(); ++i) {
    const int n = cfg.reels[i].cards;
    for (int k = 0; k < n; ++k) {
      engine::Sprite* card = engine::Sprite::createWithSpriteFrameName(Card::coverFrame());
      if (!card) card = engine::Sprite::create();
      card->setAnchorPoint(Vec2::ZERO);
      // The first card with a width fixes the size, scale and base height for all reels. For
      // example, a window 400 wide, a divisor of 5 and a card 160 wide give a scale of 400 / 800 =
      // 0.5. An empty fallback sprite leaves the scale at 1 and lets the next card measure again.
      if (cardWidth <= 0.f) {
        cardWidth = card->getContentSize().width;
        cardHeight = card->getContentSize().height;
        scale = cardWidth > 0.f ? windowSize.width / (cfg.layout.scaleDivisor * cardWidth) : 1.f;
        baseY = (windowSize.height - cardHeight * scale) / 2;
      }
      card->setScale(scale);
      window->addChild(card);
      reels[i].push_back(card);
    }
  }
  // One card height plus a tenth as the gap. implementSpin uses the same formula for step and x,
  // so a change here must be made there too.
  const float step = cardHeight * scale * 1.1f;
  for (std::size_t i = 0; i < reels.size(); ++i) {
    const float x = (cfg.layout.columnStep * static_cast<float>(i) + 0.1f) * cardWidth * scale;
    const int n = static_cast<int>(reels[i].size());
    // Each reel needs at least one card in cfg.reels, as sprite 0 is used unchecked. It rests in
    // the window and the others stack upwards in reverse order: with 5 cards, sprite 1 is 3 steps
    // up and sprite 4 is at the base, level with sprite 0.
    reels[i][0]->setPosition(x, baseY);
    for (int k = 1; k < n; ++k) reels[i][static_cast<std::size_t>(k)]->setPosition(x, baseY + static_cast<float>(n - 1 - k) * step);
  }
}

// --- buttons ---

void CardReelGame::menuCallBack(int tag) {
  switch (tag) {
    case kHelpTag:
      if (PopupHelpToPlay* popup =
              PopupHelpToPlay::createPopup(kit::text("TXT_RULES"), POPUP_TYPE_TAB_SCROLL, cfg.helpTab)) {
        popup->showPopup();
      }
      break;
    case kHistoryTag:
      // Just the history tab waits for a running spin; the top list opens at once.
      if (spinning) {
        showToast(kit::text("MESSAGE_WAIT"), kWaitSeconds);
        break;
      }
      openHistory(0);
      break;
    case kTopTag:
      openHistory(1);
      break;
    case kCurrencyTag:
      switchCurrency();
      break;
    case kSpinTag:
      requestSpin();
      break;
    default:
      // Chips are recognised by their tag range, and a tag outside it is ignored.
      if (tag >= kFirstChipTag && tag < kFirstChipTag + kChipCount) chooseChip(tag - kFirstChipTag);
      break;
  }
}

void CardReelGame::openHistory(int tab) {
  // Both an unset popup factory and one that returns null leave the tap without effect.
  if (!cfg.historyPopup) return;
  if (UIPopup* popup = cfg.historyPopup(kit::text("TXT_HISTORY"), tab)) popup->showPopup();
}

void CardReelGame::switchCurrency() {
  // The currency can't change during a spin or auto-spin, so a stake under way keeps the currency
  // it began with.
  if (isAutoSpin() || spinning) return;
  if (Common::getInstance()->getGameMoneyType() != 0) return;
  isCash = !isCash;
  if (currencyButton) currencyButton->loadTextureNormal(isCash ? kCashIcon : kGoldIcon);
  // Captions and jackpot are refreshed after isCash flips, so that they follow the new currency.
  captionChips();
  pollJackpotNow();
}

engine::Node* CardReelGame::getAutoButton() const { return autoButton; }
engine::Node* CardReelGame::getCurrencyButton() const { return currencyButton; }

void CardReelGame::onAutoSpinChanged(bool on) {
  if (autoButton) autoButton->loadTextureNormal(on ? kAutoOn : kAutoOff);
}

// --- spins ---

std::vector<BINMapFieldEntry> CardReelGame::spinArguments() const {
  BINMapFieldEntry e;
  e.set_key("turnSlotType");
  e.set_value(std::to_string(calculateTurnType()));
  return {e};
}

void CardReelGame::getTurnMiniPokerRequest(int turnType) {
  (void)turnType;  // the frame sends the current turn type
  sendSpin();
}

void CardReelGame::onSpinSent() {
  // A spin by hand (or auto) lets the jackpot poll again.
  jackpotHit = false;
  cangatAnimation();
}

void CardReelGame::cangatAnimation() { playLever(lever); }

void CardReelGame::refuseResult(const char* why) {
  // Replies with unusable content end here: the reason is logged and the spin is closed, before
  // the reels have been touched.
  engine::log("card mini-game %d: result refused (%s)", getZone(), why);
  endSpin();
}

void CardReelGame::matchEndResponseHandler(const BINMatchEndResponse* reply) {
  // An absent or failed reply ends the spin without a log entry.
  if (!reply || !reply->responsecode()) {
    endSpin();
    return;
  }
  const std::string* text = nullptr;
  for (const BINMapFieldEntry& arg : reply->args()) {
    if (arg.key() == "currentCards") {
      text = &arg.value();
      break;
    }
  }
  if (!text) return refuseResult("no cards");
  const auto parsed = velkro::parseIntList(*text);
  if (!parsed) return refuseResult("unreadable cards");
  const std::size_t need = cfg.reels.size();
  // Too few cards are refused in each game; extra ones are refused if exactCardCount is set and
  // otherwise ignored, as just the first need ids are read.
  if (parsed.value().size() < need || (cfg.exactCardCount && parsed.value().size() != need)) {
    return refuseResult("wrong number of cards");
  }
  std::vector<int> ids;
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < need; ++i) {
    const std::int64_t id = parsed.value()[i];
    // The range check must precede the shifts below, which are undefined for a negative id or one
    // above 63. The seen mask then catches repeats: cards 7, 20, 7 are refused at the third.
    if (id < 1 || id > 52) return refuseResult("card id out of range");
    if (seen & (std::uint64_t{1} << id)) return refuseResult("repeated card");
    seen |= std::uint64_t{1} << id;
    ids.push_back(static_cast<int>(id));
  }
  if (reply->textemoticons_size() == 0) return refuseResult("no hand");
  implementSpin(ids, *reply);
}

void CardReelGame::implementSpin(const std::vector<int>& ids, const BINMatchEndResponse& reply) {
  // Repeats the size checks for direct callers, because ids[i] and the first text are read below
  // without further tests.
  if (ids.size() < reels.size() || reply.textemoticons_size() == 0) return refuseResult("short result");
  const BINTextEmoticon& first = reply.textemoticons(0);
  resultId = first.emoticonid();
  resultText = first.message();
  // Set before the reels move and kept until onSpinSent clears it, so it covers both the roll and
  // the delay in showResult.
  jackpotHit = resultId == kJackpotId;
  ready = false;
  // getTitle finds the title by name, so one still floating from the last round is removed before
  // another can be added.
  if (engine::Node* old = getTitle()) old->removeFromParent();
  const float step = cardHeight * scale * 1.1f;
  std::mt19937& random = engine::randomEngine();
  for (std::size_t i = 0; i < reels.size(); ++i) {
    std::vector<engine::Sprite*>& sprites = reels[i];
    const ReelMove& move = cfg.reels[i];
    const int n = static_cast<int>(sprites.size());
    strips[i] = cards::drawStrip(ids[i], n, random);
    const float x = (cfg.layout.columnStep * static_cast<float>(i) + 0.1f) * cardWidth * scale;
    for (int k = 0; k < n; ++k) {
      engine::Sprite* card = sprites[static_cast<std::size_t>(k)];
      // An unfinished move would add to the new one and shift the card off its row; on the last
      // reel it could also call showResult a second time.
      card->stopAllActions();
      // A reel of more than 52 cards gets a shorter strip; the sprites left over repeat the final
      // card.
      const int id = k < static_cast<int>(strips[i].size()) ? strips[i][static_cast<std::size_t>(k)] : ids[i];
      card->setSpriteFrame(cfg.picture(id));
      // Sprite 0 carries the result and starts at the top, with the others below it. With 5 cards
      // it starts 4 steps up and sprite 4 starts at the base; after 4 steps down sprite 0 is in
      // the window and the rest are below it.
      card->setPosition(x, k == 0 ? baseY + static_cast<float>(n - 1) * step
                                  : baseY + static_cast<float>(n - 1 - k) * step);
      // A positive finalLast splits off the last step so it can run at its own pace. The distance
      // is n - 1 steps either way: with 5 cards, 3 + 1 or 4 at once.
      const bool last = move.finalLast > 0.f;
      const float firstSeconds = k == 0 ? move.finalSeconds : move.stripSeconds;
      const float lastSeconds = k == 0 ? move.finalLast : move.stripLast;
      const float firstSteps = static_cast<float>(last ? n - 2 : n - 1);
      std::vector<engine::FiniteTimeAction*> steps = {engine::MoveBy::create(firstSeconds, Vec2(0, -firstSteps * step))};
      if (last) steps.push_back(engine::MoveBy::create(lastSeconds, Vec2(0, -step)));
      // One card alone reports the end, the final card of the last reel, so the result shows once.
      // An earlier reel with longer times in cfg would still be rolling then.
      if (k == 0 && i + 1 == reels.size()) steps.push_back(engine::CallFunc::create([this] { showResult(); }));
      card->runAction(engine::Sequence::createWithVector(steps));
    }
  }
}

void CardReelGame::showResult() {
  handleRanking(resultId, resultText);
  if (!jackpotHit) {
    // ready returns after a pause. jackpotHit is tested again inside the callback because a new
    // result may have set it during the wait.
    runAction(engine::Sequence::create(engine::DelayTime::create(kAutoAgainSeconds), engine::CallFunc::create([this] {
                                         if (!jackpotHit) ready = true;
                                       })));
  }
}

// Three ways to finish: a jackpot stops auto-spin and starts its celebration, an untitled hand
// settles the money at once, and other hands float a title that settles it at the end.
void CardReelGame::handleRanking(int id, const std::string& text) {
  if (id == kJackpotId) {
    // The held money reply is the frame's own, so the celebration's end
    // applies the win; auto-spin waits for the user.
    setAutoSpin(false);
    showNoHu();
    spinning = false;
    jackpotShowing = true;
    return;
  }
  if (id == cfg.noTitleId) {
    setOriginMoney();
    return;
  }
  moneyShown = false;
  const engine::Size frameSize = cardFrame->getContentSize();
  engine::Label* title = MLabel::createTitle(text, frameSize.height / 4);
  title->setName(kTitleName);
  title->enableOutline(engine::Color4B(255, 0, 0, 255), 3);
  title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  title->setPosition(frameSize.width / 2, frameSize.height / 2);
  cardFrame->addChild(title, 5);
  // Half a second of rising, then the win labels, then a second of rising and fading, 1.5 seconds
  // in all. Removal has to stay last, since the title is the node running these steps.
  title->runAction(engine::Sequence::create(
      engine::MoveBy::create(0.5f, Vec2(0, 50)), engine::CallFunc::create([this] { showMoneyLabels(); }),
      engine::Spawn::create(engine::MoveBy::create(1.f, Vec2(0, 50)), engine::FadeOut::create(1.f)),
      // The roll is over: what is held shows, a win that came too late for
      // its label too.
      engine::CallFunc::create([this] { setOriginMoney(); }),
      engine::RemoveSelf::create(true)));
}

void CardReelGame::showMoneyLabels() {
  // With no money reply held yet, no label appears; the title's sequence still calls
  // setOriginMoney afterwards.
  const BINUpdateMoneyResponse* update = getBINUpdateMoneyResponse();
  if (!update) return;
  const engine::Size frameSize = cardFrame->getContentSize();
  for (const BINMoneyBox& box : update->moneyboxes()) {
    // Boxes with a loss or no change get no label, so what floats up is a win.
    if (box.displaychangemoney() <= 0) continue;
    moneyShown = true;
    if (engine::Label* label = MLabel::createUpdateMoney(box.displaychangemoney(), 0.25f)) {
      // Dark edged: it floats over the light card faces.
      label->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
      label->setPosition(frameSize.width / 2, frameSize.height / 2);
      // Layer 6 puts the amount in front of the title, which is on layer 5 of the same frame.
      cardFrame->addChild(label, 6);
    }
  }
}

engine::Label* CardReelGame::getTitle() const {
  // Null before the frame exists, when no title is up, or when the named child is not a label.
  return cardFrame ? dynamic_cast<engine::Label*>(cardFrame->getChildByName(kTitleName)) : nullptr;
}

// --- code nothing calls ---

std::string CardReelGame::getRanking(const std::string& name) const {
  // A name without an entry in rankingKeys is returned as it is, not translated.
  const auto at = cfg.rankingKeys.find(name);
  return at == cfg.rankingKeys.end() ? name : getLanguageStringWithKey(at->second.c_str());
}

void CardReelGame::initRanking() {
  std::vector<std::pair<std::string, float>> rows = getPayouts();
  // Sorted by rising payout because rows are placed from the bottom up, which leaves the best hand
  // at the top. The stable sort keeps equal payouts in the order getPayouts gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const float H = panelSprite->getContentSize().height;
  const float panelY = panelSprite->getPositionY();
  // Adds one row at height y; a null times leaves out the multiplier, which is how the header row
  // is made.
  auto addRow = [&](const std::string& name, const float* times, float y) {
    engine::Sprite* frame = MSprite::create(poker("khung_ten.txt"));
    frame->setAnchorPoint(Vec2::ZERO);
    frame->setPosition(0.f, y);
    addChild(frame);
    const engine::Size f = frame->getContentSize();
    engine::Sprite* icon = MSprite::create(poker("icon_item.txt"));
    icon->setAnchorPoint(Vec2::ZERO);
    const engine::Size i = icon->getContentSize();
    icon->setPosition(0.8f * i.width, (f.height - i.height) / 2);
    frame->addChild(icon);
    engine::Label* label = MLabel::create(name, f.height / 2, kRankingName, false);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    label->setPosition(2.3f * i.width, f.height / 2);
    frame->addChild(label);
    if (times) {
      char text[32];
      // One decimal is kept, so 2.5 shows as "x 2.5".
      std::snprintf(text, sizeof text, "x %.1lf", static_cast<double>(*times));
      engine::Label* value = MLabel::create(text, f.height / 2, kRankingTimes, false);
      value->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
      // Starting 1.2 text widths from the right edge leaves a margin of a fifth of the text's
      // width.
      value->setPosition(f.width - 1.2f * value->getContentSize().width, f.height / 2);
      frame->addChild(value);
    }
    return f.height;
  };
  // Made just to learn the row height before the first y can be worked out; it is not added to the
  // screen.
  engine::Sprite* probe = MSprite::create(poker("khung_ten.txt"));
  const float h = probe->getContentSize().height;
  float y = panelY + 0.5f * H - cfg.payoutFirstRow * h;
  for (const auto& row : rows) {
    addRow(getRanking(row.first), &row.second, y);
    // A quarter of a row is left as the gap: rows 40 high start 50 apart.
    y += 1.25f * h;
  }
  addRow(getLanguageStringWithKey(cfg.payoutHeaderKey), nullptr, panelY + 0.5f * H + cfg.payoutHeaderRow * h);
}

void CardReelGame::addAvatar() {
  engine::Sprite* box = MSprite::create(mini("background_avatar.txt"));
  box->setAnchorPoint(Vec2::ZERO);
  addChild(box);
  const engine::Size b = box->getContentSize();
  Common* common = Common::getInstance();
  const struct {
    int tag;
    const char* icon;
    std::int64_t money;
  } plates[] = {{818, "icon_diamon.txt", common->getCash()}, {819, "sprite_zup.txt", common->getGold()}};
  // Cash goes on the upper plate and gold below it: with a box 200 high the plates start at 110
  // and 20.
  float y = 0.55f * b.height;
  for (const auto& p : plates) {
    engine::Sprite* plate = MSprite::create(mini("bg_money.txt"));
    plate->setTag(p.tag);
    plate->setAnchorPoint(Vec2::ZERO);
    plate->setPosition(0.35f * b.width, y);
    box->addChild(plate);
    engine::Sprite* icon = MSprite::create(mini(p.icon));
    icon->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    icon->setPosition(0.f, plate->getContentSize().height / 2);
    plate->addChild(icon);
    engine::Label* money =
        MLabel::create(Common::numberFormatWithCommas(p.money), 0.5f * plate->getContentSize().height, kBalanceColor, false);
    money->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    money->setPosition(icon->getContentSize().width, plate->getContentSize().height / 2);
    plate->addChild(money);
    y -= 0.45f * b.height;
  }
  const int avatarId = common->getAvatarId();
  // The avatar is a button without a listener here, so this code gives a tap on it no action.
  MButton* avatar = MButton::create(Avatar::listPicturePath(avatarId), 0, false);
  avatar->setAnchorPoint(Vec2::ZERO);
  box->addChild(avatar);
}

engine::Node* CardReelGame::getCardFrame() const { return cardFrame; }
