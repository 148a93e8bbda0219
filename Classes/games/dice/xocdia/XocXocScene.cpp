#include "XocXocScene.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MCircleBar.h"
#include "MLabel.h"
#include "MSprite.h"
#include "PopupViewPlayerOutsite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "XocDiaSoiCauPopup.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "enter_room.pb.h"

using engine::Color3B;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {

const std::string kFolder = xocdia::kFolder;
const std::string kButtons = "533929e24532729ec403143a6cdd1998/";
const std::string kHostMarkerPicture = "50c999c80dda9d1475c8e52348d86e06/chu_ban.txt";

std::string text(const char* key) { return getLanguageStringWithKey(key); }

Vec2 centreOf(const engine::Node* n) { return n ? n->getPosition() : Vec2(0, 0); }

}  // namespace

XocXocScene::XocXocScene() : XocXocScene(kZone, std::make_unique<xocdia::XocXocChipModel>(), XocDiaTableStyle()) {}

XocXocScene::XocXocScene(int zoneId, std::unique_ptr<xocdia::ChipModel> model, XocDiaTableStyle tableStyle)
    : zone(zoneId), chipModel(std::move(model)), style(std::move(tableStyle)) {}

XocXocScene::~XocXocScene() = default;

XocXocScene* XocXocScene::create() {
  auto* table = new XocXocScene();
  return engine::autoreleaseIfInitialised(table, table->init());
}

bool XocXocScene::init() {
  if (!PlayScene::init()) return false;
  betSteps.assign(std::begin(xocdia::XocXocChipModel::kDefaultSteps), std::end(xocdia::XocXocChipModel::kDefaultSteps));
  evenCount = oddCount = 0;
  bettingOpen = iAmHost = othersMayBuy = hostMaySell = rescaled = subGatesEnabled = false;
  allIn = false;
  return true;
}

engine::Scene* XocXocScene::createScene(int roomIndex, std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting,
                                        bool createRoom, int, bool, bool passwordRequired, bool vipRoom, int minBet,
                                        const BINEnterRoomResponse* reentry, std::string roomConfig,
                                        std::int64_t hostId) {
  return makeScene(create(), roomIndex, std::move(playing), std::move(waiting), createRoom, passwordRequired, vipRoom,
                   minBet, reentry, roomConfig, hostId);
}

engine::Scene* XocXocScene::makeScene(XocXocScene* table, int roomIndex, std::vector<BINPlayer> playing,
                                      std::vector<BINPlayer> waiting, bool createRoom, bool passwordRequired,
                                      bool vipRoom, int minBet, const BINEnterRoomResponse* reentry,
                                      const std::string& roomConfig, std::int64_t hostId) {
  engine::Scene* scene = engine::Scene::create();
  if (!scene || !table) return scene;
  PlayScene::setRoomIndex(roomIndex);
  table->setVipRoom(vipRoom);
  table->setPassWordRequired(passwordRequired);
  table->setPlayerList(std::move(playing));
  table->setWaitingPlayerList(std::move(waiting));
  table->setCreateRoom(createRoom);
  table->setMinBet(minBet);
  table->setEnterRoomResponse(reentry);
  table->setBetsRatio(roomConfig);
  table->setHostId(hostId);
  table->layoutInit();
  table->initGame();
  scene->addChild(table, 0, kTag);
  return scene;
}

int XocXocScene::clampedMinBet(std::int64_t minBet) {
  return static_cast<int>(std::clamp<std::int64_t>(minBet, 0, INT32_MAX));
}

engine::Scene* XocXocScene::createScene(const TableSceneArgs& a) {
  return createScene(a.roomIndex, a.playing, a.waiting, a.createRoom, a.gameTag, a.displayRoomList,
                     a.passwordRequired, a.vipRoom, clampedMinBet(a.minBet), a.reply, a.betsRatio, a.hostId);
}

// --- room configuration ---

void XocXocScene::setBetsRatio(const std::string& json) {
  const xocdia::RoomConfig config = xocdia::parseRoomConfig(json);
  auto* zone21 = dynamic_cast<xocdia::XocXocChipModel*>(chipModel.get());
  if (config.betSteps) {
    betSteps = *config.betSteps;
    baseSteps = *config.betSteps;
    if (zone21) zone21->setBaseSteps(baseSteps);
  }
  betRatios.insert(betRatios.end(), config.betRatios.begin(), config.betRatios.end());
  if (config.ownerRatio) {
    ownerRatio = *config.ownerRatio;
    if (zone21) zone21->setOwnerRatio(ownerRatio);
  }
  if (config.enableSubBetGate) subGatesEnabled = *config.enableSubBetGate;
}

std::vector<std::pair<int, std::int64_t>> XocXocScene::parseJSONtoVector(const std::string& json) {
  return xocdia::parseGateAmounts(json);
}

// --- layout ---

void XocXocScene::layoutInit() {
  initMenu();
  Common* common = Common::getInstance();
  ownMoney = vipRoom ? common->getCash() : common->getGold();
  if (!rescaled) resetRatioChip(ownMoney);
  currentChipValue = betSteps.empty() ? 0 : betSteps[0];
  bettingOpen = false;
  scale = 1.f;
  if (tablePicture) tablePicture->setVisible(false);
  const float W = visibleSize.width;
  const float H = visibleSize.height;

  board = MSprite::create(kFolder + "gate_zone.txt");
  if (!board) return;
  board->setAnchorPoint(Vec2(0.5f, 0.5f));
  board->setPosition(MVec2(W / 2, H * 0.525f));
  addChild(board);

  plate = MSprite::create(kFolder + "bk_dia.txt");
  bowl = MSprite::create(kFolder + "bk_bat.txt");
  if (!plate || !bowl) return;
  for (engine::Sprite* s : {plate, bowl}) {
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setPosition(board->getPositionX(), board->getPositionY() + board->getContentSize().height * 0.4925f);
  }
  bowlRestPosition = bowl->getPosition();

  newDesign();

  for (int i = 0; i < 4; ++i) {
    engine::Sprite* coin = MSprite::create(kFolder + "sprite_le.txt");
    if (!coin) continue;
    const float half = coin->getContentSize().height / 2;
    coin->setAnchorPoint(Vec2(0.5f, 0.5f));
    coin->setPosition(plate->getPositionX() + (i % 2 ? half : -half), plate->getPositionY() + (i < 2 ? -half : half));
    coins.push_back(coin);
  }

  if (chatButton) chatButton->setPosition(MVec2(10, 10));
  restakeButton = MButton::create(style.restakeImage, text("RESTAKE"), kRestakeTag);
  theBetButton = MButton::create(style.theBetImage, text("TXT_C_THEBET"), kTheBetTag);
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
      b->addTouchEventListener([this](engine::Ref* r, TouchType t) { extraBetCallback(r, t); });
    }
  }

  buildChipBar();

  outsideButton = MButton::create(kFolder + "icon_nguoichoingoai.txt", kOutsideTag, false);
  if (outsideButton && restakeButton) {
    outsideButton->setPosition(restakeButton->getPositionX() - 10 - outsideButton->getWidth(),
                               restakeButton->getPositionY());
    outsideButton->addTouchEventListener([this](engine::Ref* r, TouchType t) { menuCallBack(r, t); });
    addChild(outsideButton);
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
    countDownNumber->setOpacity(0);
    bowl->addChild(countDownNumber);
  }

  if (restakeButton) addChild(restakeButton);
  if (theBetButton) addChild(theBetButton);
  addChild(plate);
  for (engine::Sprite* coin : coins) {
    addChild(coin);
    coin->setVisible(false);
  }
  if (chipBar) addChild(chipBar);
  addChild(bowl, 1);
}

void XocXocScene::newDesign() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const Vec2 c = board->getPosition();
  const engine::Size B(board->getContentSize().width * scale, board->getContentSize().height * scale);
  for (const xocdia::GateRow& row : xocdia::gateTable()) {
    UIXocDiaGate* gate = UIXocDiaGate::create(xocdia::CommonBetGateInfo(0, 0, row.typeId), row.frame, 0);
    if (!gate) continue;
    gate->setRatio(xocdia::firstRatioOf(betRatios, row.typeId));
    gate->setTag(row.tag);
    gate->addTouchEventListener([this](engine::Ref* r, TouchType t) { betCallback(r, t); });
    gates.push_back(gate);
    gate->setScale(scale);
    const engine::Size G(gate->getWidth() * scale, gate->getHeight() * scale);
    Vec2 p = c;
    switch (row.typeId) {
      case xocdia::kEvenGate: p = c + Vec2(-G.width / 2, 0); break;
      case xocdia::kOddGate: p = c + Vec2(G.width / 2, 0); break;
      case 4: p = c + Vec2(-B.width / 2 + G.width / 2, B.height / 2 - G.height / 2); break;
      case 0: p = c + Vec2(-B.width / 2 + G.width / 2, -B.height / 2 + G.height / 2); break;
      case 1: p = c + Vec2(B.width / 2 - G.width / 2, -B.height / 2 + G.height / 2); break;
      case 3: p = c + Vec2(B.width / 2 - G.width / 2, B.height / 2 - G.height / 2); break;
      default: break;
    }
    gate->setPosition(p);
    addChild(gate);
    if (engine::Sprite* badge = gate->getSubTypeBadge()) {
      badge->setPosition(p.x, p.y + gate->getHeight() * scale / 2 - badge->getContentSize().height * 0.25f);
      addChild(badge);
    }
  }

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
        engine::Label** keep;
      };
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

  registerHostButton = MButton::create(kFolder + "bg_xinlamnhacai.txt", text("TXT_XOCDIA_XINCAI"), kRegisterHostTag);
  cancelHostButton = MButton::create(kFolder + "bg_xinlamnhacai.txt", text("TXT_XOCDIA_HUYCAI"), kCancelHostTag);
  for (MButton* b : {registerHostButton, cancelHostButton}) {
    if (!b) continue;
    b->setTitleColor(Color3B(35, 0, 0));
    b->setTitleFontSize(b->getHeight() / 2.5f);
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    b->setPosition(board->getPositionX(),
                   board->getPositionY() - board->getContentSize().height / 2 - b->getHeight() * 0.9f);
    b->addTouchEventListener([this](engine::Ref* r, TouchType t) { menuCallBack(r, t); });
    b->setVisible(false);
    addChild(b);
  }
  // The register button stands ready where the host buttons are live.
  if (style.liveHostButtons && registerHostButton) registerHostButton->setVisible(true);
}

void XocXocScene::buildChipBar() {
  chipBar = engine::Node::create();
  if (!chipBar) return;
  chipBar->setPosition(0, 0);
  const float W = visibleSize.width;
  char path[96];
  for (int i = 0; i < xocdia::kChipCount; ++i) {
    std::snprintf(path, sizeof(path), "%schip_%d.txt", kFolder.c_str(), i + 1);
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
    chip->setPosition(visibleOrigin.x + W / 2 + (i - 2) * bw * 1.2f, visibleOrigin.y + bh * 0.6f);
    chip->addTouchEventListener([this](engine::Ref* r, TouchType t) { chipCallBack(r, t); });
    if (i == 0) {
      if (engine::Sprite* ring = MSprite::create(kFolder + "chip_round.txt")) {
        ring->setTag(kRingTag);
        ring->setAnchorPoint(Vec2(0.5f, 0.5f));
        ring->setPosition(chip->getPosition());
        ring->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 30)));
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
    all->setPosition(visibleOrigin.x + W / 2 + 2 * bw * 1.2f, visibleOrigin.y + bh * 0.6f);
    all->addTouchEventListener([this](engine::Ref* r, TouchType t) { tattayCallBack(r, t); });
    chipBar->addChild(all);
  }
  if (!betSteps.empty()) showChipClicked(chipModel->chipTitle(betSteps[0]));
}

// --- start of the table ---

void XocXocScene::initGame() {
  seatOrder = {0, 2, 3, 4, 5, 6, 7, 8, 1};
  Common* common = Common::getInstance();
  if (createRoom) common->setOwnerUserId(common->getUserId());
  setListPlayerFromParams(playerList, waitingPlayerList);
  showNumberPlayerOutsite();
  if (enterRoomResponse) handleReEnterRoom(*enterRoomResponse);
  placeHostMarker();
}

// --- players and seats ---

bool XocXocScene::isMe(std::int64_t userId) const { return userId == Common::getInstance()->getUserId(); }

void XocXocScene::setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting) {
  players.clear();
  for (const BINPlayer& p : playing) players.push_back(convertFromBINPlayer(p));
  for (const BINPlayer& p : waiting) {
    XocDiaPlayer w = convertFromBINPlayer(p);
    w.setPlayer(false);
    players.push_back(std::move(w));
  }
  sortListPlayer();
  displayInfoPlayer();
}

void XocXocScene::sortListPlayer() {
  if (players.size() < 2) return;
  const std::int64_t me = Common::getInstance()->getUserId();
  for (std::size_t i = 1; i < players.size(); ++i) {
    if (players[i].getUserId() == me) {
      std::swap(players[0], players[i]);
      break;
    }
  }
  for (std::size_t i = 1; i < players.size(); ++i) {
    for (std::size_t j = i + 1; j < players.size(); ++j) {
      if (roomMoneyOf(players[j]) > roomMoneyOf(players[i])) std::swap(players[i], players[j]);
    }
  }
}

void XocXocScene::displayInfoPlayer() {
  int i = 0;
  for (XocDiaPlayer& p : players) {
    if (i >= kSeatCount) break;
    if (p.getTableIndex() < 0) continue;
    setPositionPlayer(p, i);
    ++i;
  }
  placeHostMarker();
}

void XocXocScene::setPositionPlayer(XocDiaPlayer& player, int i) {
  if (i < 0 || i >= static_cast<int>(seatOrder.size())) return;
  XocDiaAvatar* avatar = XocDiaAvatar::create();
  if (!avatar) return;
  avatar->setIsCash(vipRoom);
  const int seat = seatOrder[i];
  const std::string money = std::to_string(roomMoneyOf(player));
  if (!isMe(player.getUserId())) avatar->setScale(0.8f);
  avatar->loadAvatar(player.getAvatarId(), seat, player.getID(), player.getName(), money, roomIndex, minBet,
                     player.isPlayer());
  avatar->setAnchorPoint(Vec2(0.5f, 0.5f));
  avatar->setPosition(getPositionAvatar(seat));
  player.setPostion(seat);
  avatars.push_back(avatar);
  if (!avatar->getParent()) addChild(avatar);
  showBtnInvite(seat, false);
}

void XocXocScene::resetDisplayAvatar() {
  for (Avatar* a : avatars) {
    showBtnInvite(a->getPositionIndex(), true);
    if (a->getParent()) a->removeFromParentAndCleanup(true);
  }
  avatars.clear();
}

Avatar* XocXocScene::findAvatarOfPlayer(std::int64_t userId) {
  for (Avatar* a : avatars) {
    if (a && a->getUserId() == userId) return a;
  }
  return nullptr;
}

XocDiaPlayer* XocXocScene::findPlayer(std::int64_t userId) {
  for (XocDiaPlayer& p : players) {
    if (p.isPlayer() && p.getUserId() == userId) return &p;
  }
  return nullptr;
}

XocDiaPlayer* XocXocScene::findWaiting(std::int64_t userId) {
  for (XocDiaPlayer& p : players) {
    if (!p.isPlayer() && p.getUserId() == userId) return &p;
  }
  return nullptr;
}

bool XocXocScene::isUserPlaying() { return findPlayer(Common::getInstance()->getUserId()) != nullptr; }

int XocXocScene::getCurrentSizePlayers() const {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [](const XocDiaPlayer& p) { return p.isPlayer(); }));
}

void XocXocScene::deleteWaitingPlayer(const std::string& id) {
  for (auto it = players.rbegin(); it != players.rend(); ++it) {
    if (it->getID() == id) {
      players.erase(std::next(it).base());
      return;
    }
  }
}

std::vector<XocDiaPlayer> XocXocScene::getLstPlayerOutSite() {
  std::vector<XocDiaPlayer> out;
  for (const XocDiaPlayer& p : players) {
    if (p.getTableIndex() >= 0 && !findAvatarOfPlayer(p.getUserId())) out.push_back(p);
  }
  return out;
}

void XocXocScene::showNumberPlayerOutsite() {
  const std::size_t count = getLstPlayerOutSite().size();
  if (outsideCountLabel && count > 0) {
    outsideCountLabel->setString(std::to_string(count));
    if (outsideBadge) {
      const engine::Size b = outsideBadge->getContentSize();
      outsideCountLabel->setPosition(b.width / 2, b.height * 0.4f);
    }
  }
  if (outsideBadge) outsideBadge->setVisible(count > 0);
}

// --- host ---

engine::Sprite* XocXocScene::addHostSprite() {
  if (auto* marker = dynamic_cast<engine::Sprite*>(getChildByTag(kHostMarkerTag))) return marker;
  engine::Sprite* marker = MSprite::create(kHostMarkerPicture);
  if (!marker) return nullptr;
  addChild(marker, kHostMarkerZOrder, kHostMarkerTag);
  return marker;
}

engine::Vec2 XocXocScene::getHostPosition() {
  if (hostId > 0) {
    if (Avatar* a = findAvatarOfPlayer(hostId)) {
      return a->getPosition() + Vec2(0.24f * a->getWidth(), -0.4f * a->getHeight());
    }
    if (outsideBadge) {
      return Vec2(outsideBadge->getPositionX() - outsideBadge->getContentSize().width, outsideBadge->getPositionY());
    }
    return Vec2(0, 0);
  }
  if (style.liveHostButtons && registerHostButton) {
    return registerHostButton->getPosition() +
           Vec2(0.25f * registerHostButton->getWidth(), 0.2f * registerHostButton->getHeight());
  }
  return centreOf(registerHostButton);
}

void XocXocScene::setHostButtons(bool registerShown, bool cancelShown) {
  if (registerHostButton) registerHostButton->setVisible(registerShown);
  if (cancelHostButton) cancelHostButton->setVisible(cancelShown);
}

void XocXocScene::placeHostMarker() {
  if (engine::Sprite* marker = addHostSprite()) marker->setPosition(getHostPosition());
}

// --- money ---

void XocXocScene::updateMoneyLabel(std::int64_t userId, std::int64_t change, std::int64_t money, bool show) {
  updateMoneyLabel(userId, vipRoom, change, money, show);
}

void XocXocScene::updateMoneyLabel(std::int64_t userId, bool isCash, std::int64_t change, std::int64_t money,
                                   bool show) {
  if (isMe(userId)) {
    Common* common = Common::getInstance();
    if (isCash) {
      common->setCash(money);
    } else {
      common->setGold(money);
    }
  }
  // The seat and the table's own money show the room's currency only.
  if (isCash != vipRoom) return;
  if (isMe(userId)) ownMoney = money;
  Avatar* avatar = findAvatarOfPlayer(userId);
  if (!avatar) return;
  avatar->setMoney(money);
  if (change != 0 && show) {
    if (engine::Label* label = MLabel::createUpdateMoneyXocdia(change)) {
      label->setPosition(avatar->getPositionX(),
                         avatar->getPositionY() + avatar->getHeight() * avatar->getScale() / 2);
      addChild(label, kMoneyLabelZOrder);
    }
  }
}

void XocXocScene::onEventMoneyMiniGame(bool isCash, long long money) {
  const std::int64_t me = Common::getInstance()->getUserId();
  XocDiaPlayer* own = findPlayer(me);
  if (!own) return;
  own->setMoney(isCash, money);
  if (isCash != vipRoom) return;
  ownMoney = money;
  if (Avatar* a = findAvatarOfPlayer(me)) a->setMoney(money);
}

void XocXocScene::updateBetLabel(engine::Label* a, engine::Label* b, const std::string& textA,
                                 const std::string& textB) {
  if (a) {
    a->setVisible(true);
    a->setString(textA);
  }
  if (!b) return;
  if (textB == " ") {
    b->setVisible(false);
  } else {
    b->setVisible(true);
    b->setString(textB);
  }
}

// --- chips ---

void XocXocScene::resetRatioChip(std::int64_t money) {
  if (!chipModel->rescales()) return;
  betSteps = chipModel->stepsFor(money, minBet);
  if (betSteps.empty()) return;
  selectedChip = std::clamp(selectedChip, 0, static_cast<int>(betSteps.size()) - 1);
  currentChipValue = betSteps[selectedChip];
  if (!rescaled || !chipBar) return;
  for (int i = 0; i < static_cast<int>(betSteps.size()); ++i) {
    if (auto* chip = dynamic_cast<MButton*>(chipBar->getChildByTag(i))) chip->setTitleText(chipModel->chipTitle(betSteps[i]));
  }
}

void XocXocScene::chipCallBack(engine::Ref* chip, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* button = dynamic_cast<MButton*>(chip);
  if (!button) return;
  if (chipModel->rescales()) selectedChip = button->getTag();
  showChipClicked(button->getName());
  allIn = false;
}

void XocXocScene::tattayCallBack(engine::Ref* button, TouchType type) {
  if (type != TouchType::ENDED) return;
  allIn = true;
  auto* node = dynamic_cast<engine::Node*>(button);
  engine::Node* ring = chipBar ? chipBar->getChildByTag(kRingTag) : nullptr;
  if (node && ring) ring->setPosition(node->getPosition());
  showToast(kAllInToast, 2.f);
}

void XocXocScene::showChipClicked(const std::string& name) {
  if (!chipBar) return;
  for (int i = 0; i < xocdia::kChipCount; ++i) {
    engine::Node* chip = chipBar->getChildByTag(i);
    if (!chip || chip->getName() != name) continue;
    if (engine::Node* ring = chipBar->getChildByTag(kRingTag)) ring->setPosition(chip->getPosition());
    if (i < static_cast<int>(betSteps.size())) currentChipValue = betSteps[i];
    return;
  }
}

void XocXocScene::selectChip(int index) {
  allIn = false;
  selectedChip = index;
  currentChipValue = index >= 0 && index < static_cast<int>(betSteps.size()) ? betSteps[index] : 0;
  engine::Node* chip = chipBar ? chipBar->getChildByTag(index) : nullptr;
  engine::Node* ring = chipBar ? chipBar->getChildByTag(kRingTag) : nullptr;
  if (chip && ring) ring->setPosition(chip->getPosition());
}

void XocXocScene::showTattayClicked() {
  if (!chipBar) return;
  for (int i = 0; i < xocdia::kChipCount; ++i) chipBar->getChildByTag(i);
}

int XocXocScene::getChipType(std::int64_t amount) const { return chipModel->chipType(amount, betSteps, minBet); }

std::pair<std::int64_t, std::int64_t> XocXocScene::getCountOfChip(std::int64_t amount, int unit) const {
  return chipModel->countOfChip(amount, unit, minBet);
}

UIXocDiaGate* XocXocScene::findGateById(int id) {
  for (UIXocDiaGate* g : gates) {
    if (g->getSubType() == id) return g;
  }
  return nullptr;
}

engine::Vec2 XocXocScene::outsidePoint() const { return centreOf(outsideBadge); }

void XocXocScene::addChipWhenBet(int gateId, const std::string& chipFrame, std::int64_t userId) {
  UIXocDiaGate* gate = findGateById(gateId);
  if (!gate) return;
  MSprite* chip = MSprite::createwithFrameName(chipFrame);
  if (!chip) return;
  const engine::Size cs = chip->getContentSize();
  Vec2 start = outsidePoint();
  if (Avatar* a = findAvatarOfPlayer(userId)) start = Vec2(a->getPositionX() - cs.width / 2, a->getPositionY());
  start = Vec2(static_cast<float>(static_cast<int>(start.x)), static_cast<float>(static_cast<int>(start.y)));
  chip->setAnchorPoint(Vec2(0.5f, 0.5f));
  chip->setPosition(start);
  addChild(chip);
  const xocdia::GateRow* row = xocdia::gateRow(gateId);
  const float f = row ? row->spread : 1.5f;
  const float dx = engine::randomFloat(-0.6f * f * cs.width, 0.6f * f * cs.width);
  const float dy = engine::randomFloat((gate->getSubGate() ? -1.5f : -2.5f) * cs.height, 0.5f * cs.height);
  const Vec2 target = gate->getPosition() + Vec2(dx, dy);
  gate->addChips(chip);
  chip->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.2f, Vec2((start.x + target.x) / 2, (start.y + target.y) / 2)),
      engine::MoveTo::create(0.1f, target)));
}

void XocXocScene::drawChipsOnGate(int gateId, std::int64_t amount, std::int64_t userId) {
  char frame[32];
  for (int unit : xocdia::drawAmountAsChips(*chipModel, amount, minBet)) {
    std::snprintf(frame, sizeof(frame), "chip%d.png", unit);
    addChipWhenBet(gateId, frame, userId);
  }
}

void XocXocScene::refundsChip(Vec2 to, Vec2 from, std::int64_t amount) {
  for (int unit : xocdia::payoutGroups(*chipModel, amount, minBet)) addChipWinMoney(to, from, unit, 0);
}

void XocXocScene::addChipWinMoney(Vec2 to, Vec2 from, int, int) {
  if (!xocdia::payoutFlies(from.x, from.y, to.x, to.y)) return;
  moveChip(from, to);
}

std::int64_t XocXocScene::getUserMinBet(std::int64_t min) const {
  static const std::int64_t kLadder[] = {5000000, 2000000, 1000000, 500000, 200000, 100000,
                                         50000,   20000,   10000,   5000,   2000,   1000};
  const std::int64_t m = ownMoney / 100;
  std::int64_t value = 500;
  for (std::int64_t step : kLadder) {
    if (m > step - 1) {
      value = step;
      break;
    }
  }
  return std::max(value, min);
}

std::string XocXocScene::getGateName(std::int64_t id) const {
  const std::string key = xocdia::gateNameKey(id);
  return key == " " ? key : getLanguageStringWithKey(key.c_str());
}

// --- match display ---

std::vector<UIXocDiaGate*> XocXocScene::findGateByResult(int v) {
  std::vector<UIXocDiaGate*> out;
  for (int id : xocdia::winningGates(v)) {
    if (UIXocDiaGate* g = findGateById(id)) out.push_back(g);
  }
  return out;
}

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
  if (v < 0 || v > 4) return;
  if (resultHistory.size() >= kHistorySize) resultHistory.erase(resultHistory.begin());
  (v % 2 ? oddCount : evenCount) += 1;
  resultHistory.push_back(v);
  if (evenCountLabel) evenCountLabel->setString(std::to_string(evenCount));
  if (oddCountLabel) oddCountLabel->setString(std::to_string(oddCount));
  if (!stripBackground) return;
  stripBackground->removeAllChildren();
  const float W = stripBackground->getContentSize().width;
  const float H = stripBackground->getContentSize().height;
  for (std::size_t i = 0; i < resultHistory.size(); ++i) {
    const int r = resultHistory[i];
    const bool odd = r % 2 == 1;
    const Vec2 at(W / 16 + static_cast<float>(i / 4) * W / 8, (3 - static_cast<float>(i % 4)) * H / 4 + H / 8);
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
    const int shown = r == 0 ? 4 : (r == 4 ? 0 : r);
    engine::Label* number = odd ? MLabel::create(std::to_string(shown), es.height / 1.75f, false)
                                : MLabel::create(std::to_string(shown), es.height / 1.75f, Color3B::BLACK, false);
    if (!number) continue;
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    number->setPosition(es.width / 2, es.height * 0.425f);
    entry->addChild(number);
  }
}

void XocXocScene::showListResult(bool visible) {
  for (engine::Sprite* c : coins) c->setVisible(visible);
}

void XocXocScene::displayResult() {
  if (coins.size() < 4 || !plate) return;
  // Without a result of this match there is nothing to show under the bowl.
  if (diceValue < 0 || diceValue > 4) {
    showListResult(false);
    return;
  }
  showListResult(true);
  const int a = engine::randomInt(0, 3);
  int b = engine::randomInt(0, 3);
  while (b == a) b = engine::randomInt(0, 3);
  bool red[4] = {false, false, false, false};
  switch (diceValue) {
    case 1: red[a] = true; break;
    case 2: red[a] = red[b] = true; break;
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
  const float xs[4][2] = {{c.x - d, c.x - e}, {c.x + e, c.x + d}, {c.x - d, c.x - e}, {c.x + e, c.x + d}};
  const float ys[4][2] = {{c.y - d, c.y - e}, {c.y - d, c.y - e}, {c.y + e, c.y + d}, {c.y + e, c.y + d}};
  for (int i = 0; i < 4; ++i) {
    coins[i]->setPosition(engine::randomFloat(xs[i][0], xs[i][1]), engine::randomFloat(ys[i][0], ys[i][1]));
  }
}

void XocXocScene::startCountDown(int s, bool bettingWindow) {
  if (s <= 0) return;
  if (countDownRing) {
    countDownRing->upDatePerXocdia(0, 0);
    countDownRing->upDatePerXocdia(100, static_cast<float>(s));
  }
  engine::Label* n = countDownNumber;
  if (!n) return;
  n->setOpacity(255);
  n->stopAllActions();
  n->setRotation(0);
  n->setString(std::to_string(s));
  std::vector<engine::FiniteTimeAction*> steps;
  for (int i = 0; i < s; ++i) {
    steps.push_back(engine::DelayTime::create(1.f));
    steps.push_back(engine::CallFunc::create([n, i, s, bettingWindow] {
      n->setString(std::to_string(s - i - 1));
      if (i == s - 1) {
        n->runAction(engine::Sequence::create(engine::RotateTo::create(bettingWindow ? 0.15f : 0.25f, 0),
                                              engine::FadeOut::create(0.1f)));
      } else if (!bettingWindow || i >= s - 7) {
        auto shake = [] {
          return engine::Sequence::create(engine::RotateTo::create(0.04f, -20), engine::RotateTo::create(0.08f, 20),
                                          engine::RotateTo::create(0.04f, 0));
        };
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
    countDownNumber->stopAllActions();
    countDownNumber->setRotation(0);
    countDownNumber->setOpacity(0);
  }
}

// --- touch ---

void XocXocScene::menuCallBack(engine::Ref* button, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (!node) return;
  switch (node->getTag()) {
    case kRegisterHostTag:
      table::senders().getHostRegistration(zone, roomIndex, false);
      break;
    case kCancelHostTag:
      table::senders().getHostRegistration(zone, roomIndex, true);
      break;
    case kOutsideTag: {
      PopupViewPlayerOutsite* popup = PopupViewPlayerOutsite::createPopup(text("TXT_LIST"), POPUP_TYPE_SMALL, 0);
      if (!popup) return;
      popup->setHostId(hostId);
      popup->setVipRoom(vipRoom);
      popup->setLstUserOutsite(getLstPlayerOutSite());
      showPopup(popup);
      break;
    }
    case kTrendTag:
      openTrendBoard();
      break;
    case kReadyTag:
      table::senders().getReadyToPlayMessageFromServer(zone, roomIndex, -1);
      break;
    default:
      break;
  }
}

void XocXocScene::openTrendBoard() {
  XocDiaSoiCauPopup* board = XocDiaSoiCauPopup::create();
  if (!board) return;
  board->analyticListHistory(resultHistory);
  addChild(board, kTrendZOrder);
  board->appear();
}

void XocXocScene::betCallback(engine::Ref* ref, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* gate = dynamic_cast<UIXocDiaGate*>(ref);
  if (!gate) return;
  const int t = gate->getSubType();
  if ((gate->getSubGate() && !subGatesEnabled) || t == -1) {
    showToast(text("DONTRECEIVE").c_str(), 2.f);
    return;
  }
  if (iAmHost) {
    if (hostMaySell) getSellBuyGate(3, t);
    return;
  }
  if (!bettingOpen) {
    if (othersMayBuy) {
      getSellBuyGate(5, t);
    } else {
      showToast(text("DENIED_BET").c_str(), 2.f);
    }
    return;
  }
  std::int64_t amount = 0;
  if (allIn) {
    amount = ownMoney;
  } else {
    amount = chipModel->betAmount(currentChipValue, minBet);
    if (ownMoney < amount) {
      showToast(text("NOT_ENOUGH_MONEY").c_str(), 2.f);
      return;
    }
  }
  if (amount <= 0) {
    showToast(text("NOT_ENOUGH_MONEY").c_str(), 2.f);
    return;
  }
  table::senders().getBetXocDia(zone, roomIndex, amount, t);
}

void XocXocScene::getSellBuyGate(int action, int gateId) {
  velkro::ArgumentListBuilder args;
  args.addInt("action", action).addInt("gateValue", gateId);
  table::senders().getTurnMessageFromServer(zone, roomIndex, args.release());
}

void XocXocScene::extraBetCallback(engine::Ref* button, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(button);
  if (!node) return;
  switch (node->getTag()) {
    case kRestakeTag: table::senders().getExtraBetRequest(zone, roomIndex, 1); break;
    case kTheBetTag: table::senders().getExtraBetRequest(zone, roomIndex, 0); break;
    case kExtraBet2Tag: table::senders().getExtraBetRequest(zone, roomIndex, 2); break;
    default: break;
  }
}

void XocXocScene::setVisibleBetButton(bool visible) {
  if (restakeButton) restakeButton->setVisible(visible);
  if (theBetButton) theBetButton->setVisible(visible);
}
