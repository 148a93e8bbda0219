// The main layer (tag 2000) of every scene. Each frame, before the scene's
// own polls, it takes the replies that concern the whole application
// (initialize, ping, session end, emergency notice, level-up, medal, store
// completion, verification, payment status). It opens the connection and
// starts the session (connect), routes the replies of mini-game zones to
// their overlays, and offers what the scenes share: toasts, popups, chat
// bubbles over a seat, the login scene's reply filter and the screenshot
// share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common.h"
#include "MiniGameInterfaces.h"
#include "UIKit.h"
#include "engine/Layer.h"
#include "engine/Types.h"

class UIPopup;

namespace google {
namespace protobuf {
class Message;
}
}  // namespace google

// What a seat tells the chat bubble about itself (the seat avatars
// implement it); a seat without it counts as position 0.
class ChatSeat {
 public:
  virtual ~ChatSeat() = default;
  virtual int getPositionIndex() const = 0;
  // Height of the seat's picture.
  virtual float getSeatPictureHeight() const = 0;
};

class BaseScene : public engine::Layer, public MiniGameMoneyDelegate {
 public:
  static constexpr int kTag = kit::kMainLayerTag;
  static constexpr int kToastTag = kit::kToastTag;
  static constexpr int kToastZOrder = kit::kToastZOrder;
  static constexpr int kPopupZOrder = kit::kPopupZOrder;
  static constexpr int kConfirmTag = 5020;
  static constexpr int kConfirmZOrder = 54;
  static constexpr int kLevelUpZOrder = 56;
  static constexpr int kChatZOrder = 50;
  static constexpr int kMiniGameZOrder = 52;
  static constexpr int kNotifyTag = 480;
  static constexpr int kUserInfoPopupTag = 332;
  static constexpr float kMessageToastSeconds = 2.f;
  static constexpr float kBackToIntroSeconds = 1.f;
  static constexpr const char* kAttentionName = "tag_sprite_attention";
  static constexpr const char* kSnapshotFile = "snapshot.jpg";
  static constexpr const char* kUpdateTitle = "C\xE1\xBA\xADp nh\xE1\xBA\xADt";

  ENGINE_CREATE_FUNC(BaseScene)

  ~BaseScene() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  // The global polls; every scene's own update calls it first.
  void update(float dt) override;

  void onEventMoneyMiniGame(bool isCash, long long money) override;
  virtual void getHeadLineResponse();
  virtual void getUserVerifyCallBack() {}
  // Takes a seat node off this layer.
  virtual void removeOutTablePlay(engine::Node* avatar);

  // --- the polls, one type each ---
  void initialMessageResponseHandler();
  void pingResponseHandler();
  void sessionExpiredHandler();
  void getEmergencyNotificationResponse();
  void levelResponseHandler();
  void medalResonseHandler();
  void getIapCompleteResponse();
  void getUserVerifyResponse();
  void getPaymentStatusResponse();

  // Opens the connection and starts the session. Any thread.
  static void connect();
  // Marks the first intro done and shows the login scene.
  static void goGame();
  void goToIntroScene(float);

  // The replies of a mini-game zone (the lobby, room list and tables call it).
  void handlerMessageMiniGame(int zoneId, google::protobuf::Message* reply, int typeId);

  void showToast(const char* text, float seconds);
  // Adds a popup without a parent to the running scene's main layer at
  // depth 53.
  static void showPopup(UIPopup* popup);
  // Framed popups by (title, popup type, first tab), not yet shown.
  using PopupFactory = std::function<UIPopup*(const std::string& title, int type, int tab)>;
  // Shows the popup `factory` makes, titled with the text of `titleKey`; a
  // tag of -1 leaves the popup's own. Nothing happens without a factory.
  static void showPopupFrom(const PopupFactory& factory, const std::string& titleKey, int type, int tab,
                            int tag = -1);
  static void dissmissPopupConfirm();
  // An emoticon (id != 0) or a chat bubble at the seat.
  void showMessageChat(int emoticonId, const char* text, engine::Node* seat, float seconds);
  // The emoticon picture of any id: ids map into 1..16.
  static int emoticonIndex(int emoticonId);
  static std::string emoticonPicture(int emoticonId);

  engine::Vec2 MVec2(float x, float y) const { return engine::Vec2(originX + x, originY + y); }

  void captureScreenShareFace();
  void shareFaceBook(const std::string& path);

  // The login scene's reply filter.
  static std::vector<int32_t> registerFilterMsg(GAME_STATE state);
  // Under the reply queue's lock: true when the head is accepted; a head of
  // another type is dropped (false).
  static bool filterMessage(const std::vector<int32_t>& accepted);

  // The running scene's main layer, or null.
  static engine::Node* runningMainLayer();

  const char* kind() const override { return "BaseScene"; }

 protected:
  BaseScene();

  engine::Size visibleSize;
  float visibleWidth = 0;
  float visibleHeight = 0;
  engine::Vec2 visibleOrigin;
  float originX = 0;
  float originY = 0;

 private:
  void endSession(const std::string& message);
};
