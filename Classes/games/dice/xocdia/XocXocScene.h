// The Xoc Dia room table of zone 21: the gate board with its six gates,
// plate and bowl, the chip bar, the result strip, nine seats (the others
// stand outside the table), the host marker, the room events and the
// resumption of a running match. The chip values come from the table's
// chip model, so the zone-15 room can price its chips its own way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "PlayScene.h"
#include "UIXocDiaGate.h"
#include "XocDiaChips.h"
#include "XocDiaPlayer.h"
#include "XocDiaRoomConfig.h"

class MButton;
class MCircleBar;
class BINMoneyBox;
namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

// What differs between the Xoc Dia rooms besides the chips.
struct XocDiaTableStyle {
  // The host buttons are shown and swapped by the host replies.
  bool liveHostButtons = false;
  // A host change switches the small gates (on only with a host).
  bool hostDecidesSubGates = true;
  std::string restakeImage = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
  std::string theBetImage = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
  bool outlinedBetTitles = false;
};

class XocXocScene : public PlayScene {
 public:
  static constexpr int kZone = 21;
  static constexpr int kSeatCount = 9;
  static constexpr int kSeatLimit = 7;
  static constexpr std::size_t kHistorySize = 32;
  // Tags.
  static constexpr int kRestakeTag = 153;
  static constexpr int kTheBetTag = 154;
  static constexpr int kExtraBet2Tag = 155;
  static constexpr int kStripEntryTag = 156;
  static constexpr int kRegisterHostTag = 157;
  static constexpr int kCancelHostTag = 158;
  static constexpr int kOutsideTag = 159;
  static constexpr int kTrendTag = 160;
  static constexpr int kAllInTag = 161;
  static constexpr int kRingTag = 111;
  static constexpr int kHostMarkerTag = 440;
  static constexpr int kHostMarkerZOrder = 22;
  static constexpr int kMoneyLabelZOrder = 42;
  static constexpr int kReadyTag = 1010;
  static constexpr int kTrendZOrder = 53;
  static constexpr const char* kAllInToast = "Tất tay đấy,cẩn thận !";
  static constexpr const char* kAllInTitle = "Tất cả";

  // The table of an enter-room reply of zone 21 (the int and the first
  // flag after createRoom are not read).
  static engine::Scene* createScene(int roomIndex, std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting,
                                    bool createRoom, int gameTag, bool displayRoomList, bool passwordRequired,
                                    bool vipRoom, int minBet, const BINEnterRoomResponse* reentry,
                                    std::string roomConfig, std::int64_t hostId);
  // The room list's and the login's form.
  static engine::Scene* createScene(const TableSceneArgs& args);
  static XocXocScene* create();

  ~XocXocScene() override;
  bool init() override;
  void update(float dt) override;
  // The table's toasts stand over the bowl, clear of the gates' captions.
  void showToast(const char* text, float seconds);
  void onEventMoneyMiniGame(bool isCash, long long money) override;
  Avatar* findAvatarOfPlayer(std::int64_t userId) override;

  // --- room configuration and layout ---
  void setBetsRatio(const std::string& json);
  void layoutInit();
  void initGame();
  static std::vector<std::pair<int, std::int64_t>> parseJSONtoVector(const std::string& json);

  // --- players and seats ---
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting);
  static XocDiaPlayer convertFromBINPlayer(const BINPlayer& p) { return XocDiaPlayer::fromBINPlayer(p); }
  void sortListPlayer();
  void displayInfoPlayer();
  void setPositionPlayer(XocDiaPlayer& player, int i);
  void resetDisplayAvatar();
  void showNumberPlayerOutsite();
  std::vector<XocDiaPlayer> getLstPlayerOutSite();
  XocDiaPlayer* findPlayer(std::int64_t userId);
  XocDiaPlayer* findWaiting(std::int64_t userId);
  bool isUserPlaying();
  int getCurrentSizePlayers() const;
  void deleteWaitingPlayer(const std::string& id);

  // --- host ---
  std::int64_t getHostId() const { return hostId; }
  void setHostId(std::int64_t id) { hostId = id; }
  engine::Sprite* addHostSprite();
  engine::Vec2 getHostPosition();
  void placeHostMarker();

  // --- money ---
  // A balance in the room's currency.
  void updateMoneyLabel(std::int64_t userId, std::int64_t change, std::int64_t money, bool show);
  // A balance in the currency `isCash` names: the seat and the table's
  // own money follow it only when that is the room's currency.
  void updateMoneyLabel(std::int64_t userId, bool isCash, std::int64_t change, std::int64_t money, bool show);
  void updateBetLabel(engine::Label* a, engine::Label* b, const std::string& textA, const std::string& textB);

  // --- chips ---
  void resetRatioChip(std::int64_t money);
  std::int64_t getBetRatio() const { return currentChipValue; }
  void setBetRatio(std::int64_t value) { currentChipValue = value; }
  void chipCallBack(engine::Ref* chip, engine::ui::Widget::TouchEventType type);
  void tattayCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);
  void showChipClicked(const std::string& name);
  // The chip of that place in the bar: its value and the ring together.
  void selectChip(int index);
  void showTattayClicked();
  int getChipType(std::int64_t amount) const;
  std::pair<std::int64_t, std::int64_t> getCountOfChip(std::int64_t amount, int unit) const;
  void addChipWhenBet(int gateId, const std::string& chipFrame, std::int64_t userId);
  void drawChipsOnGate(int gateId, std::int64_t amount, std::int64_t userId);
  void refundsChip(engine::Vec2 to, engine::Vec2 from, std::int64_t amount);
  void addChipWinMoney(engine::Vec2 to, engine::Vec2 from, int, int);
  UIXocDiaGate* findGateById(int id);
  double getTypeBetRatio(int gateId) const { return xocdia::lastRatioOf(betRatios, gateId); }
  std::int64_t getUserMinBet(std::int64_t minBet) const;
  std::string getGateName(std::int64_t id) const;

  // --- match display ---
  std::vector<UIXocDiaGate*> findGateByResult(int v);
  void updateBetGatesAfterMatchEnd(int v);
  void updateListMatchResult(int v);
  void displayResult();
  void showListResult(bool visible);
  // The countdown on the bowl; the betting window shakes only its last
  // seven steps.
  void startCountDown(int seconds, bool bettingWindow);
  void stopCountDown();

  // --- touch ---
  void menuCallBack(engine::Ref* button, engine::ui::Widget::TouchEventType type);
  void betCallback(engine::Ref* gate, engine::ui::Widget::TouchEventType type);
  void extraBetCallback(engine::Ref* button, engine::ui::Widget::TouchEventType type);
  void setVisibleBetButton(bool visible);
  // The gate trade: 3 sells, 5 buys the gate.
  void getSellBuyGate(int action, int gateId);

  // --- for the screens and tests ---
  const std::vector<UIXocDiaGate*>& getGates() const { return gates; }
  const std::vector<XocDiaPlayer>& getPlayers() const { return players; }
  const std::vector<Avatar*>& getAvatars() const { return avatars; }
  const std::vector<int>& getSeatOrder() const { return seatOrder; }
  const std::vector<int>& getResultHistory() const { return resultHistory; }
  const std::vector<std::int64_t>& getBetSteps() const { return betSteps; }
  const std::vector<std::pair<double, double>>& getBetRatios() const { return betRatios; }
  const xocdia::ChipModel& getChipModel() const { return *chipModel; }
  std::int64_t getOwnMoney() const { return ownMoney; }
  bool isSubGatesEnabled() const { return subGatesEnabled; }
  bool isBettingOpen() const { return bettingOpen; }
  bool isAllIn() const { return allIn; }
  bool amIHost() const { return iAmHost; }
  int getEvenCount() const { return evenCount; }
  int getOddCount() const { return oddCount; }
  int getDiceValue() const { return diceValue; }
  int getStage() const { return stage; }
  engine::Node* getChipBar() const { return chipBar; }
  engine::Label* getOutsideCountLabel() const { return outsideCountLabel; }
  engine::Sprite* getOutsideBadge() const { return outsideBadge; }
  MButton* getOutsideButton() const { return outsideButton; }
  MButton* getRegisterHostButton() const { return registerHostButton; }
  MButton* getCancelHostButton() const { return cancelHostButton; }
  MButton* getRestakeButton() const { return restakeButton; }
  MButton* getTheBetButton() const { return theBetButton; }
  engine::Sprite* getStripBackground() const { return stripBackground; }
  engine::Label* getEvenCountLabel() const { return evenCountLabel; }
  engine::Label* getOddCountLabel() const { return oddCountLabel; }
  engine::Sprite* getBoard() const { return board; }
  engine::Sprite* getPlate() const { return plate; }
  engine::Sprite* getBowl() const { return bowl; }
  engine::Label* getCountDownNumber() const { return countDownNumber; }
  const std::vector<engine::Sprite*>& getSellMarks() const { return sellMarks; }
  const std::vector<engine::Sprite*>& getBuyMarks() const { return buyMarks; }
  bool mayOthersBuy() const { return othersMayBuy; }
  bool mayHostSell() const { return hostMaySell; }
  const std::vector<engine::Sprite*>& getCoins() const { return coins; }

  const char* kind() const override { return "XocXocScene"; }

 protected:
  // The zone's own table: its zone id and chip model.
  XocXocScene(int zone, std::unique_ptr<xocdia::ChipModel> model, XocDiaTableStyle style);
  XocXocScene();
  // Fills a made table from the enter-room reply and puts it in a scene.
  static engine::Scene* makeScene(XocXocScene* table, int roomIndex, std::vector<BINPlayer> playing,
                                  std::vector<BINPlayer> waiting, bool createRoom, bool passwordRequired, bool vipRoom,
                                  int minBet, const BINEnterRoomResponse* reentry, const std::string& roomConfig,
                                  std::int64_t hostId);
  static int clampedMinBet(std::int64_t minBet);

  // The layout's steps, in the order layoutInit runs them.
  bool placeBoard();
  void newDesign();
  void placeGates();
  void addResultStrip();
  void addHostButtons();
  void makeCoins();
  void makeBetButtons();
  void buildChipBar();
  void addOutsideButton();
  void addTrendButton();
  void addBowlCountDown();
  void addTableFront();
  void handleReEnterRoom(const BINEnterRoomResponse& r);
  void showWaitingNotice();
  bool isMe(std::int64_t userId) const;
  std::int64_t roomMoneyOf(const XocDiaPlayer& p) const { return p.getMoney(vipRoom); }
  engine::Vec2 outsidePoint() const;
  // A reply of another zone: to its overlay when that zone is one. True
  // when the reply was not this table's.
  bool routedElsewhere(int zone, google::protobuf::Message* reply, int typeId);
  // A reply's gate totals (or own totals) onto the gates.
  void showGateTotals(const std::string& json, bool total);
  void showGateTotals(const std::vector<std::pair<int, std::int64_t>>& amounts, bool total);
  void applyMoneyBox(const BINMoneyBox& box, bool ownZone);
  // The turn reply's stage and its arguments.
  void applyStage(int action);
  void applyTurnArgument(const BINMapFieldEntry& e, std::int64_t& buyer);
  void applyRefunds(const std::string& json);
  // A sell or buy mark on a gate; the one at a gate, searched newest first.
  void addMark(std::vector<engine::Sprite*>& marks, int gateId, bool sell);
  void removeMarkAt(std::vector<engine::Sprite*>& marks, int gateId);
  void removeMarks(std::vector<engine::Sprite*>& marks);
  void setHostButtons(bool registerShown, bool cancelShown);
  void openTrendBoard();

  // A match's own state back to none: the stage, the dice value, the
  // rescale, the marks and the trade flags (a new match prepared or started).
  void newMatchState();

  // Polls, in the order update runs them.
  void prepareNewMatchResponse();
  void exitAfterMatchEndResponse();
  void playerEnterRoomResponse();
  void playerExitRoomResponse();
  void cancelExitResponse();
  void hostRegistration();
  void extraBetHandler();
  void readyToPlayResponse();
  void hostChangeHandler();
  void roomOwnerChangedResponse();
  void turnResponseHandler();
  void betResponseHandler();
  void updateMoneyResponseHandler();
  void startMatchResponseHandler();
  void matchBeginResponseHandler();
  void matchEndResponseHandler();

  int zone = kZone;
  std::unique_ptr<xocdia::ChipModel> chipModel;
  XocDiaTableStyle style;

  std::vector<int> seatOrder;
  std::vector<int> resultHistory;
  std::vector<std::int64_t> betSteps;
  std::vector<std::int64_t> baseSteps;
  double ownerRatio = 0;
  std::vector<XocDiaPlayer> players;
  std::vector<engine::Sprite*> coins;
  std::vector<engine::Sprite*> buyMarks;
  std::vector<engine::Sprite*> sellMarks;
  std::vector<std::pair<double, double>> betRatios;
  std::vector<UIXocDiaGate*> gates;
  MButton* restakeButton = nullptr;
  MButton* theBetButton = nullptr;
  MButton* registerHostButton = nullptr;
  MButton* cancelHostButton = nullptr;
  MButton* outsideButton = nullptr;
  MButton* trendButton = nullptr;
  engine::Label* outsideCountLabel = nullptr;
  engine::Sprite* outsideBadge = nullptr;
  engine::Node* chipBar = nullptr;
  engine::Sprite* stripBackground = nullptr;
  engine::Sprite* plate = nullptr;
  engine::Sprite* bowl = nullptr;
  MCircleBar* countDownRing = nullptr;
  engine::Label* countDownNumber = nullptr;
  engine::Sprite* board = nullptr;
  engine::Label* evenCountLabel = nullptr;
  engine::Label* oddCountLabel = nullptr;
  float scale = 1.f;
  std::int64_t currentChipValue = 0;
  bool allIn = false;
  int diceValue = -1;
  int evenCount = 0;
  int oddCount = 0;
  int stage = 0;
  std::int64_t ownMoney = 0;
  std::int64_t hostId = -1;
  int selectedChip = 0;
  bool bettingOpen = false;
  bool iAmHost = false;
  bool othersMayBuy = false;
  bool hostMaySell = false;
  bool rescaled = false;
  bool subGatesEnabled = false;
  int seatLimit = kSeatLimit;
  engine::Vec2 bowlRestPosition;
};
