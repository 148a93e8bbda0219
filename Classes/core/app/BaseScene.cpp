/*
 * Handles what the game's scenes share: server messages, the session, mini-game overlays, toasts,
 * popups and screenshots. update polls the reply queue each frame, and the handlers put what they
 * take into Common or show it. connect asks for the initialize reply, whose handler leads on to
 * goGame or to the update prompt. Screens built above this layer are reached through appRegistry,
 * where an entry may be empty. filterMessage clears unwanted replies from the head of the queue,
 * using the list from registerFilterMsg.
 */
#include "BaseScene.h"

#include <google/protobuf/message.h>

#include <cstdio>
#include <memory>

#include "AppRegistry.h"
#include "ConnectionWatch.h"
#include "IntroScene.h"
#include "MChat.h"
#include "MNotify.h"
#include "MToast.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "NodeConfirm.h"
#include "OnEvenListener.h"
#include "PlatformServices.h"
#include "PopupMessageBox.h"
#include "Reconnection.h"
#include "ReplyPoll.h"
#include "RequestBook.h"
#include "Settings.h"
#include "UIKit.h"
#include "UIPopup.h"
#include "bridge/BridgeSettings.h"
#include "enter_room.pb.h"
#include "engine/Actions.h"
#include "engine/Capture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "iap.pb.h"
#include "initialize.pb.h"
#include "level.pb.h"
#include "notification.pb.h"
#include "payment.pb.h"
#include "ping.pb.h"
#include "session_expired.pb.h"
#include "verify.pb.h"

namespace {

constexpr const char* kEmoticonFormat = "9aeed3fec956683e45cc7dbe93b18662/a9f9d8e350078ddabbc6420dc08b5d57/%02d.txt";

// The update prompt's listener: OK opens the download address. It keeps
// its own copy of the address, never the reply.
class InitializeOnEventListener : public OnEvenListener<int> {
 public:
  explicit InitializeOnEventListener(std::string url) : downloadUrl(std::move(url)) {}
  void onEvent(int code, int) override {
    if (code == eventCodes[0]) {
      PlatformServices::openUrl(downloadUrl);
    } else if (code == eventCodes[3]) {
      BaseScene::goGame();
    }
  }

 private:
  std::string downloadUrl;
};

}  // namespace

BaseScene::BaseScene() = default;
BaseScene::~BaseScene() = default;

bool BaseScene::init() {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  // showToast centres its text by these copies, while showMessageChat asks the director anew.
  visibleSize = director->getVisibleSize();
  visibleWidth = visibleSize.width;
  visibleHeight = visibleSize.height;
  visibleOrigin = director->getVisibleOrigin();
  originX = visibleOrigin.x;
  originY = visibleOrigin.y;
  setTag(kTag);
  // Whatever scene comes first, the connection's state is watched from
  // above it.
  ConnectionWatch::watch();
  return true;
}

void BaseScene::onEnter() { engine::Layer::onEnter(); }
void BaseScene::onExit() { engine::Layer::onExit(); }

engine::Node* BaseScene::runningMainLayer() { return kit::mainLayer(); }

// --- per-frame polls ---

void BaseScene::update(float) {
  // Replies of the screens' own requests go to their owners first, so one
  // whose owner is gone does not hold the head of the queue.
  replies::book::pump();
  initialMessageResponseHandler();
  pingResponseHandler();
  sessionExpiredHandler();
  getEmergencyNotificationResponse();
  levelResponseHandler();
  medalResonseHandler();
  getIapCompleteResponse();
  // Also while the personal information popup is open: nothing else takes
  // the verification result, which would be lost.
  getUserVerifyResponse();
  getPaymentStatusResponse();
}

// Applies the server's settings to Common, then decides how the user goes on: straight to the
// login scene, to a forced update prompt, or to the login scene with an update message kept for
// later.
void BaseScene::initialMessageResponseHandler() {
  auto reply = takeReply<BINInitializeResponse>(message_type::kInitialize);
  if (!reply) return;
  // Recorded before the check, so a refusal is noted as well.
  NetworkManager::setInitialize(reply->responsecode());
  if (!reply->responsecode()) {
    // The user stays on the intro; closing this box is the way out.
    kit::showMessageBox(reply->message(), kit::EmptyText::kShowBox);
    return;
  }
  Common* common = Common::getInstance();
  common->setCashMoneyName(reply->cashcurrency());
  common->setGoldMoneyName(reply->goldcurrency());
  common->setEnablePurchaseCash(reply->enablepurchasecash());
  common->setEnablePurchaseCard(reply->enablepurchasecard());
  common->setEnablePurchaseSms(reply->enablepurchasesms());
  common->setEnablePurchaseIap(reply->enablepurchaseiap());
  common->setEnableTopup(reply->enabletopup());
  common->setServerAppVersion(Common::convertStringToInt(reply->currentappversion()));
  common->setFanpageUrl(reply->fanpageurl());
  common->setWebsiteUrl(reply->websiteurl());
  common->setHotLines(std::vector<std::string>(reply->hotlines().begin(), reply->hotlines().end()));
  common->setEnableCashToGold(reply->enablecashtogold());
  common->setCashToGoldRatio(reply->cashtogoldratio());
  common->setEnableQuickPlay(reply->enablequickplay());
  common->setEnableCashTranfer(reply->enablecashtransfer());
  common->setEnableGiftCode(reply->enablegiftcode());
  common->setResetPwSmsSyntax(reply->resetpwsmssyntax());
  common->setResetPassTargetNumber(reply->resetpwsmsnumber());

  // Drops the mini-game state left from before this reply, since the reply comes again with each
  // new connection.
  common->setMiniGameZoneId(-1);
  common->clearMiniGame();
  // Calling an empty std::function throws, so the entry is tested first.
  if (appRegistry().hideMiniGameBubbleInfo) appRegistry().hideMiniGameBubbleInfo(true);

  common->setEnableGameIds(std::vector<int>(reply->enablegameids().begin(), reply->enablegameids().end()));

  // A client at least as new as the server's version goes on: 12 against 12 passes, while 12
  // against 13 gets to the update steps below.
  if (PlatformServices::getVersionCode() >= common->getServerAppVersion()) {
    goGame();
    return;
  }
  if (reply->forceupdate()) {
    // Makes AppDelegate return to the intro scene when the user comes back from the background.
    common->setForceUpdate(true);
    auto listener = std::make_unique<InitializeOnEventListener>(reply->downloadurl());
    auto* dialog = NodeConfirm<int>::create(std::move(listener), kUpdateTitle, reply->message(), 2);
    if (!dialog) return;
    // Placed at the visible origin over the main layer; a touch outside the
    // frame closes it, and it swallows every touch below.
    dialog->showDlg(false);
    return;
  }
  // The update is optional here: the message is kept in Common and the user still goes on to the
  // login scene.
  common->setUpdateMessage(reply->message());
  goGame();
}

// Ends the session on the server's order, shared by the ping and session-expired handlers. The
// stored session id and the one in Common are both cleared before the connection is closed, so
// neither copy outlives the session.
void BaseScene::endSession(const std::string& message) {
  deletePref(Common::KEY_SESSION_ID);
  Common::getInstance()->setSessionId(Common::kNoSession);
  NetworkManager* network = NetworkManager::getInstance();
  if (network->isConnected()) network->closeConnection();
  // Not on this layer: a scene change within the second must not lose the
  // notice or the way back.
  ConnectionWatch::sessionEnded(message, kMessageToastSeconds, kBackToIntroSeconds);
}

void BaseScene::pingResponseHandler() {
  auto reply = takeReply<BINPingResponse>(message_type::kPing);
  // A ping reply without the disconnect order is taken off the queue and needs nothing more.
  if (reply && reply->disconnect()) endSession(reply->message());
}

void BaseScene::sessionExpiredHandler() {
  // The server ended the session: like the ping's disconnect order, rather
  // than going on with a session the server no longer knows.
  auto reply = takeReply<BINSessionExpiredResponse>(message_type::kSessionExpired);
  if (reply) endSession(reply->message());
}

void BaseScene::getEmergencyNotificationResponse() {
  auto reply = takeReply<BINEmergencyNotificationResponse>(message_type::kEmergency);
  if (!reply || !reply->responsecode()) return;
  Common* common = Common::getInstance();
  std::string text;
  // Joins the lines into one ticker text, each followed by a space: "A" and "B" become "A B ".
  for (const std::string& line : reply->notifications()) text += line + " ";
  // Set even when the text is empty, which clears an earlier emergency text. The headlines below
  // are replaced only when the reply brings new ones.
  common->setNotifycationEmergency(text);
  const bool headlines = reply->headlines_size() > 0;
  if (headlines) common->setHeadLineEmergency(std::vector<BINNews>(reply->headlines().begin(), reply->headlines().end()));
  // A scene without a ticker under this tag only stores the data. With a ticker, the text comes
  // before the headlines.
  if (auto* ticker = dynamic_cast<MNotify*>(getChildByTag(kNotifyTag))) {
    if (!text.empty()) {
      ticker->show(text.c_str());
    } else if (headlines) {
      ticker->showHeadLine();
    }
  }
}

// Not among the polls of update, unlike the handlers around it. An empty or failed reply is taken
// too, but leaves the stored headlines as they are.
void BaseScene::getHeadLineResponse() {
  auto reply = takeReply<BINHeadLineResponse>(message_type::kHeadLine);
  if (!reply || !reply->responsecode() || reply->headlines_size() == 0) return;
  Common::getInstance()->setHeadLineNotify(std::vector<BINNews>(reply->headlines().begin(), reply->headlines().end()));
}

void BaseScene::levelResponseHandler() {
  auto reply = takeReply<BINLevelUpResponse>(message_type::kLevelUp);
  if (!reply) return;
  // A real level-up shows the animation node and not the message; with no levelUpNode entry it
  // shows nothing. The message becomes a toast only when the reply failed or brought no new level.
  if (reply->responsecode() && reply->levelup()) {
    if (appRegistry().levelUpNode) {
      if (engine::Node* node = appRegistry().levelUpNode(reply->newlevel().level())) addChild(node, kLevelUpZOrder);
    }
  } else if (!reply->message().empty()) {
    showToast(reply->message().c_str(), kMessageToastSeconds);
  }
}

void BaseScene::medalResonseHandler() {
  auto reply = takeReply<BINMedalUpResponse>(message_type::kMedal);
  // Depends on the message being present, not on a response code.
  if (reply && reply->has_message()) showToast(reply->message().c_str(), kMessageToastSeconds);
}

void BaseScene::getIapCompleteResponse() {
  auto reply = takeReply<BINCompleteIAPResponse>(message_type::kCompleteIap);
  if (!reply) return;
  engine::log("iap complete response %s", reply->DebugString().c_str());
  kit::showMessageBox(reply->message());
}

void BaseScene::getUserVerifyResponse() {
  auto reply = takeReply<BINUserVerifyResponse>(message_type::kUserVerify);
  if (!reply) return;
  // A successful reply updates the account flag and runs the callback even if the user is still
  // unverified; the attention mark goes only once verification is done. The message box below
  // appears for failures too.
  if (reply->responsecode()) {
    Common::getInstance()->setAccountVerify(reply->userverified());
    if (reply->userverified()) {
      if (engine::Node* mark = getChildByName(kAttentionName)) mark->removeFromParentAndCleanup(true);
    }
    getUserVerifyCallBack();
  }
  kit::showMessageBox(reply->message());
}

void BaseScene::getPaymentStatusResponse() {
  auto reply = takeReply<BINPaymentStatusResponse>(message_type::kPaymentStatus);
  if (!reply) return;
  if (reply->responsecode()) {
    Common* common = Common::getInstance();
    // Only the fields the reply carries are applied. An absent protobuf field reads as its
    // default, so without the has_ tests a partial reply would overwrite switches set by the
    // initialize reply.
    if (reply->has_enablepurchasecash()) common->setEnablePurchaseCash(reply->enablepurchasecash());
    if (reply->has_enabletopup()) common->setEnableTopup(reply->enabletopup());
    if (reply->has_enablecashtogold()) common->setEnableCashToGold(reply->enablecashtogold());
    if (reply->has_enablecashtransfer()) common->setEnableCashTranfer(reply->enablecashtransfer());
    if (reply->has_enablegiftcode()) common->setEnableGiftCode(reply->enablegiftcode());
  }
  kit::showMessageBox(reply->message());
}

void BaseScene::onEventMoneyMiniGame(bool, long long) {}

void BaseScene::removeOutTablePlay(engine::Node* avatar) {
  // Leaves the avatar alone unless it is a direct child of this layer.
  if (avatar && avatar->getParent() == this) removeChild(avatar, true);
}

// --- session ---

void BaseScene::connect() {
  NetworkManager* network = NetworkManager::getInstance();
  // An open connection is closed first, so each attempt starts afresh.
  if (network->isConnected()) network->closeConnection();
  engine::log("BaseScene::connect() bat dau connect toi server");
  ConnectionWatch::attemptStarted();
  network->connect();
  // The outcome is read right after the call. On failure no request is sent, and Reconnection
  // takes over.
  if (!network->isConnected()) {
    engine::log("BaseScene::connect() chua connect, justReconnect");
    Reconnection::justReconnect();
    // In the background nothing else is tried: the popup waits for the
    // player's return.
    if (Common::getInstance()->isIdle()) Reconnection::showReconnect();
    return;
  }
  ConnectionWatch::connected();
  engine::log("BaseScene::connect() da connect gui ping va init");
  network->setListening(true);
  network->listenData();
  // The reply to this request reaches initialMessageResponseHandler through update, and that is
  // what moves the user on from here.
  network->getInitializeMessageFromServer(Common::getCp(), std::to_string(PlatformServices::getVersionCode()),
                                          Common::getCountry(), Common::getLanguage(),
                                          PlatformServices::getDeviceId(), PlatformServices::getDeviceInfo(),
                                          PlatformServices::getPackageName(), "");
  network->getPingMessageFromServer(0);
  // The attempt counter starts again once this connection delivers a reply
  // (Reconnection::onConnectionGood), not here: a server that breaks every
  // connection must end at the popup.
}

// Replaces the running scene with the login scene. If no factory is registered, or it returns
// null, the running scene stays.
void BaseScene::goGame() {
  Common* common = Common::getInstance();
  if (!common->isFirstIntro()) common->setFirstIntro(true);
  if (!appRegistry().loginScene) {
    engine::log("BaseScene::goGame: no login scene");
    return;
  }
  if (engine::Scene* login = appRegistry().loginScene()) engine::Director::getInstance()->replaceScene(login);
}

void BaseScene::goToIntroScene(float) { engine::Director::getInstance()->replaceScene(IntroScene::createScene()); }

// --- mini-games ---

void BaseScene::handlerMessageMiniGame(int zoneId, google::protobuf::Message* reply, int typeId) {
  // An enter-room reply opens the zone's overlay or goes to the one already open; other types go
  // only to an open overlay and are otherwise ignored.
  if (!reply) return;
  const int tag = miniGameOverlayTag(zoneId);
  if (typeId == message_type::kEnterRoom) {
    if (zoneId == 0) return;
    const auto* enter = dynamic_cast<const BINEnterRoomResponse*>(reply);
    // An enter reply the server refused skips this block and goes on to the end of the method,
    // where an overlay that is already open still receives it.
    if (enter && enter->responsecode()) {
      Common::getInstance()->setMiniGameZoneId(zoneId);
      auto& overlays = appRegistry().miniGameOverlays;
      auto it = overlays.find(zoneId);
      // An overlay of the zone that is already open takes the reply: one
      // overlay per zone.
      auto* open = tag != -1 ? dynamic_cast<EventHandlerMessageMiniGame*>(getChildByTag(tag)) : nullptr;
      if (open) {
        open->onHandlerMessage(reply, message_type::kEnterRoom);
      } else if (tag != -1 && it != overlays.end() && it->second) {
        engine::Node* overlay = it->second(this);
        // The factory returns a plain node, so its handler side is checked before use. A node
        // without one is never added to the layer.
        auto* handler = dynamic_cast<EventHandlerMessageMiniGame*>(overlay);
        if (overlay && handler) {
          overlay->setPosition(MVec2(0, 0));
          // Added before it gets the reply: the node is autoreleased, so the layer must hold it
          // for it to live on.
          addChild(overlay, kMiniGameZOrder);
          handler->onHandlerMessage(reply, message_type::kEnterRoom);
        } else {
          engine::log("mini-game %d: no overlay", zoneId);
        }
      }
      Common::getInstance()->openMinigame(zoneId);
      return;
    }
  }
  if (tag == -1) return;
  if (auto* handler = dynamic_cast<EventHandlerMessageMiniGame*>(getChildByTag(tag))) {
    handler->onHandlerMessage(reply, typeId);
  }
}

// --- shared operations ---

void BaseScene::showToast(const char* text, float seconds) {
  if (text == nullptr || *text == '\0') return;
  // One toast at a time: the previous one is removed before the new one is made.
  removeChildByTag(kToastTag, true);
  MToast* toast = MToast::create();
  if (!toast) return;
  toast->setTag(kToastTag);
  engine::Node* background = toast->getBackground();
  const int zone = Common::getInstance()->getMiniGameZoneId();
  if (background) {
    // In a mini-game the toast is centred across the overlay's frame: a frame at x 200 and 400
    // wide puts it at 400. Without an overlay or frame, the background keeps the position it was
    // created with.
    if (Common::inMiniGame(zone)) {
      engine::Node* overlay = getChildByTag(miniGameOverlayTag(zone));
      auto* handler = dynamic_cast<EventHandlerMessageMiniGame*>(overlay);
      engine::Node* frame = handler ? handler->getMiniGameFrame() : nullptr;
      if (frame) {
        background->setPosition(
            MVec2(frame->getPositionX() + frame->getContentSize().width / 2, visibleHeight / 2));
      }
    } else {
      background->setPosition(MVec2(visibleWidth / 2, visibleHeight / 2));
    }
  }
  toast->show(text, seconds);
  addChild(toast, kToastZOrder);
}

void BaseScene::showPopup(UIPopup* popup) {
  // A popup that already has a parent is on screen, so a second call changes nothing.
  if (!popup || popup->getParent()) return;
  if (engine::Node* layer = runningMainLayer()) layer->addChild(popup, kPopupZOrder);
}

// Builds a popup through one of the registry's factories, such as settingsPopup or topUpPopup, and
// shows it. The title is looked up from its key, and a tag of -1 leaves the popup's own tag in
// place.
void BaseScene::showPopupFrom(const PopupFactory& factory, const std::string& titleKey, int type, int tab, int tag) {
  if (!factory) return;
  UIPopup* popup = factory(kit::text(titleKey), type, tab);
  if (!popup) return;
  if (tag != -1) popup->setTag(tag);
  showPopup(popup);
}

void BaseScene::dissmissPopupConfirm() {
  engine::Node* layer = runningMainLayer();
  if (layer && layer->getChildByTag(kConfirmTag)) layer->removeChildByTag(kConfirmTag, true);
}

// The remainder in C++ keeps the sign, hence the extra 16: -3 becomes 13, 17 becomes 1, and 32
// gives 0, which is turned into 16.
int BaseScene::emoticonIndex(int emoticonId) {
  // Any id, negative ones included, lands in 1..16.
  const int n = ((emoticonId % 16) + 16) % 16;
  return n == 0 ? 16 : n;
}

std::string BaseScene::emoticonPicture(int emoticonId) {
  char path[128];
  // The index is padded to two digits, so 3 gives a name ending in "03.txt".
  std::snprintf(path, sizeof(path), kEmoticonFormat, emoticonIndex(emoticonId));
  return path;
}

// Shows either an emoticon or a text bubble at a seat. Any id other than 0 selects the emoticon,
// and the text and seconds are then not used, even if the picture is missing.
void BaseScene::showMessageChat(int emoticonId, const char* text, engine::Node* seat, float seconds) {
  if (!seat) return;
  const engine::Vec2 at = seat->getPosition();
  if (emoticonId != 0) {
    const std::string path = emoticonPicture(emoticonId);
    engine::Texture2D* texture = kit::decryptedTexture(path);
    engine::Sprite* emoticon = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!emoticon) {
      engine::log("emoticon picture missing: %s", path.c_str());
      return;
    }
    emoticon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    emoticon->setPosition(at);
    addChild(emoticon, kChatZOrder);
    // One bounce takes 0.4 + 0.4 seconds. Three of them and the one-second fade make 3.4 seconds,
    // after which the sprite removes itself. The nullptr ends the argument list of
    // Sequence::create.
    auto* bounce = engine::Sequence::create(engine::MoveBy::create(0.4f, engine::Vec2(0, 10)),
                                            engine::MoveBy::create(0.4f, engine::Vec2(0, -10)), nullptr);
    emoticon->runAction(engine::Sequence::create(engine::Repeat::create(bounce, 3), engine::FadeOut::create(1.f),
                                                 engine::RemoveSelf::create(), nullptr));
    return;
  }
  MChat* bubble = MChat::create();
  if (!bubble) return;
  // A node that is not a ChatSeat is treated as index 0 and gives its own content height.
  const auto* info = dynamic_cast<const ChatSeat*>(seat);
  const int index = info ? info->getPositionIndex() : 0;
  const float pictureHeight = info ? info->getSeatPictureHeight() : seat->getContentSize().height;
  const int zone = Common::getInstance()->getZoneId();
  // The anchor is the point of the bubble that lies on its position, so it decides which way the
  // bubble extends: (0, 1) to the right and down, (0, 0) to the right and up, (1, 1) to the left
  // and down.
  if (zone == 4 || zone == 5 || zone == 6 || zone == 12) {
    if (index == 2 || index == 3) {
      bubble->setAnchorPoint(engine::Vec2(0, 1));
    } else if (index == 0) {
      bubble->setAnchorPoint(engine::Vec2(0, 0));
    } else {
      bubble->setAnchorPoint(engine::Vec2(1, 1));
    }
    bubble->setPosition(at);
  } else {
    bubble->setAnchorPoint((index == 1 || index == 2) ? engine::Vec2(1, 0) : engine::Vec2(0, 0));
    // Raised by three tenths of the picture's height: 30 for a picture 100 high.
    bubble->setPosition(at.x, at.y + 0.3f * pictureHeight);
  }
  bubble->initParams();
  bubble->showWithWrap(text ? text : "", seconds);
  addChild(bubble, kChatZOrder);
  // A seat near an edge must not push its line off the screen.
  const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
  const engine::Size size = engine::Director::getInstance()->getVisibleSize();
  bubble->keepInside(engine::Rect(origin.x, origin.y, size.width, size.height));
}

// Draws the running scene into a texture of the window's size, saves it as a JPG in the writable
// folder and shares it a second later. Without a scene or a texture, or when saving fails, it ends
// with a toast before the loading display is shown.
void BaseScene::captureScreenShareFace() {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  const engine::Size win = director->getWinSize();
  bool saved = false;
  if (scene) {
    if (engine::RenderTexture* texture = engine::RenderTexture::create(int(win.width), int(win.height))) {
      texture->begin();
      // The scene is visited between begin and end, so its drawing goes into the texture.
      scene->visit();
      texture->end();
      saved = texture->saveToFile(kSnapshotFile, engine::Image::Format::JPG, false);
    }
  }
  if (!saved) {
    showToast("Some Error, Please try again!", kMessageToastSeconds);
    return;
  }
  NetworkManager::showLoading();
  const std::string path = engine::FileUtils::getInstance()->getWritablePath() + kSnapshotFile;
  // The path is captured by value because the local variable is gone by the time the callback
  // runs.
  scheduleOnce([this, path](float) { shareFaceBook(path); }, 1.f, "shareFaceBook");
}

void BaseScene::shareFaceBook(const std::string& path) {
  const std::string target = bridge::bridgeSettings().screenshotSharePath;
  auto* image = new engine::Image();
  // The copy is written only if the picture loaded, since && stops at the first failure.
  const bool copied = image->initWithImageFile(path) && image->saveToFile(target, true);
  // The image was made with new and belongs to this method, so it is released whether or not the
  // copy worked.
  image->release();
  // Done before the result is checked, so input events are enabled after a failure as well.
  engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
  // Whatever lies at the share path now is an older picture: never share it.
  if (!copied) {
    engine::log("screenshot not copied to %s", target.c_str());
    showToast("Some Error, Please try again!", kMessageToastSeconds);
    return;
  }
  PlatformServices::shareContentFace(target);
}

// --- the login scene's filter ---

std::vector<int32_t> BaseScene::registerFilterMsg(GAME_STATE state) {
  // These are the types that the handlers in update take. A handler added there needs its type
  // here too, or filterMessage would drop the reply before it is read.
  std::vector<int32_t> accepted = {message_type::kInitialize, message_type::kPing,         message_type::kEmergency,
                                   message_type::kLevelUp,    message_type::kMedal,        message_type::kCompleteIap,
                                   message_type::kUserVerify, message_type::kPaymentStatus,
                                   // The session's end, wherever it finds the user.
                                   message_type::kSessionExpired};
  if (state == LOGIN) {
    // The login state also lets through the replies to login, jar, room entry and password reset.
    accepted.insert(accepted.end(),
                    {message_type::kLogin, message_type::kJar, message_type::kEnterRoom, message_type::kResetPassword});
  }
  return accepted;
}

// Tells whether the reply at the head of the queue is one of the accepted types. An unwanted head
// is removed and the result is false, as it is for an empty queue. At most one reply goes per
// call, so three unwanted ones in a row take three calls.
bool BaseScene::filterMessage(const std::vector<int32_t>& accepted) {
  ReplyPtr dropped;  // returned to its pool after the queue's lock
  // Zero means nothing was dropped, and then nobody is notified.
  int droppedType = 0;
  const bool pass = NetworkManager::getInstance()->listEvent.locked([&](std::deque<QueuedReply>& queue) {
    if (queue.empty()) return false;
    const int head = queue.front().typeId;
    for (int32_t type : accepted) {
      if (type == head) return true;
    }
    // The test and the removal share one locked call, so no other thread can change the head
    // between them.
    dropped = std::move(queue.front().message);
    droppedType = head;
    queue.pop_front();
    return false;
  });
  // Whoever waits for that reply stops waiting.
  if (droppedType != 0) NetworkManager::getInstance()->notifyReplyDropped(droppedType);
  return pass;
}
