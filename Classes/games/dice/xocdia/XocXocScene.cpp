/*
 * Builds a table scene from an enter-room reply and answers the player's touches on it. makeScene
 * stores the reply's values in the table, applies the room configuration, then lays the table out
 * and starts it before adding it to the scene. Touch handlers act on release and mostly send
 * requests: a bet changes neither money nor gates here. What a tap on a gate means depends on the
 * shared flags for host, open betting and gate trade.
 */
#include "XocXocScene.h"

#include <algorithm>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "MToast.h"
#include "PopupViewPlayerOutsite.h"
#include "RequestSenders.h"
#include "TableSenders.h"
#include "XocDiaSoiCauPopup.h"
#include "XocXocSceneShared.h"
#include "engine/Scene.h"
#include "enter_room.pb.h"

using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;
using xocdia::scene::text;

XocXocScene::XocXocScene() : XocXocScene(kZone, std::make_unique<xocdia::XocXocChipModel>(), XocDiaTableStyle()) {}

// Lets a derived room supply its own zone, chip model and style; requests made here carry that
// zone, so the handlers serve both rooms.
XocXocScene::XocXocScene(int zoneId, std::unique_ptr<xocdia::ChipModel> model, XocDiaTableStyle tableStyle)
    : zone(zoneId), chipModel(std::move(model)), style(std::move(tableStyle)) {}

XocXocScene::~XocXocScene() = default;

XocXocScene* XocXocScene::create() {
  auto* table = new XocXocScene();
  return engine::autoreleaseIfInitialised(table, table->init());
}

bool XocXocScene::init() {
  if (!PlayScene::init()) return false;
  // Default steps stay in force unless the room configuration brings its own in setBetsRatio.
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

// Takes a table already made, so another room can pass its own subclass. The order matters: fields
// and configuration are set first because initGame reads the player lists, the create flag and the
// re-entry reply.
engine::Scene* XocXocScene::makeScene(XocXocScene* table, int roomIndex, std::vector<BINPlayer> playing,
                                      std::vector<BINPlayer> waiting, bool createRoom, bool passwordRequired,
                                      bool vipRoom, int minBet, const BINEnterRoomResponse* reentry,
                                      const std::string& roomConfig, std::int64_t hostId) {
  engine::Scene* scene = engine::Scene::create();
  // With no table the bare scene is returned; with no scene the result is null.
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
  // Narrows a 64-bit stake without wrapping: -5 becomes 0 and 3,000,000,000 becomes 2,147,483,647.
  return static_cast<int>(std::clamp<std::int64_t>(minBet, 0, INT32_MAX));
}

engine::Scene* XocXocScene::createScene(const TableSceneArgs& a) {
  return createScene(a.roomIndex, a.playing, a.waiting, a.createRoom, a.gameTag, a.displayRoomList,
                     a.passwordRequired, a.vipRoom, clampedMinBet(a.minBet), a.reply, a.betsRatio, a.hostId);
}

// --- room configuration ---

void XocXocScene::setBetsRatio(const std::string& json) {
  const xocdia::RoomConfig config = xocdia::parseRoomConfig(json);
  // Null when the table runs on a different chip model; the table's own steps and ratio are still
  // updated then, but the model is not told.
  auto* zone21 = dynamic_cast<xocdia::XocXocChipModel*>(chipModel.get());
  if (config.betSteps) {
    betSteps = *config.betSteps;
    baseSteps = *config.betSteps;
    if (zone21) zone21->setBaseSteps(baseSteps);
  }
  // Appended, not replaced: a second call keeps the earlier pairs in front of the new ones.
  betRatios.insert(betRatios.end(), config.betRatios.begin(), config.betRatios.end());
  if (config.ownerRatio) {
    ownerRatio = *config.ownerRatio;
    if (zone21) zone21->setOwnerRatio(ownerRatio);
  }
  // A configuration without this setting leaves the flag as it was, which is false after init.
  if (config.enableSubBetGate) subGatesEnabled = *config.enableSubBetGate;
}

std::vector<std::pair<int, std::int64_t>> XocXocScene::parseJSONtoVector(const std::string& json) {
  return xocdia::parseGateAmounts(json);
}


// --- start of the table ---

void XocXocScene::initGame() {
  seatOrder = {0, 2, 3, 4, 5, 6, 7, 8, 1};
  Common* common = Common::getInstance();
  // The creator is recorded as room owner before the players are set up.
  if (createRoom) common->setOwnerUserId(common->getUserId());
  setListPlayerFromParams(playerList, waitingPlayerList);
  showNumberPlayerOutsite();
  // Only a resumed match has a reply here. It is applied after the player lists are set, and the
  // host marker is placed last, once both have run.
  if (enterRoomResponse) handleReEnterRoom(*enterRoomResponse);
  placeHostMarker();
}

// --- touch ---

void XocXocScene::menuCallBack(engine::Ref* button, TouchType type) {
  // Press, move and cancel events are ignored, so one tap sends one request.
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
  // The board is filled before it is shown and takes the history by value, so results arriving
  // later do not alter an open board.
  board->analyticListHistory(resultHistory);
  addChild(board, kTrendZOrder);
  board->appear();
}

// Checks run in a fixed order: closed gate, host, betting closed, then amount. Each one that
// applies ends the tap, so a host never reaches the bet request and a trade never carries a stake.
void XocXocScene::betCallback(engine::Ref* ref, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* gate = dynamic_cast<UIXocDiaGate*>(ref);
  if (!gate) return;
  const int t = gate->getSubType();
  // Small gates refuse taps while the room has them switched off; a gate of subtype -1 refuses
  // them regardless. This comes before the host check, so it also blocks selling.
  if ((gate->getSubGate() && !subGatesEnabled) || t == -1) {
    showToast(text("DONTRECEIVE").c_str(), 2.f);
    return;
  }
  if (iAmHost) {
    // A host's tap outside the selling period is dropped without a toast.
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
    // All-in stakes the whole balance, so it needs no comparison with it: with 300 owned, all-in
    // sends 300, while a chip bet of 500 is refused below.
    amount = ownMoney;
  } else {
    amount = chipModel->betAmount(currentChipValue, minBet);
    if (ownMoney < amount) {
      showToast(text("NOT_ENOUGH_MONEY").c_str(), 2.f);
      return;
    }
  }
  // Catches an all-in on an empty balance, which skipped the check above, and any chip amount that
  // comes out as zero or less.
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
  // The host takes the bets; he places none.
  if (!node || iAmHost) return;
  switch (node->getTag()) {
    // The codes do not follow the tag order: tags 153, 154 and 155 send 1, 0 and 2.
    case kRestakeTag: table::senders().getExtraBetRequest(zone, roomIndex, 1); break;
    case kTheBetTag: table::senders().getExtraBetRequest(zone, roomIndex, 0); break;
    case kExtraBet2Tag: table::senders().getExtraBetRequest(zone, roomIndex, 2); break;
    default: break;
  }
}

void XocXocScene::showToast(const char* message, float seconds) {
  // The base call comes first because the toast is then looked up by its tag to be moved. If the
  // toast, its background or the plate is absent, the toast keeps its place.
  BaseScene::showToast(message, seconds);
  auto* toast = dynamic_cast<MToast*>(getChildByTag(kToastTag));
  engine::Node* background = toast ? toast->getBackground() : nullptr;
  if (!background || !plate) return;
  const float plateTop = plate->getBoundingBox().getMaxY();
  const float height = background->getContentSize().height * background->getScaleY();
  // Half the scaled height plus 1% of the screen height above the plate: a top of 400, a height of
  // 60 and a screen of 720 give 400 + 30 + 7.2 = 437.2.
  background->setPositionY(plateTop + height / 2 + 0.01f * visibleSize.height);
}

void XocXocScene::setVisibleBetButton(bool visible) {
  // Each button is tested by itself, so the call is harmless before the layout has made them.
  if (restakeButton) restakeButton->setVisible(visible);
  if (theBetButton) theBetButton->setVisible(visible);
}
