// The Mau Binh table (zone 12): up to four players are dealt 13 cards each
// and, before the server's deadline, split them into the first branch (five
// cards), the centre branch (five) and the last branch (three), each at
// least as strong as the next. The table deals with an animation, lets the
// user arrange by dragging a card onto another or with one tap, labels the
// branches, warns of a wrong order or an instant win, reports the
// arrangement, and shows the server's comparison branch by branch.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Card.h"
#include "CardSprite.h"
#include "MauBinhCardHandler.h"
#include "MauBinhCardSprite.h"
#include "MauBinhPlayer.h"
#include "MauBinhTableRules.h"
#include "common/CardTableScene.h"
#include "engine/Widgets.h"
#include "enter_room.pb.h"
#include "player.pb.h"

class MButton;
class BINMatchEndResponse;
namespace engine {
class Label;
class LayerColor;
class Scene;
class Sprite;
}  // namespace engine

class MauBinhScene : public CardTableScene, public CardSpriteMoveDelegate {
 public:
  static constexpr int kZone = 12;
  static constexpr int kGameTag = 73;
  // Buttons.
  static constexpr int kStartTag = 2001;
  static constexpr int kReadyTag = 2002;
  static constexpr int kFinishTag = 2003;
  static constexpr int kAutoArrangeTag = 2005;
  static constexpr int kReArrangeTag = 2006;
  static constexpr int kDarkOverlayTag = 111;
  // finishTurn.
  static constexpr int kArranging = 0;
  static constexpr int kFinished = 1;
  static constexpr int kDeadlinePassed = 2;
  // Depths.
  static constexpr int kWarningZOrder = 37;
  // The arrangement view's rows reach this many card heights above the
  // visible bottom; the warning banner sits right above them.
  static constexpr float kViewHeightInCards = 4.2f;
  static constexpr int kLabelZOrder = 35;
  static constexpr int kButtonZOrder = 21;
  static constexpr int kOverlayZOrder = 20;
  static constexpr int kCoverZOrder = 22;
  static constexpr int kResultZOrder = 41;
  static constexpr float kDealToViewSeconds = 3.0f;

  static engine::Scene* createScene(int roomIndex, std::vector<BINPlayer> playing, std::vector<BINPlayer> waiting,
                                    bool createRoom, int gameTag, bool displayRoomList, bool passwordRequired,
                                    bool vipRoom, int minBet, const BINEnterRoomResponse* enterRoom);
  // The room list's and the login's form.
  static engine::Scene* createFromArgs(const TableSceneArgs& args);

  ~MauBinhScene() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;
  void onEventCardSpriteMove(int cardId, float x, float y, bool unused) override;

  // Own card width: 0.075 of the visible width (self rows, covers,
  // results). It hides the base's virtual W / 12 on purpose: the base keeps
  // that one for the seats and the card row it lays out.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  float cardWidth() const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  // The draggable cards' width.
  // The draggable cards' width: it sizes the whole arrangement view.
  float dragCardWidth() const;

  void initMenu() override;
  void initGame();
  void cardCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
  void buttonPressed(int tag);

  // --- players ---
  MauBinhPlayer* findPlayer(std::int64_t userId);
  MauBinhPlayer* findWaiting(std::int64_t userId);
  bool isUserPlaying();
  int getCurrentSizePlayers();
  int findIndexPlayer(const std::vector<MauBinhPlayer>& list, const MauBinhPlayer& player) const;
  void deleteWaitingPlayer(std::int64_t userId);
  void sortListPlayer();

  // --- arrangement (the hand's positions 0-4, 5-9, 10-12 are the branches) ---
  void distributeCardEffect();
  void addSpriteCards();
  void getAllRankCardValue();
  void addTurnCardSuggest(int branch);
  void getAllRankCardValueMatchEnd(std::vector<std::vector<OtherCardSprite*>>& rows);
  void suggestSortCard();
  void changeSpriteCards();
  void cancelFinishSortCard();
  void finishSortCard(bool ping);
  void showCardSelf(bool show);
  void showCardSprite(bool show);
  // The arrangement of the last match closes: its timer, cards, overlay
  // and buttons (a new match or its preparation came without a match end).
  void closeArrangement();
  void sendTurnRequest();
  // The view stays as reported: no buttons, no drags, no labels.
  void lockArrangement();
  // Forgets the last match: its cards, banners, labels and statuses.
  void resetMatch();
  void sendSortedCard();
  void swapCardSprite(int branchA, int indexA, int branchB, int indexB);
  std::vector<int> getCardValuesBranch(int branch) const;
  void handleReEnterRoom(const BINEnterRoomResponse& reply);
  void addSoChi(int seconds);
  void handleFinishSortCard(std::int64_t userId, bool finished);
  // Where card k of a self row of n cards sits (row r, `rowOffset` rows up).
  engine::Vec2 selfRowPosition(int k, int n, int r, float rowOffset) const;
  engine::Vec2 dragCardHome(int column, int row) const;

  // --- match end ---
  void addDisplayTurnName(const std::string& levelBranch, int seconds);
  void handleCompareTurn(std::int64_t userId, int code, const std::string& text, const std::vector<int>& cards,
                         int seconds);
  void addEmotion(std::int64_t userId, int code, const std::string& text, engine::Vec2 position, int seconds,
                  bool positive);
  void handleWinLose(const BINMatchEndResponse& reply);

  // Not called by the table.
  bool containPointCard(engine::Vec2 point, engine::Vec2 origin, engine::Size size) const;
  engine::Vec2 getCardPostion(int row, int column);
  engine::Sprite* createMauBinhSprite(int id);
  void getCardValues() {}
  void menuCallBack() {}

  // --- what the table shows and holds (tests, the runner) ---
  const std::vector<int>& getHand() const { return hand; }
  const std::vector<MauBinhPlayer>& getPlayers() const { return players; }
  const std::array<std::vector<MauBinhCardSprite*>, 3>& getBranchSprites() const { return branchSprites; }
  const std::array<std::vector<OtherCardSprite*>, 3>& getSelfRows() const { return selfRows; }
  engine::Label* getBranchLabel(int branch) const { return branchLabels[static_cast<std::size_t>(branch)]; }
  engine::Label* getWarningLabel() const { return warningLabel; }
  engine::Sprite* getWarningBanner() const { return warningBanner; }
  engine::Label* getCountDownLabel() const { return countDownLabel; }
  MButton* getButton(int tag) const;
  int getFinishTurn() const { return finishTurn; }
  const maubinh::ArrangementTimer& getTimer() const { return timer; }
  int getMyTableIndex() const { return myTableIndex; }
  const std::vector<engine::Node*>& getKeptEffects() const { return keptEffects; }

  const char* kind() const override { return "MauBinhScene"; }
  int tableZone() const override { return kZone; }

 protected:
  MauBinhScene() = default;

 private:
  // The timer that deals the cards into the arrangement view; closing the
  // view cancels it.
  static constexpr const char* kArrangementDealKey = "maubinh_arrangement_view";

  MauBinhPlayer convertFromBINPlayer(const BINPlayer& p) const;
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting);
  void displayInfoRemainCard();
  void setPositionPlayer(MauBinhPlayer& player);
  void resetDisplayAvatar();
  bool setHand(const std::vector<int>& ids, const char* what);
  void rebuildCardsFromHand();
  void removeDragCards();
  void hideWarnings();
  void stopCountDownLabel();
  void startCountDownLabel(int seconds);
  void runArrangementTimer();

  Player* moneyRecord(std::int64_t userId) override;
  // The parts of the menu: the wrong-order banner, the branch labels, the
  // arrangement buttons with the shade, the arrangement countdown.
  void buildWarning();
  // Whether a match end's step (user id -> cards) belongs to a match that
  // ended before the re-entry.
  bool staleResults(const std::map<std::int64_t, std::vector<int>>& step);
  void buildBranchLabels();
  void buildArrangeButtons();
  void buildCountDown();

  // The polls, in the order update runs them.
  void readyToPlayResponse();
  void playerExitRoomResponse();
  void playerExitAfterMatchEndResponse();
  void cancelExitAfterMatchEndResponse();
  void roomOwnerChangedResponse();
  void playerEnterRoomResponse();
  void prepareNewMatchResponseHandler();
  void turnResponseHandler();
  void betResponse();
  void startMatchResponseHandler();
  void matchBeginResponse();
  void matchEndResponseHandler();

  std::vector<MauBinhPlayer> players;
  std::vector<int> hand;
  std::vector<Card> cards;
  std::array<std::vector<MauBinhCardSprite*>, 3> branchSprites;
  std::array<MauBinhCardHandler::Evaluation, 3> branchEvaluations;
  std::array<int, 3> branchTypes{};
  std::array<std::vector<OtherCardSprite*>, 3> selfRows;
  std::array<std::vector<int>, 3> rowValues;
  std::array<std::vector<OtherCardSprite*>, 3> seatCovers;
  std::vector<engine::Node*> keptEffects;
  std::array<engine::Label*, 3> branchLabels{};
  engine::Sprite* warningBanner = nullptr;
  engine::Label* warningLabel = nullptr;
  engine::Sprite* countDownEllipse = nullptr;
  engine::Label* countDownLabel = nullptr;
  MButton* finishButton = nullptr;
  MButton* autoArrangeButton = nullptr;
  MButton* reArrangeButton = nullptr;
  engine::LayerColor* darkOverlay = nullptr;
  maubinh::ArrangementTimer timer;
  int matchCountDownTime = 0;
  int finishTurn = kArranging;
  // Back in a match whose hand is being arranged: until a comparison names
  // the kept hand's cards, a match end is the last match's, not this one's.
  bool reenteredArranging = false;
  // A step of the last match came since: its result is the last match's too.
  bool lastMatchComparing = false;
  int nextPing = 0;
  std::vector<int> resultCodes;
  std::vector<std::string> resultTexts;
};
