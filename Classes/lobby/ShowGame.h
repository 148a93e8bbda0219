// The lobby: the scene after a login and the one a room list returns to.
// A top bar with the user's name, id and balances, a strip of scrolling
// headlines, the lobby frame (bottom bar, game list, slot icon, jackpots),
// the floating mini-game bubble and the notice ticker. Tapping a game sends
// the enter-zone request; when the server accepts, the lobby gives way to
// the room list of that game. Mini-game overlays open over it and get their
// replies through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "BaseScene.h"
#include "MiniGameDelegates.h"
#include "OnEvenListener.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

class BINUpdateMoneyResponse;
class JackpotLabel;
class MNotify;
class RequestSenders;
class UIPopup;

namespace engine {
class Label;
class Scene;
class Sprite;
namespace ui {
class ScrollView;
}
}  // namespace engine

// What the lobby needs of screens built elsewhere. The composition root
// fills it; tests fill stubs. An empty entry means the screen is not there:
// the lobby then does nothing for it. Main thread.
struct ShowGameLinks {
  // Framed popups by (title, popup type, first tab), not yet shown.
  using PopupFactory = std::function<UIPopup*(const std::string& title, int type, int tab)>;
  PopupFactory topUpPopup;         // top-up
  PopupFactory settingsPopup;      // settings
  PopupFactory personalInfoPopup;  // own profile
  PopupFactory shopPopup;          // reward shop
  PopupFactory mailPopup;          // mailbox
  PopupFactory eventPopup;         // events
  PopupFactory giftCodePopup;      // gift codes
  PopupFactory eventRankingPopup;  // event ranking
  PopupFactory topUserPopup;       // top users
  PopupFactory questPopup;         // quests
  // The display-name popup, built with the listener set and not shown; the
  // lobby adds it and calls `appear`.
  std::function<engine::Node*(OnEvenListener<std::string>* listener)> changeDisplayNamePopup;
  std::function<void(engine::Node* popup)> appearPopup;
  // The floating mini-game bubble: its node, show() and the pick delegate.
  std::function<engine::Node*()> bubble;
  std::function<void()> showBubble;
  std::function<void(MiniGameIconDelegate* delegate)> setBubbleEvent;
  // The room list of the chosen game: (room list shown, room type, created
  // after a table, message).
  std::function<engine::Scene*(bool displayRoomList, int roomType, bool fromTable, const std::string& message)>
      roomListScene;
};
ShowGameLinks& showGameLinks();
void resetShowGameLinks();

// Where the lobby's requests go: the process's NetworkManager unless a test
// installs its own (not owned; null restores the default).
RequestSenders& lobbySenders();
void setLobbySenders(RequestSenders* senders);

// The mail and quest badge text of a count: "" (badge hidden) below 1, the
// count up to 9, "9+" from 10.
std::string badgeText(int count);

// Applies the money boxes of the user's own id (`userId`) of a money push
// to the balances in Common and reports each to `shown(isCash, balance)`.
void applyOwnMoneyBoxes(const BINUpdateMoneyResponse& reply, std::int64_t userId,
                        const std::function<void(bool isCash, std::int64_t balance)>& shown);

// A money push on a screen outside a table: one for the zone of an overlay
// open on `host` goes to `toMiniGame`, which shows it; any other, accepted, to
// the balances (applyOwnMoneyBoxes with `shown`).
void routeMoneyUpdate(const BINUpdateMoneyResponse& reply, std::int64_t userId, const engine::Node* host,
                      const std::function<void(int zone)>& toMiniGame,
                      const std::function<void(bool isCash, std::int64_t balance)>& shown);

class ShowGame : public BaseScene, public MiniGameIconDelegate, public OnEvenListener<std::string> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  // Top bar.
  static constexpr int kBackTag = 41;
  static constexpr int kGoldBoxTag = 43;
  static constexpr int kTopUpTag = 44;
  static constexpr int kSettingsTag = 46;
  static constexpr int kAvatarTag = 76;
  static constexpr int kFanpageTag = 79;
  static constexpr int kEventsTag = 84;
  // Bottom bar.
  static constexpr int kMailTag = 83;
  static constexpr int kShopTag = 77;
  static constexpr int kWheelTag = 98;
  static constexpr int kGiftTag = 85;
  static constexpr int kRankingTag = 99;
  // Above the slot icon: top users, quests, the profile's histories tab.
  static constexpr int kTopUserTag = 82;
  static constexpr int kQuestTag = 89;
  static constexpr int kHistoriesTag = 96;
  static constexpr int kSlotIconTag = 2099;
  static constexpr int kTienLenTag = 67;
  // Children of the lobby.
  static constexpr int kTouchBlockerTag = 111;
  static constexpr int kEventPopupTag = 464;
  static constexpr int kGiftCodePopupTag = 344;
  static constexpr int kProfilePopupTag = 332;
  static constexpr int kBubbleZOrder = 53;
  static constexpr int kNoticeZOrder = 56;
  static constexpr int kLoginMessageZOrder = 54;
  static constexpr int kTopBarTag = 4000;
  static constexpr int kHeadlineStripTag = 4001;
  static constexpr int kBottomBarTag = 4002;
  static constexpr int kGameListTag = 4003;
  // Zones the lobby opens by itself.
  static constexpr int kTaiXiuZone = 17;
  static constexpr int kWheelZone = 18;
  static constexpr int kSlotZone = 25;
  static constexpr float kHeadlineSpeed = 50.f;  // units a second, leftwards
  static constexpr float kComingSoonSeconds = 3.f;

  static engine::Scene* createScene(std::string message, bool afterLogin);
  ENGINE_CREATE_FUNC(ShowGame)

  ~ShowGame() override;
  bool init() override;
  void update(float dt) override;

  void onEventMoneyMiniGame(bool isCash, long long money) override;
  void getHeadLineResponse() override;
  void getUserVerifyCallBack() override {}
  void onEventIconMiniGame(int zone) override;
  void onEvent(int code, std::string text) override;

  void menuCallBack(engine::Ref* sender, TouchEventType event);
  void gameItemCallBack(engine::Ref* sender, TouchEventType event);
  void onClickExit();
  // The back key's entry (appRegistry().lobbyExitPrompt): the logout prompt
  // of the running lobby, if the lobby is running.
  static void promptExitOfRunningLobby();
  void enableTouchGameZone(bool enable);

  // The polls, one reply type each.
  void getUserStatusResponse();
  void enterZoneResponse();
  void enterRoomResponseHandler();
  void exitRoomResponseHandler();
  void exitZoneResponseHandler();
  void logoutResponseHandler();
  void turnResponseHandler();
  void betResponseHandler();
  void updateMoneyResponseHandler();
  void startMatchResponseHandler();
  void matchBeginResponseHandler();
  void matchEndResponseHandler();
  void instantMessageResponseHandler();
  void instantMessageHistoryResponseHandler();
  void getQuestNotifycationResponse();
  void jarResponseHandler();

  void getNodeHello(engine::Node* content);
  void showPopupEvent();
  void showPopupChangeDisplayName();
  void showMessageLogin(std::string text);
  void configGameMoneyType();
  // Built though nothing calls them: the account-activation notice, the
  // badge after one mail is read in the profile popup, and two empty hooks.
  void showPopupActiveUser();
  void showNumberNewMail();
  void gotoMenuDialog() {}
  void scrollEvent(engine::Ref*, int) {}
  // The jackpot tween of the frame's labels.
  void updateLabelAnimation(JackpotLabel* label, long long from, long long to);
  // After a login with Tai Xiu switched on: asks for its overlay and, once
  // the request is out, holds the lobby's own touches until it opens.
  void openTaiXiuAfterLogin();

  // Read by tests and the runner.
  engine::Label* getCashLabel() const { return cashLabel; }
  engine::Label* getGoldLabel() const { return goldLabel; }
  engine::Label* getDisplayNameLabel() const { return displayNameLabel; }
  engine::Node* getMailBadge() const { return mailBadge; }
  engine::Label* getMailBadgeLabel() const { return mailBadgeLabel; }
  engine::Node* getQuestBadge() const { return questBadge; }
  engine::Label* getQuestBadgeLabel() const { return questBadgeLabel; }
  engine::ui::ScrollView* getGameList() const { return gameList; }
  engine::Size getGameIconSize() const { return gameIconSize; }
  engine::Node* getTickerContent() const { return tickerContent; }
  engine::Node* getTickerStrip() const { return tickerStrip; }
  MNotify* getNotice() const { return notice; }
  int getUnreadMailCount() const { return unreadMailCount; }

  const char* kind() const override { return "ShowGame"; }

 protected:
  ShowGame();

 private:
  struct AvatarBlock {
    float right;
    float height;
  };
  void buildTopBar();
  void listenToMenu(engine::ui::Widget* button);
  AvatarBlock addBackAndAvatar();
  float addNameBlock(float nameX, float font);
  void addMoneyBoxes(float goldX);
  float addRightGroup();
  void stretchGoldBox(float goldX, float groupLeft);
  void addBottomBadges();
  void buildHeadlineStrip();
  void buildAttentionMark();
  void buildSideButtons(const engine::Node* slotIcon);
  void showToastText(const std::string& text, float seconds);
  void toastMessage(const google::protobuf::Message& reply);
  void sendEnterZone(int zone);
  void leaveForRoomList(bool displayRoomList, int roomType);
  void setBadge(engine::Node* badge, engine::Label* label, int count);

  engine::Size gameIconSize;
  engine::Label* cashLabel = nullptr;
  engine::Label* goldLabel = nullptr;
  engine::Sprite* cashBox = nullptr;
  engine::ui::Button* topUpButton = nullptr;
  engine::ui::Button* goldBox = nullptr;
  engine::ui::Button* settingsButton = nullptr;
  engine::ui::ScrollView* gameList = nullptr;
  engine::Node* tickerContent = nullptr;
  engine::Sprite* tickerStrip = nullptr;
  int unreadMailCount = 0;
  engine::Sprite* mailBadge = nullptr;
  engine::Label* mailBadgeLabel = nullptr;
  engine::Sprite* questBadge = nullptr;
  engine::Label* questBadgeLabel = nullptr;
  engine::Label* displayNameLabel = nullptr;
  MNotify* notice = nullptr;

  engine::Node* background = nullptr;
  engine::Node* bottomBar = nullptr;
  engine::Node* topBar = nullptr;
  engine::Node* avatar = nullptr;
  bool leaving = false;
};
