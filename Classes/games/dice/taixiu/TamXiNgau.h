// The Tai Xiu overlay: a draggable panel over the lobby, a room list or a
// table, with the session number and countdown, the plate with the dice and
// the bowl, the Tai gate (left) and the Xiu gate (right) with their players,
// totals and own stakes in cash or gold, the result strip, the bet keypad,
// the menu row and the Tai Xiu chat.
//
// The overlay polls nothing itself: the scene below hands it every reply of
// zone 17 (onHandlerMessage). It sends bets (only while betting is open),
// the exit request and the chat-history request.
//
// Main thread only. Amounts are int64 from the keypad to the request.
#pragma once

#include "RequestBook.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChatPanel.h"
#include "MiniGameView.h"
#include "TaiXiuArgs.h"
#include "TaiXiuGate.h"
#include "TaiXiuRecords.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

class BINBetResponse;
class BINEnterRoomResponse;
class BINExitZoneResponse;
class BINInstantMessageHistoryResponse;
class BINInstantMessageResponse;
class BINMatchBeginResponse;
class BINMatchEndResponse;
class BINStartMatchResponse;
class BINTurnResponse;
class BINUpdateMoneyResponse;
class MButton;

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Sprite;
}  // namespace engine

class TamXiNgau : public MiniGameView, public EventHandlerMessageMiniGame {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kZone = 17;
  static constexpr int kTag = 610;
  static constexpr int kCloseTag = 22;
  static constexpr int kTaiGateTag = 179;
  static constexpr int kXiuGateTag = 180;
  static constexpr int kCurrencyTag = 181;
  static constexpr int kChatTag = 345;
  static constexpr int kFirstDigitTag = 613;  // "0"; 622 is "9"
  static constexpr int kThousandTag = 623;
  static constexpr int kEraseTag = 624;
  static constexpr int kSwitchTag = 625;
  static constexpr int kConfirmTag = 626;
  static constexpr int kCancelTag = 627;
  static constexpr int kFirstQuickTag = 628;  // adds 100; 634 adds 100,000
  static constexpr int kAllTag = 635;
  static constexpr int kStatisticsTag = 636;
  static constexpr int kSessionHistoryTag = 637;
  static constexpr int kChatButtonTag = 638;
  static constexpr int kMyBetsTag = 639;
  static constexpr int kTopUsersTag = 649;
  static constexpr int kNanTag = 650;
  static constexpr int kBalancingTag = 11;
  static constexpr int kShakingTag = 12;
  static constexpr int kShakingZOrder = 41;
  static constexpr int kShakingFrames = 12;
  static constexpr float kShakingFrameSeconds = 0.1f;
  static constexpr float kBowlFollow = 0.2f;   // of the finger's travel
  static constexpr float kBowlOpenAt = 0.65f;  // of the bowl's width
  static constexpr int kBoardZOrder = 50;
  static constexpr std::size_t kMaxChatLines = 20;
  // The floating money change: how far it rises (MLabel::createUpdateMoney)
  // and the room it keeps from what it rises beside.
  static constexpr float kMoneyRise = 25.f;
  static constexpr float kMoneyGap = 4.f;
  static constexpr std::size_t kMaxResults = 100;
  static constexpr int kStripCount = 14;
  static constexpr int kChatScope = 2;
  static constexpr float kNoticeSeconds = 2.f;
  static constexpr int kCountDownTag = 0x7c1;

  // What the quick keys add, in key order (628..634).
  static const std::array<std::int64_t, 7> kQuickAmounts;

  static TamXiNgau* create(MiniGameMoneyDelegate* delegate);
  ~TamXiNgau() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;

  // --- the router's entry ---
  void onHandlerMessage(google::protobuf::Message* reply, int typeId) override;
  engine::Node* getMiniGameFrame() override { return panel; }

  // --- gates ---
  GateInfo* getGateInfoById(int typeId);
  // 1 or 11 for side 1 (Tai), 0 or 10 for side 0 (Xiu); 1 for any other side.
  static int getTypeId(int side, bool isCash);
  void updateGateDetail(bool isCash);
  void resetExtraBetLabel();
  void changeTypeTable(bool isCash) { cashFlag = isCash; }

  // --- bets ---
  // Sends the bet in the betting stage only; false when nothing was sent.
  bool betRequest(std::int64_t amount, int typeId);

  // --- keypad and menu ---
  void betLayout(const engine::Size& panelSize, const engine::Size& plateSize);
  void switchBetButton(bool quick);
  void addNumberCallBack(engine::Ref* sender, TouchEventType event);
  void menuCallBack(engine::Ref* sender, TouchEventType event);
  // The keys' arithmetic on an amount for a balance; the amount unchanged
  // when the key does not apply.
  static std::int64_t keypadAmount(int tag, std::int64_t amount, std::int64_t balance);

  // --- presentation of the session (the countdowns, the dice, the strip) ---
  void showCountDown(int seconds, bool hideKeypadAtEnd = false);
  void showMiniCountDown(int seconds);
  void addCanKeoText();
  void showXucxacAnimation(const std::vector<int>& dice, int unused = 0);
  void displayResultSprite(const std::vector<int>& dice);
  void displayResult(const std::vector<int>& dice);
  void displayResultNumber(int total);
  void invisibleResultSprite();
  // The bowl in Nặn mode: a drag anywhere moves it at a fifth of the
  // finger's travel; far enough off the plate it counts as open.
  void addSpriteBatTouchEvent();
  bool distanceBatDia() const;
  void updateListMatchResult(const taixiu::ResultEntry& entry);
  void updateListMatchResult(const std::vector<int>& dice, unsigned int session);
  void updateListMatchResult(int count);

  // --- operations nothing calls ---
  void showToast(const char* text, float seconds);
  void prepareNewMatch();
  void initGateLayout() {}
  void updateListMatchResult(const std::vector<int>& dice);
  void extraBetCallBack(engine::Ref* sender, TouchEventType event);
  void extraBetRequest(int action);
  void extraResponseBetHandler();
  void getLookUpGameHistory(int historyType, int first, int max, int sessionId, bool isCash);
  void lookupGameHistoryResponse();

  // --- state ---
  int getRoomIndex() const { return roomIndex; }
  int getTableState() const { return tableStage; }
  void setTableState(int s) { tableStage = s; }
  std::int64_t getEnteredAmount() const { return enteredAmount; }
  int getSessionId() const { return sessionId; }
  bool isCashFlag() const { return cashFlag; }
  bool isLastMoneyCash() const { return lastMoneyCash; }
  int getSelectedGate() const { return selectedGate; }
  bool isQuickMode() const { return quickMode; }
  bool isBetAllowed() const { return betAllowed; }
  bool isNanMode() const { return nanMode; }
  bool isResultShown() const { return resultShown; }
  bool isChatHistoryReceived() const { return chatHistoryReceived; }
  int getTotalValue() const { return totalValue; }
  const std::vector<int>& getDiceValues() const { return diceValues; }
  const std::vector<taixiu::ResultEntry>& getResultHistory() const { return resultHistory; }
  const std::vector<ItemChat>& getChatLines() const { return chatLines; }
  UIXiNgauGate* getTaiGate() const { return taiGate.get(); }
  UIXiNgauGate* getXiuGate() const { return xiuGate.get(); }
  engine::Node* getPanel() const { return panel; }
  engine::Sprite* getPlate() const { return plate; }
  engine::Sprite* getBowl() const { return bowl; }
  engine::Sprite* getTaiName() const { return taiName; }
  engine::Sprite* getXiuName() const { return xiuName; }
  bool isBowlDraggable() const { return bowlListener != nullptr; }
  engine::Node* getKeypad() const { return keypad; }
  engine::Node* getStrip() const { return strip; }
  MButton* getCloseButton() const { return closeButton; }
  MButton* getCurrencyButton() const { return currencyButton; }
  MButton* getNanButton() const { return nanButton; }
  MButton* getTaiButton() const { return taiButton; }
  MButton* getXiuButton() const { return xiuButton; }
  MButton* findKey(int tag) const;
  const std::vector<engine::Sprite*>& getDiceSprites() const { return diceSprites; }
  engine::Label* getSessionLabel() const { return sessionLabel; }
  engine::Label* getCountDownLabel() const { return countDownLabel; }
  engine::Label* getMiniCountDownLabel() const { return miniCountDownLabel; }
  engine::Node* getMiniCircle() const { return miniCircle; }
  engine::Label* getTotalLabel() const { return totalLabel; }
  ChatPanel* getChat() const;

  const char* kind() const override { return "TamXiNgau"; }

 protected:
  TamXiNgau();

 private:
  // The layout's steps, in the order init runs them.
  void makeGates();
  bool buildPanel();
  bool buildPlate();
  bool buildGate(bool tai);
  void buildStrip();
  void buildCountDowns();
  void buildMenuRow();
  void listenMenu(MButton* button);
  // The two halves of menuCallBack: the keypad's controls, then the menu row.
  bool keypadControl(int tag);
  void menuButton(int tag);

  void enterRoomResponseHandler(const BINEnterRoomResponse& reply);
  void startMatchResponse(const BINStartMatchResponse& reply);
  void turnResponseHandler(const BINTurnResponse& reply);
  void matchBeginResponse(const BINMatchBeginResponse& reply);
  void matchEndResponseHandler(const BINMatchEndResponse& reply);
  // The betting is over (the server's stage, the session's end or the
  // next one): the keypad, the chosen gate and the typed amount go.
  void endBetting();
  // Every gate's players, total and own stake to 0.
  void clearGates();
  // The last session's dice and total go (the next session).
  void clearResult();
  void updateMoneyResponseHandler(const BINUpdateMoneyResponse& reply);
  void betResponseHandler(const BINBetResponse& reply);
  void exitZoneResponseHandler(const BINExitZoneResponse& reply);
  void instantMessageResponseHandler(const BINInstantMessageResponse& reply);
  void instantMessageHistoryHandler(const BINInstantMessageHistoryResponse& reply);

  void applyBetGateInfo(const std::string& value);
  void applyPlayerBetInfo(const std::string& value, bool chooseCurrency);
  void appendChatLine(ItemChat line);
  void openChat();
  void showMoneyChange(std::int64_t amount);
  void showKeypad(bool show);
  void selectGate(int side);
  void confirmBet();
  void closeOverlay();
  std::int64_t balance() const;
  void setSessionId(int id);
  void afterShaking(const std::vector<int>& dice);
  void removeBowlTouchEvent();
  void moveBowlAside(int countDownMs);

  int roomIndex = 0;
  bool nanMode = false;
  engine::Vec2 bowlTouchStart;
  engine::Vec2 bowlStart;
  int tableStage = 0;
  std::int64_t enteredAmount = 0;
  int sessionId = 0;
  bool cashFlag = true;
  int totalValue = 0;
  int selectedGate = -1;
  bool quickMode = true;
  bool betAllowed = true;
  bool lastMoneyCash = true;
  bool chatHistoryReceived = false;
  bool resultShown = false;

  std::vector<std::unique_ptr<GateInfo>> gates;
  std::vector<int> diceValues;
  std::vector<taixiu::ResultEntry> resultHistory;
  std::vector<MButton*> quickButtons;
  std::vector<MButton*> digitButtons;
  std::vector<engine::Sprite*> diceSprites;
  std::unique_ptr<GateInfo> taiWidgetGate;
  std::unique_ptr<GateInfo> xiuWidgetGate;
  std::unique_ptr<UIXiNgauGate> taiGate;
  std::unique_ptr<UIXiNgauGate> xiuGate;
  MButton* currencyButton = nullptr;
  MButton* nanButton = nullptr;
  MButton* closeButton = nullptr;
  MButton* taiButton = nullptr;
  MButton* xiuButton = nullptr;
  std::vector<MButton*> keypadControls;
  engine::Sprite* taiName = nullptr;
  engine::Sprite* xiuName = nullptr;
  engine::Sprite* plate = nullptr;
  engine::Sprite* bowl = nullptr;
  engine::Vec2 bowlRest;
  engine::EventListenerTouchOneByOne* bowlListener = nullptr;  // while the bowl can be dragged
  engine::Sprite* miniCircle = nullptr;
  engine::Node* keypad = nullptr;
  engine::Node* stripHolder = nullptr;
  engine::Node* strip = nullptr;
  engine::Sprite* panel = nullptr;
  engine::Label* sessionLabel = nullptr;
  engine::Label* countDownLabel = nullptr;
  engine::Label* miniCountDownLabel = nullptr;
  engine::Label* totalLabel = nullptr;
  std::vector<ItemChat> chatLines;
  replies::RequestOwner historyOwner;  // the 1036 replies this screen asked for
};
