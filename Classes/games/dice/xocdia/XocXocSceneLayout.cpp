// The table's layout: the board, plate and bowl, the gates, the result
// strip, the chip bar, and what the bowl shows (the coins, the countdown).
#include <algorithm>
#include <cstdio>

#include "Common.h"
#include "MButton.h"
#include "MCircleBar.h"
#include "MLabel.h"
#include "MSprite.h"
#include "XocXocScene.h"
#include "XocXocSceneShared.h"
#include "engine/Actions.h"
#include "engine/Random.h"

using engine::Color3B;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;
using xocdia::scene::kButtons;
using xocdia::scene::kFolder;
using xocdia::scene::text;

// Builds the table once and later draws what happens on it. layoutInit runs the steps in an order
// they depend on: placeBoard gives the board, plate and bowl that the gates, coins and countdown
// are positioned by, and the restake button must exist before the outside button is put beside it.
// Several nodes are only created and placed at first, and addTableFront adds them to the scene at
// the end to settle the drawing order. During a match the display methods work on the same
// members: gates, coins, resultHistory and the countdown nodes. Pictures that fail to load leave
// null members, which the later code tests for.
void XocXocScene::layoutInit() {
  initMenu();
  Common* common = Common::getInstance();
  ownMoney = vipRoom ? common->getCash() : common->getGold();
  if (!rescaled) resetRatioChip(ownMoney);
  currentChipValue = betSteps.empty() ? 0 : betSteps[0];
  bettingOpen = false;
  scale = 1.f;
  if (tablePicture) tablePicture->setVisible(false);
  // Without the board, plate or bowl the rest is not built, as the steps below use all three
  // without testing them.
  if (!placeBoard()) return;
  newDesign();
  makeCoins();
  if (chatButton) chatButton->setPosition(MVec2(10, 10));
  makeBetButtons();
  buildChipBar();
  addOutsideButton();
  addTrendButton();
  addBowlCountDown();
  addTableFront();
}

// Only the board joins the scene here. The plate and bowl are placed now but added by
// addTableFront, so that they come out above the gates.
bool XocXocScene::placeBoard() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  board = MSprite::create(kFolder + "gate_zone.txt");
  if (!board) return false;
  board->setAnchorPoint(Vec2(0.5f, 0.5f));
  board->setPosition(MVec2(W / 2, H * 0.525f));
  addChild(board);

  plate = MSprite::create(kFolder + "bk_dia.txt");
  bowl = MSprite::create(kFolder + "bk_bat.txt");
  if (!plate || !bowl) return false;
  for (engine::Sprite* s : {plate, bowl}) {
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Plate and bowl share one centre just under the board's top edge: on a board 400 high it lies
    // 197 above the middle, 3 short of the edge.
    s->setPosition(board->getPositionX(), board->getPositionY() + board->getContentSize().height * 0.4925f);
  }
  // prepareNewMatchResponse compares the bowl with this place and sends it back there after it was
  // opened.
  bowlRestPosition = bowl->getPosition();
  return true;
}

// Sets the coins out two by two around the plate's centre: odd indexes go right, the first two go
// below. Coin 1, for example, starts at the lower right. displayResult scatters them later within
// the same quarters.
void XocXocScene::makeCoins() {
  for (int i = 0; i < 4; ++i) {
    engine::Sprite* coin = MSprite::create(kFolder + "sprite_le.txt");
    // A coin that fails to load makes the list shorter, and displayResult shows nothing with fewer
    // than four.
    if (!coin) continue;
    const float half = coin->getContentSize().height / 2;
    coin->setAnchorPoint(Vec2(0.5f, 0.5f));
    coin->setPosition(plate->getPositionX() + (i % 2 ? half : -half), plate->getPositionY() + (i < 2 ? -half : half));
    coins.push_back(coin);
  }
}

void XocXocScene::makeBetButtons() {
  const float W = visibleSize.width;
  restakeButton = MButton::create(style.restakeImage, text("RESTAKE"), kRestakeTag);
  theBetButton = MButton::create(style.theBetImage, text("TXT_C_THEBET"), kTheBetTag);
  // The second button stands on top of the first and takes its x from it, so placing them needs
  // both.
  if (restakeButton && theBetButton) {
    if (style.outlinedBetTitles) {
      for (MButton* b : {restakeButton, theBetButton}) {
        if (engine::Label* t = b->getTitleRenderer()) t->enableOutline(engine::Color4B(22, 61, 113, 255), 2);
      }
    }
    restakeButton->setPosition(MVec2(W - restakeButton->getWidth() - 5, 5));
    theBetButton->setPosition(restakeButton->getPositionX(),
                              restakeButton->getPositionY() + restakeButton->getHeight() + 2);
    for (MButton* b : {restakeButton, theBetButton}) {
      // Both buttons share one callback and differ by the tag given at creation.
      b->addTouchEventListener([this](engine::Ref* r, TouchType t) { extraBetCallback(r, t); });
    }
  }
}

void XocXocScene::addOutsideButton() {
  outsideButton = MButton::create(kFolder + "icon_nguoichoingoai.txt", kOutsideTag, false);
  if (outsideButton && restakeButton) {
    outsideButton->setPosition(restakeButton->getPositionX() - 10 - outsideButton->getWidth(),
                               restakeButton->getPositionY());
    outsideButton->addTouchEventListener([this](engine::Ref* r, TouchType t) { menuCallBack(r, t); });
    addChild(outsideButton);
    // The badge is also the point outsidePoint measures from, where chips start for a bettor
    // without an avatar.
    outsideBadge = MSprite::create("bb67766e4be5b9df88cdb2b5ada2b0b4/bg_songuoixem.txt");
    if (outsideBadge) {
      outsideBadge->setPosition(outsideButton->getPositionX() + outsideButton->getWidth() -
                                    outsideBadge->getContentSize().width,
                                outsideButton->getPositionY());
      addChild(outsideBadge);
      const engine::Size b = outsideBadge->getContentSize();
      outsideCountLabel = MLabel::create("0", b.height * 0.8f, Color3B::WHITE, false);
      if (outsideCountLabel) {
        outsideCountLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        outsideCountLabel->setPosition(b.width / 2, b.height * 0.4f);
        outsideBadge->addChild(outsideCountLabel);
      }
      outsideBadge->setVisible(false);
    }
  }
}

void XocXocScene::addTrendButton() {
  trendButton = MButton::create(kButtons + "btn_soicau.txt", kTrendTag, false);
  if (trendButton && chatButton) {
    trendButton->setPosition(chatButton->getRightPosition() + 10, chatButton->getPositionY());
    trendButton->addTouchEventListener([this](engine::Ref* r, TouchType t) { menuCallBack(r, t); });
    addChild(trendButton);
  }
  if (screenshotButton && moreButton) {
    screenshotButton->setPosition(moreButton->getPositionX(), moreButton->getPositionY() - 10 -
                                                                  screenshotButton->getHeight());
  }
}

// Ring and number are children of the bowl, so they use its coordinates and travel with it when it
// shakes or opens.
void XocXocScene::addBowlCountDown() {
  countDownRing = MCircleBar::createWithPer(
      "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/round_xocdia.txt", 0, 0);
  const engine::Size bs = bowl->getContentSize();
  if (countDownRing) {
    countDownRing->setPosition(bs.width / 2 + countDownRing->getContentSize().width / 2, bs.height / 2);
    bowl->addChild(countDownRing);
  }
  countDownNumber = MLabel::createBMFont("cea9f1c524195564fe187a5dd3643cbc/taixiu_countdown.txt", 0);
  if (countDownNumber) {
    countDownNumber->setAnchorPoint(Vec2(0.5f, 0.5f));
    countDownNumber->setPosition(bs.width / 2, bs.height / 2 * scale);
    countDownNumber->setScale(0.6f);
    // The number is hidden by its opacity, not its visible flag; startCountDown raises it to 255
    // and stopCountDown puts it back to 0.
    countDownNumber->setOpacity(0);
    bowl->addChild(countDownNumber);
  }
}

// Added last so that they draw over the board, the bowl over all.
void XocXocScene::addTableFront() {
  if (restakeButton) addChild(restakeButton);
  if (theBetButton) addChild(theBetButton);
  addChild(plate);
  for (engine::Sprite* coin : coins) {
    addChild(coin);
    // The coins stay hidden until displayResult has a result to show.
    coin->setVisible(false);
  }
  if (chipBar) addChild(chipBar);
  // The order of 1 keeps the bowl above the chips and marks that are added to the scene later with
  // the default order.
  addChild(bowl, 1);
}

void XocXocScene::newDesign() {
  placeGates();
  addResultStrip();
  addHostButtons();
}

// Creates a gate for each table row and places it by its type around the board's centre: even and
// odd meet in the middle, the other four sit in the corners, and an unknown type stays at the
// centre.
void XocXocScene::placeGates() {
  const Vec2 c = board->getPosition();
  const engine::Size B(board->getContentSize().width * scale, board->getContentSize().height * scale);
  for (const xocdia::GateRow& row : xocdia::gateTable()) {
    UIXocDiaGate* gate = UIXocDiaGate::create(xocdia::CommonBetGateInfo(0, 0, row.typeId), row.frame, 0);
    if (!gate) continue;
    gate->setRatio(xocdia::firstRatioOf(betRatios, row.typeId));
    gate->setTag(row.tag);
    gate->addTouchEventListener([this](engine::Ref* r, TouchType t) { betCallback(r, t); });
    // findGateById searches this list, so a gate left out of it could not be found for bets,
    // refunds or results.
    gates.push_back(gate);
    gate->setScale(scale);
    const engine::Size G(gate->getWidth() * scale, gate->getHeight() * scale);
    Vec2 p = c;
    switch (row.typeId) {
      case xocdia::kEvenGate: p = c + Vec2(-G.width / 2, 0); break;
      case xocdia::kOddGate: p = c + Vec2(G.width / 2, 0); break;
      // A corner gate is moved in by half its own size. On a 600 by 400 board a 150 by 100 gate of
      // type 4 lands at -225, +150 from the centre.
      case 4: p = c + Vec2(-B.width / 2 + G.width / 2, B.height / 2 - G.height / 2); break;
      case 0: p = c + Vec2(-B.width / 2 + G.width / 2, -B.height / 2 + G.height / 2); break;
      case 1: p = c + Vec2(B.width / 2 - G.width / 2, -B.height / 2 + G.height / 2); break;
      case 3: p = c + Vec2(B.width / 2 - G.width / 2, B.height / 2 - G.height / 2); break;
      default: break;
    }
    gate->setPosition(p);
    addChild(gate);
    if (engine::Sprite* badge = gate->getSubTypeBadge()) {
      // The badge belongs to the scene and not to the gate, so it takes scene coordinates and the
      // gate's scale is applied by hand.
      badge->setPosition(p.x, p.y + gate->getHeight() * scale / 2 - badge->getContentSize().height * 0.25f);
      addChild(badge);
    }
  }
}

// Puts the strip in the top right corner and the panel with the even and odd counts to its left.
// The panel is built only when the strip exists, so both count labels may stay null.
void XocXocScene::addResultStrip() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  stripBackground = MSprite::create(kFolder + "list_result_bg.txt");
  if (stripBackground) {
    const engine::Size s = stripBackground->getContentSize();
    stripBackground->setPosition(MVec2(W - 10 - s.width, H - 10 - s.height));
    addChild(stripBackground);
    if (engine::Sprite* panel = MSprite::create(kFolder + "bg_left_total_chanle.txt")) {
      const engine::Size P = panel->getContentSize();
      panel->setPosition(stripBackground->getPositionX() - 5 - P.width, visibleOrigin.y + H - 10 - P.height);
      addChild(panel);
      const float size = P.height / 6;
      const Color3B red(255, 0, 0);
      struct Item {
        std::string text;
        Vec2 anchor;
        float y;
        Color3B colour;
        // Where to store the finished label for later updates; null for the captions, which do not
        // change.
        engine::Label** keep;
      };
      // Each caption stands on a line and its count hangs below it, by anchors at the bottom and
      // the top. The even pair meets at three quarters of the panel's height, the odd pair at one
      // quarter.
      const Item items[] = {{text("EVEN"), Vec2(0.5f, 0), 0.75f * P.height + 1, red, nullptr},
                            {"0", Vec2(0.5f, 1), 0.75f * P.height, red, &evenCountLabel},
                            {text("UNEVEN"), Vec2(0.5f, 0), 0.25f * P.height + 1, Color3B::WHITE, nullptr},
                            {"0", Vec2(0.5f, 1), 0.25f * P.height, Color3B::WHITE, &oddCountLabel}};
      for (const Item& it : items) {
        engine::Label* l = MLabel::create(it.text, size, it.colour, true);
        if (!l) continue;
        l->setAnchorPoint(it.anchor);
        l->setPosition(P.width / 2, it.y);
        panel->addChild(l);
        if (it.keep) *it.keep = l;
      }
    }
  }
}

void XocXocScene::addHostButtons() {
  registerHostButton = MButton::create(kFolder + "bg_xinlamnhacai.txt", text("TXT_XOCDIA_XINCAI"), kRegisterHostTag);
  cancelHostButton = MButton::create(kFolder + "bg_xinlamnhacai.txt", text("TXT_XOCDIA_HUYCAI"), kCancelHostTag);
  for (MButton* b : {registerHostButton, cancelHostButton}) {
    if (!b) continue;
    b->setTitleColor(Color3B(35, 0, 0));
    b->setTitleFontSize(b->getHeight() / 2.5f);
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Both buttons take the same spot under the board, so showing one should go with hiding the
    // other.
    b->setPosition(board->getPositionX(),
                   board->getPositionY() - board->getContentSize().height / 2 - b->getHeight() * 0.9f);
    b->addTouchEventListener([this](engine::Ref* r, TouchType t) { menuCallBack(r, t); });
    b->setVisible(false);
    addChild(b);
  }
  // The register button stands ready where the host buttons are live.
  if (style.liveHostButtons && registerHostButton) registerHostButton->setVisible(true);
}

// Creates the chips, the turning ring and the all-in button under one node, which addTableFront
// adds to the scene. The chip's tag is its index in betSteps and its name is its title;
// showChipClicked needs both to find it.
void XocXocScene::buildChipBar() {
  chipBar = engine::Node::create();
  if (!chipBar) return;
  chipBar->setPosition(0, 0);
  const float W = visibleSize.width;
  char path[96];
  for (int i = 0; i < xocdia::kChipCount; ++i) {
    std::snprintf(path, sizeof(path), "%schip_%d.txt", kFolder.c_str(), i + 1);
    // With fewer steps than chips, the remaining chips get an empty title.
    const std::string title = i < static_cast<int>(betSteps.size()) ? chipModel->chipTitle(betSteps[i]) : "";
    MButton* chip = MButton::create(path, i, false);
    if (!chip) continue;
    const float bw = chip->getWidth();
    const float bh = chip->getHeight();
    chip->setTitleText(title);
    chip->setName(title);
    chip->setTitleFontSize(bh * (i == 0 ? 0.35f : 0.31f));
    chip->setTitlePosition(bh * 0.45f);
    chip->setTitleColor(Color3B::BLACK);
    chip->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Chip 2 stands in the middle of the screen with 1.2 widths between centres: for chips 50
    // wide, chip 0 is 120 to the left.
    chip->setPosition(visibleOrigin.x + W / 2 + (i - 2) * bw * 1.2f, visibleOrigin.y + bh * 0.6f);
    chip->addTouchEventListener([this](engine::Ref* r, TouchType t) { chipCallBack(r, t); });
    if (i == 0) {
      if (engine::Sprite* ring = MSprite::create(kFolder + "chip_round.txt")) {
        ring->setTag(kRingTag);
        ring->setAnchorPoint(Vec2(0.5f, 0.5f));
        ring->setPosition(chip->getPosition());
        ring->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 30)));
        // Added before its chip, the ring is drawn beneath it. It turns 30 degrees each half
        // second, one full turn in 6 s.
        chipBar->addChild(ring);
      }
    }
    chipBar->addChild(chip);
  }
  std::snprintf(path, sizeof(path), "%schip_%d.txt", kFolder.c_str(), 5);
  if (MButton* all = MButton::create(path, kAllInTag, false)) {
    const float bw = all->getWidth();
    const float bh = all->getHeight();
    all->setTitleText(kAllInTitle);
    all->setTitleFontSize(bh * 0.28f);
    all->setTitlePosition(bh * 0.5f);
    all->setTitleColor(Color3B::BLACK);
    all->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Uses the place that index 4 would have in the row of chips.
    all->setPosition(visibleOrigin.x + W / 2 + 2 * bw * 1.2f, visibleOrigin.y + bh * 0.6f);
    all->addTouchEventListener([this](engine::Ref* r, TouchType t) { tattayCallBack(r, t); });
    chipBar->addChild(all);
  }
  // Puts the ring and currentChipValue on the first chip, found by the name it was given above.
  if (!betSteps.empty()) showChipClicked(chipModel->chipTitle(betSteps[0]));
}

// --- match display ---

std::vector<UIXocDiaGate*> XocXocScene::findGateByResult(int v) {
  std::vector<UIXocDiaGate*> out;
  for (int id : xocdia::winningGates(v)) {
    // A winning gate that this table does not have is left out, so the list can be shorter than
    // the list of winners.
    if (UIXocDiaGate* g = findGateById(id)) out.push_back(g);
  }
  return out;
}

// Marks the winning gates and empties the losing ones that hold bets. With a host the losing gate
// is reset towards his position, without one it is just cleared; a losing gate without a bet is
// left alone.
void XocXocScene::updateBetGatesAfterMatchEnd(int v) {
  const std::vector<int> winners = xocdia::winningGates(v);
  if (winners.empty()) return;  // no result this match
  for (UIXocDiaGate* g : gates) {
    if (std::find(winners.begin(), winners.end(), g->getSubType()) != winners.end()) {
      g->gateWillWin();
    } else if (g->getGateInfo().getTotalBet() != 0) {
      if (hostId > 0) {
        g->resetGateAfterMatchEnd(getHostPosition());
      } else {
        g->clearGateAfterMatchEnd();
      }
    }
  }
}

void XocXocScene::updateListMatchResult(int v) {
  // Also turns away the -1 that newMatchState sets while no result is known.
  if (v < 0 || v > 4) return;
  // The oldest result makes room for the new one, but the even and odd counts keep counting it.
  if (resultHistory.size() >= kHistorySize) resultHistory.erase(resultHistory.begin());
  (v % 2 ? oddCount : evenCount) += 1;
  resultHistory.push_back(v);
  if (evenCountLabel) evenCountLabel->setString(std::to_string(evenCount));
  if (oddCountLabel) oddCountLabel->setString(std::to_string(oddCount));
  if (!stripBackground) return;
  // Dropping the oldest result shifts the others by one place, so the strip is drawn anew from the
  // history.
  stripBackground->removeAllChildren();
  const float W = stripBackground->getContentSize().width;
  const float H = stripBackground->getContentSize().height;
  for (std::size_t i = 0; i < resultHistory.size(); ++i) {
    const int r = resultHistory[i];
    const bool odd = r % 2 == 1;
    // Fills columns of four from the top down, left to right, each an eighth of the width. Entry 5
    // is in column 1, row 1, centred at 3W/16 and 5H/8.
    const Vec2 at(W / 16 + static_cast<float>(i / 4) * W / 8, (3 - static_cast<float>(i % 4)) * H / 4 + H / 8);
    // The newest entry gets a light, added before the entry so that it lies behind it.
    if (i + 1 == resultHistory.size()) {
      if (engine::Sprite* light = MSprite::create(kFolder + "hightlight_socdia_mini.txt")) {
        light->setAnchorPoint(Vec2(0.5f, 0.5f));
        light->setPosition(at);
        stripBackground->addChild(light);
      }
    }
    engine::Sprite* entry = MSprite::create(kFolder + (odd ? "mini_do.txt" : "mini_trang.txt"));
    if (!entry) continue;
    entry->setTag(kStripEntryTag);
    entry->setAnchorPoint(Vec2(0.5f, 0.5f));
    entry->setPosition(at);
    stripBackground->addChild(entry);
    const engine::Size es = entry->getContentSize();
    // An even entry shows how many coins are not red: 0 gives 4, 2 stays 2, 4 gives 0. An odd
    // entry shows the red ones, 1 or 3.
    const int shown = r == 0 ? 4 : (r == 4 ? 0 : r);
    // One digit on a small coin: never below what a phone still reads.
    const float size = std::max(es.height / 1.75f, MLabel::kReadableSize);
    engine::Label* number = odd ? MLabel::create(std::to_string(shown), size, false)
                                : MLabel::create(std::to_string(shown), size, Color3B::BLACK, false);
    if (!number) continue;
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    number->setPosition(es.width / 2, es.height * 0.425f);
    entry->addChild(number);
  }
}

// Shows or hides the coins on the plate; the strip of past results is not touched.
void XocXocScene::showListResult(bool visible) {
  for (engine::Sprite* c : coins) c->setVisible(visible);
}

// Draws diceValue as that many red coins out of four, choosing at random which ones are red and
// where they lie.
void XocXocScene::displayResult() {
  if (coins.size() < 4 || !plate) return;
  // Without a result of this match there is nothing to show under the bowl.
  if (diceValue < 0 || diceValue > 4) {
    showListResult(false);
    return;
  }
  showListResult(true);
  const int a = engine::randomInt(0, 3);
  // Drawn again until it differs from a, since a result of 2 needs two separate coins.
  int b = engine::randomInt(0, 3);
  while (b == a) b = engine::randomInt(0, 3);
  bool red[4] = {false, false, false, false};
  switch (diceValue) {
    case 1: red[a] = true; break;
    case 2: red[a] = red[b] = true; break;
    // Coin a is the one left out: with a = 2, coins 0, 1 and 3 are red.
    case 3: std::fill(red, red + 4, true); red[a] = false; break;
    case 4: std::fill(red, red + 4, true); break;
    default: break;
  }
  for (int i = 0; i < 4; ++i) {
    MSprite::loadEnryptTexture(coins[i], kFolder + (red[i] ? "sprite_le.txt" : "sprite_chan.txt"));
  }
  const Vec2 c = plate->getPosition();
  const float d = 0.9f * coins[0]->getContentSize().width;
  const float e = d / 4;
  // Each coin keeps to its own quarter, between a quarter of d and d from the centre on both axes.
  // For a coin 40 wide d is 36, so coin 0 lies 9 to 36 to the left and as far below.
  const float xs[4][2] = {{c.x - d, c.x - e}, {c.x + e, c.x + d}, {c.x - d, c.x - e}, {c.x + e, c.x + d}};
  const float ys[4][2] = {{c.y - d, c.y - e}, {c.y - d, c.y - e}, {c.y + e, c.y + d}, {c.y + e, c.y + d}};
  for (int i = 0; i < 4; ++i) {
    coins[i]->setPosition(engine::randomFloat(xs[i][0], xs[i][1]), engine::randomFloat(ys[i][0], ys[i][1]));
  }
}

// Runs the ring and the number down from s seconds. Zero or less returns at once and leaves a
// running countdown as it is.
void XocXocScene::startCountDown(int s, bool bettingWindow) {
  if (s <= 0) return;
  if (countDownRing) {
    countDownRing->upDatePerXocdia(0, 0);
    countDownRing->upDatePerXocdia(100, static_cast<float>(s));
  }
  engine::Label* n = countDownNumber;
  if (!n) return;
  n->setOpacity(255);
  // Ends an earlier countdown, whose ticks would otherwise keep writing to the same label. A shake
  // may be cut off half way, hence the rotation reset.
  n->stopAllActions();
  n->setRotation(0);
  n->setString(std::to_string(s));
  std::vector<engine::FiniteTimeAction*> steps;
  for (int i = 0; i < s; ++i) {
    steps.push_back(engine::DelayTime::create(1.f));
    steps.push_back(engine::CallFunc::create([n, i, s, bettingWindow] {
      // The tick after the first second already shows s - 1, and the last one shows 0 and fades
      // out.
      n->setString(std::to_string(s - i - 1));
      if (i == s - 1) {
        n->runAction(engine::Sequence::create(engine::RotateTo::create(bettingWindow ? 0.15f : 0.25f, 0),
                                              engine::FadeOut::create(0.1f)));
      } else if (!bettingWindow || i >= s - 7) {
        // In the betting window only the late ticks shake: with s = 10 these are i = 3 to 8,
        // showing 6 down to 1. Otherwise each tick before the last one shakes.
        auto shake = [] {
          return engine::Sequence::create(engine::RotateTo::create(0.04f, -20), engine::RotateTo::create(0.08f, 20),
                                          engine::RotateTo::create(0.04f, 0));
        };
        // Each call builds a new action, as one action object cannot take two places in a
        // sequence. The two shakes last 0.32 s together and end before the next tick.
        n->runAction(engine::Sequence::create(shake(), shake()));
      }
    }));
  }
  steps.push_back(engine::CallFunc::create([n] { n->setString("0"); }));
  n->runAction(engine::Sequence::create(steps));
}

void XocXocScene::stopCountDown() {
  if (countDownRing) countDownRing->upDatePerXocdia(0, 0);
  if (countDownNumber) {
    // The ticks must stop before the number is hidden, or a late one could still change the label.
    countDownNumber->stopAllActions();
    countDownNumber->setRotation(0);
    countDownNumber->setOpacity(0);
  }
}
