/*
 * Passes the screens' requests to the Java bridge and turns the calls that come back into game
 * actions. Most outgoing methods are plain forwards, while web addresses are filtered and store
 * purchases are limited to one at a time. installEntryPoints hands the bridge the incoming
 * handlers, and those that touch the game state, the scene graph or stored settings queue their
 * work for the main thread. A purchase ties both directions together: purcharseZup enters it in
 * the shared PendingRequests book, and callIapPurchase or the hold time takes it out again.
 */
#include "PlatformServices.h"

#include <memory>
#include <utility>

#include "BaseScene.h"
#include "AppRegistry.h"
#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "NetworkManager.h"
#include "MessageTypes.h"
#include "OnEvenListener.h"
#include "PendingRequests.h"
#include "PopupMessageBox.h"
#include "Settings.h"
#include "WebPageGuard.h"
#include "bridge/BridgeSettings.h"
#include "bridge/JavaBridge.h"
#include "bridge/NativeEntryPoints.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Transition.h"

namespace {

// Tags looked up on the running main layer. A child carrying one makes the back key do nothing:
// 5010 on the login screen, 5020 in the lobby, 5000 at a table.
constexpr int kLoadingTag = 5000;
constexpr int kMessageBoxTag = 5010;
constexpr int kConfirmTag = 5020;

// The task runs after the caller has returned, so it must own what it uses. The sign-in and
// purchase handlers therefore capture their strings by value, although they receive them by
// reference.
void onMainThread(std::function<void()> task) {
  engine::Director::getInstance()->getScheduler()->runOnMainThread(std::move(task));
}

// The exit question on the login screen: OK closes the application.
class CloseAppEventListener : public OnEvenListener<int> {
 public:
  void onEventClickMessageBox(int) override { Common::getInstance()->closeApp(); }
};

// Asks before closing the application. Nothing happens without a main layer, or while a child
// tagged as a message box is already on it, so repeated presses do not stack questions.
void backOnLogin() {
  engine::Node* layer = BaseScene::runningMainLayer();
  if (!layer || layer->getChildByTag(kMessageBoxTag)) return;
  PopupMessageBox* box = PopupMessageBox::create();
  if (!box) return;
  box->setEvent(std::make_unique<CloseAppEventListener>());
  box->showPopup(getLanguageStringWithKey("TXT_CONFIRM_EXIT_GAME"));
}

// The login scene comes from a factory in the registry. With no factory set, or when it returns
// null, the registration screen simply stays.
void backOnRegistration() {
  if (!appRegistry().loginScene) return;
  engine::Scene* login = appRegistry().loginScene();
  if (login) engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.25f, login));
}

// Leaves a table by request only. The back button is looked up as a condition and is not pressed:
// without an MButton under tag 113, or with the loading child on the layer, the key is ignored.
void backOnTable() {
  engine::Node* layer = BaseScene::runningMainLayer();
  if (!layer || layer->getChildByTag(kLoadingTag)) return;
  engine::log("vao day!");
  auto* button = dynamic_cast<MButton*>(layer->getChildByTag(PlatformServices::kTableBackButtonTag));
  if (!button) return;
  TableExitState& state = tableExitState();
  NetworkManager* network = NetworkManager::getInstance();
  const int zone = Common::getInstance()->getZoneId();
  // With checkExitRoom false a press asks to leave the room; with it true the next press asks to
  // withdraw that exit.
  if (!state.checkExitRoom) {
    network->getExitRoomMessageFromServer(zone, state.roomIndex);
  } else {
    network->getCancelExitRoomMessageFromServer(zone, state.roomIndex);
  }
  // The flag and the button follow the server's exit and cancel replies,
  // which the table handles; a press only asks.
}

// When the store purchase under way started.
std::int64_t purchaseStartMs = 0;

}  // namespace

// --- outgoing ---

void PlatformServices::copyToClipboard(const std::string& text) { bridge::copyToClipBoardJNI(text); }

bool PlatformServices::isWebAddress(const std::string& address) { return webpage::isWebAddress(address); }

bool PlatformServices::openUrl(const std::string& address) {
  if (!isWebAddress(address)) {
    // The log tells of the refusal but leaves the address out.
    engine::log("openUrl: refused an address that is not http or https");
    return false;
  }
  bridge::openURLX(address);
  return true;
}

int PlatformServices::getVersionCode() { return bridge::getVersionCodeJNI(); }
std::string PlatformServices::getDeviceId() { return bridge::GetIdJNI(); }
std::string PlatformServices::getDeviceInfo() { return bridge::GetNameJNI(); }
std::string PlatformServices::getAppVersion() { return bridge::GetVersionApp(); }
std::string PlatformServices::getPackageName() { return bridge::GetPackageName(); }
void PlatformServices::saveAlbum(const std::string& picturePath) { bridge::CallSaveAlbum(picturePath); }
void PlatformServices::loginFacebook() { bridge::callLoginFacebook(); }
void PlatformServices::loginGoogle() { bridge::callLoginGoogle(); }
// Starting the store is wrapped as the send action of a pending entry, so the book decides whether
// it runs. The isPurchaseRunning check comes first for its side effect too: it takes out an entry
// whose hold time is over, which would otherwise still count as pending.
void PlatformServices::purcharseZup(int productIndex) {
  if (isPurchaseRunning()) return;
  PendingRequests::Request purchase;
  purchase.send = [productIndex] { bridge::onPurchaseZup(productIndex); };
  // A second tap would start a second purchase and charge the player twice.
  if (PendingRequests::shared().sendOnce(kStorePurchase, std::move(purchase)) == PendingRequests::Outcome::Sent) {
    // Set only when the request really went out, so a refused tap does not lengthen the hold of
    // the purchase already under way.
    purchaseStartMs = engine::Clock::nowMs();
  }
}

// Not a pure query: once the hold is over, it ends the entry itself. With a start at 10000 ms, a
// call at 39999 ms still returns true, and a call at 40000 ms takes the entry out.
bool PlatformServices::isPurchaseRunning() {
  PendingRequests& book = PendingRequests::shared();
  if (!book.isPending(kStorePurchase)) return false;
  // The store says nothing when the player cancels: after a while the
  // products take taps again.
  if (engine::Clock::nowMs() - purchaseStartMs < kStorePurchaseHoldMs) return true;
  book.replyTaken(kStorePurchase);
  // The book is asked again, so the answer is its state after the removal and not an assumption.
  return book.isPending(kStorePurchase);
}
void PlatformServices::startServicePurchase() { bridge::startServiceIAP(); }
void PlatformServices::shareContentFace(const std::string& picturePath) { bridge::shareFace(picturePath); }
void PlatformServices::callPhone(const std::string& number) { bridge::CallMobileJNI(number); }
void PlatformServices::viewMessageSms(const std::string& number, const std::string& text) {
  bridge::ShowSmsMessageJNI(number, text);
}
void PlatformServices::showVideoReWardAdmob() { bridge::showRewardedVideoAdMobJNI(); }
void PlatformServices::askForPermission() { bridge::askForPermissionJNI(); }
bool PlatformServices::hasPermission() { return bridge::hasPermissionJNI(); }
std::string PlatformServices::getNetworkStrength() { return bridge::GetNetworkStrength(); }

// Starts the same sign-in that a login uses. Whether the result logs in or links the account is
// decided later, in the callbacks, by the game state at that moment.
void PlatformServices::openIdConnectRequest(int channel) {
  if (channel == 1) {
    loginFacebook();
  } else if (channel == 2) {
    loginGoogle();
  }
}

// --- incoming ---

void PlatformServices::installEntryPoints() {
  bridge::NativeEntryPoints e;
  e.backPreviousScene = &PlatformServices::backPreviousScene;
  e.grantPermissionResult = &PlatformServices::grantPermissionResult;
  e.callCloseSocket = [] {};
  e.facebookLoginCallBack = &PlatformServices::facebookLoginCallBack;
  e.googleLoginCallBack = &PlatformServices::googleLoginCallBack;
  e.adsCallback = &PlatformServices::adsCallback;
  e.callIapPurchase = &PlatformServices::callIapPurchase;
  e.getPublicKey = &PlatformServices::getPublicKey;
  e.isNetworkConnected = &PlatformServices::isNetworkConnected;
  bridge::setNativeEntryPoints(std::move(e));
}

void PlatformServices::backPreviousScene() {
  // The key comes on a platform thread; everything it looks at (the game
  // state, the open mini-games, the scene graph, the table's exit flag)
  // belongs to the main thread, so all of it is decided there.
  onMainThread([] {
    Common* common = Common::getInstance();
    // The state is read when the task runs, not when the key was pressed, so a screen change in
    // between is respected. States without a case ignore the key.
    switch (common->getGameState()) {
      case LOGIN:
        backOnLogin();
        break;
      case REGISTER:
        backOnRegistration();
        break;
      case SHOW_GAME: {
        // An open mini-game swallows the key here, and likewise in the SCENE_TABLE and PLAY_SCENE
        // cases.
        if (common->isOpenMinigame()) break;
        engine::Node* layer = BaseScene::runningMainLayer();
        if (layer && !layer->getChildByTag(kConfirmTag) && appRegistry().lobbyExitPrompt) {
          appRegistry().lobbyExitPrompt();
        }
        break;
      }
      case SCENE_TABLE:
        // Only sends the request to leave the zone; no scene is changed here.
        if (!common->isOpenMinigame()) NetworkManager::getInstance()->getExitZoneMessageFromServer(common->getZoneId());
        break;
      case PLAY_SCENE:
        if (!common->isOpenMinigame()) backOnTable();
        break;
      default:
        break;
    }
  });
}

// Only the value 1 leads to a connection. Any other result does nothing, so the current scene
// stays unconnected by this path.
void PlatformServices::grantPermissionResult(int result) {
  if (result == 1) BaseScene::connect();
}

void PlatformServices::facebookLoginCallBack(const std::string& accessToken, const std::string& userId,
                                             const std::string& firstName, const std::string& lastName) {
  // Stored settings and the game state are the main thread's.
  onMainThread([accessToken, userId, firstName, lastName] {
    setPrefString(KEY_FB_ID, userId);
    setPrefString(KEY_FB_FIRST_NAME, firstName);
    setPrefString(KEY_FB_LAST_NAME, lastName);
    setPrefString(KEY_FB_ACCESS_TOKEN, accessToken);  // the credential store
    // The server gets both parts in one string: user id 42 with token abc becomes "42;abc".
    const std::string openId = userId + ";" + accessToken;
    NetworkManager* network = NetworkManager::getInstance();
    // On the login screen the result signs the player in. In any other state it links the account
    // to the present session, and the names are not sent.
    if (Common::getInstance()->getGameState() == LOGIN) {
      network->getOpenIdLoginMessageFromServer(1, openId, firstName, lastName);
    } else {
      network->getOpenIdConnectRequest(1, openId);
    }
  });
}

void PlatformServices::googleLoginCallBack(const std::string& userId, const std::string& idToken,
                                           const std::string& accessToken, const std::string& firstName,
                                           const std::string& lastName, const std::string& email) {
  onMainThread([userId, idToken, accessToken, firstName, lastName, email] {
    // Three parts in a fixed order, one more than for Facebook: 7, x and y become "7;x;y". Nothing
    // is stored in the settings here.
    const std::string openId = userId + ";" + idToken + ";" + accessToken;
    NetworkManager* network = NetworkManager::getInstance();
    if (Common::getInstance()->getGameState() == LOGIN) {
      network->getOpenIdLoginMessageWithGoogleFromServer(2, openId, firstName, lastName, email);
    } else {
      network->getOpenIdConnectRequest(2, openId);
    }
  });
}

void PlatformServices::adsCallback() { NetworkManager::getInstance()->getbonus(1); }

void PlatformServices::callIapPurchase(int pId, const std::string& productId, const std::string& packageName,
                                       const std::string& purchaseToken, const std::string& developerPayload) {
  onMainThread([pId, productId, packageName, purchaseToken, developerPayload] {
    // The store has done its part: the products may be tapped again.
    PendingRequests::shared().replyTaken(kStorePurchase);
    // The store's part and the server's part are separate entries in the book. The first has just
    // ended; this one covers the request that reports the purchase to the game server.
    PendingRequests::Request completion;
    completion.send = [pId, productId, packageName, purchaseToken, developerPayload] {
      NetworkManager::getInstance()->getIapFinishRequest(pId, productId, packageName, purchaseToken, developerPayload);
    };
    // A purchase the store reports again while it waits is not sent twice;
    // another purchase waits for the first one's answer.
    completion.key = purchaseToken;
    PendingRequests::shared().submit(message_type::kCompleteIap, std::move(completion));
  });
}

// This and isNetworkConnected must return a value to their caller, so they answer on the calling
// thread; a queued task could not.
std::string PlatformServices::getPublicKey() { return bridge::bridgeSettings().storePublicKey; }

bool PlatformServices::isNetworkConnected() { return NetworkManager::getInstance()->isConnected(); }
