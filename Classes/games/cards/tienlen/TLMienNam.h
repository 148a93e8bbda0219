// The Tien Len Mien Nam table (zone 5, four seats; zone 6, two seats): the
// seats and the room's events, the deal, the own hand with its play, skip and
// deselect buttons and the tap suggestion, the piles on the table, the
// automatic pass, the match end with its effects, the two room rules and the
// rebuild of a running match from the kept enter-room reply. The server
// decides every play; the table only shows and advises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Card.h"
#include "CardSprite.h"
#include "JSONObject.h"
#include "OnEvenListener.h"
#include "common/CardTableScene.h"
#include "engine/Widgets.h"
#include "tienlen/TLMNPlayer.h"

class BINMapFieldEntry;
class BINMatchEndResponse;
class MButton;
namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

// The clip number of a played combination (the table plays none; -1 means
// no clip): type 0 0..5; a single 28..31 with a two, else 22..27; a
// straight 10..15; same value: three cards 10..11, else 32..33 with a two,
// else 16..21; any other type -1.
int getSound(int type, const std::vector<int>& cards);

class TLMienNam : public CardTableScene, public CardSpriteMoveDelegate, public OnEvenListener<bool> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;

  static constexpr int kPlayTag = 108;
  static constexpr int kSkipTag = 109;
  static constexpr int kChangeRuleTag = 121;
  static constexpr int kDeselectTag = 122;
  static constexpr int kRulePanelTag = 700;
  static constexpr int kRulePanelZOrder = 53;
  static constexpr int kPassToastTag = 640;
  static constexpr int kPassToastZOrder = 55;
  // The shades and effects of a match end; a new match removes them.
  static constexpr const char* kMatchEndShowName = "match_end_show";
  static constexpr int kEatTag = 1001;
  static constexpr int kHiddenCountCode = 1008;
  static constexpr int kFirstTurnCode = 1009;
  static constexpr int kSeatZOrder = 21;
  static constexpr int kHandZOrder = 23;
  // Hand sprites carry this plus their card id (the runner's scripts tap
  // them by tag).
  static constexpr int kHandCardTagBase = 800;
  static constexpr float kAutoPassSeconds = 3.f;
  static constexpr int kCoversPerSeat = 8;
  static constexpr const char* kAutoPassKey = "tlmn_auto_pass";

  // The turn reply's argument keys, in this order.
  static const char* const TurnResponseKey[3];

  // `keptReply`: the enter-room reply of a running match, or null.
  static engine::Scene* createScene(int roomIndex, std::vector<BINPlayer> playingPlayers,
                                    std::vector<BINPlayer> waitingPlayers, bool createRoom, int gameTag,
                                    bool displayRoomList, bool passwordRequired, bool vipRoom, int minBet,
                                    std::string cardRemainingCount, std::unique_ptr<BINEnterRoomResponse> keptReply);

  bool init() override;
  void update(float dt) override;
  void onExit() override;
  void initMenu() override;
  void initGame(const std::string& cardRemainingCount);

  // --- reply handlers, in the poll order ---
  void cancelExitAfterMatchEndResponseHandler();
  void playerExitAfterMatchEndResponse();
  void playerExitRoomResponse();
  void roomOwnerChangedResponseHandler();
  void prepareNewMatchResponseHandler();
  void playerEnterRoomResponseHandler();
  void kickUserResponseHandler();
  void readyToPlayResponseHandler();
  void changeRuleResponseHandler();
  void turnResponseHandler();
  void betResponseHandler();
  void startMatchResponseHandler();
  void matchBeginResponseHandler();
  void matchEndResponseHandler();

  // --- players and seats ---
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting,
                               const std::string& cardRemainingCount);
  static TLMNPlayer convertFromBINPlayer(const BINPlayer& player);
  void displayInfoRemainCard(std::vector<TLMNPlayer>& list);
  void setPositionPlayer(TLMNPlayer& player);
  TLMNPlayer* findPlayer(std::int64_t userId);
  TLMNPlayer* findWaiting(std::int64_t userId);
  int getCurrentSizePlayers() const;
  void resetDisplayAvatar();
  void parseRemainCards(const std::string& json);
  // The cards a player holds, on his record and at his seat.
  void setCardCount(std::int64_t userId, int count);
  void hideOtherCovers();

  // --- match preparation ---
  void resetMatch();
  void sortCard(std::vector<int> ids);
  void showInitCard();
  void createCards(int index);
  void handleReEnterRoom(const BINEnterRoomResponse* reply);

  // --- rules ---
  void showChangeRule(bool hidden, bool firstTurn);
  using PlayScene::menuCallBack;
  void menuCallBack(engine::Ref* sender, TouchEventType type);
  using OnEvenListener<bool>::onEvent;
  void onEvent(int code, bool value) override;

  // --- plays ---
  void cardCallBack(engine::Ref* sender, TouchEventType type);
  void boChon();
  void handlePassUp(float dt);
  void onEventCardSpriteMove(int cardId, float x, float y, bool wasRaised) override;
  static std::pair<std::string, std::vector<int>> parseTurnResponse(const BINMapFieldEntry& entry);
  void handleTurnResponseValues(const std::vector<std::pair<std::string, std::vector<int>>>& values);
  void moveCardToCenter(const std::vector<int>& cards, bool own, Avatar* seat);
  void sortCardAfterMoveCardToCenter(int unused);

  // --- match end ---
  void handleWinLose(const BINMatchEndResponse* reply);
  static std::vector<JSONObject> parseJSONString(const std::string& json);
  static std::vector<std::pair<std::int64_t, std::vector<int>>> parseCardValue(const std::string& json);
  void handleCardValue(const std::vector<std::pair<std::int64_t, std::vector<int>>>& pairs, bool special);
  void handleEmotion(std::int64_t userId, int emoticonId, const std::string& text);

  // --- present without a caller ---
  void resetCountDownAll();
  void sortListPlayer();
  static int findIndexPlayer(const std::vector<TLMNPlayer>& list, const TLMNPlayer& player);
  int getPositionOfUserId(const std::string& id) const;
  bool isUserPlaying();
  TLMNPlayer* currentUser();
  void deleteWaitingPlayer(const std::string& id);
  void playCallBack(engine::Ref* sender, TouchEventType type);

  // --- what tests and the runner read ---
  const std::vector<Card>& getHand() const { return hand; }
  const std::vector<CardSprite*>& getHandSprites() const { return handSprites; }
  const std::vector<std::vector<OtherCardSprite*>>& getPiles() const { return piles; }
  const std::vector<int>& getCardsToBeat() const { return cardsToBeat; }
  const std::vector<OtherCardSprite*>& getDealtCovers(int position) const { return dealtCovers[position & 3]; }
  const std::vector<TLMNPlayer>& getPlayers() const { return players; }
  const std::vector<Avatar*>& getAvatars() const { return avatars; }
  MButton* getPlayButton() const { return playButton; }
  MButton* getSkipButton() const { return skipButton; }
  MButton* getDeselectButton() const { return deselectButton; }
  MButton* getChangeRuleButton() const { return changeRuleButton; }
  engine::Label* getRuleLabel() const { return ruleLabel; }
  bool isHiddenCardRemainingCount() const { return hiddenCardRemainingCount; }
  bool isPreviousWinnerGoFirst() const { return previousWinnerGoFirst; }
  bool isMatchRunning() const { return matchRunning; }
  bool isAutoPassDue() const { return autoPassDue; }
  int getMyTableIndex() const { return myTableIndex; }
  int getCapacity() const { return capacity; }
  float getHandSpacing() const { return handSpacing; }

  const char* kind() const override { return "TLMienNam"; }

 protected:
  TLMienNam() = default;

 private:
  Player* moneyRecord(std::int64_t userId) override { return findPlayer(userId); }
  std::vector<int> cardTagToInts() const;
  CardSprite* unplayedSprite(int id) const;
  void dimOwnCards(const std::vector<int>& keepLit, bool dimAll);
  void undimOwnCards();
  // The buttons after another seat's play when the own player is next.
  void offerAnswer(const std::vector<int>& toBeat);
  void cancelAutoPass();
  // Forgets the turn in progress: the cards to beat, the tap's suggestion
  // and a pending automatic pass.
  void resetTurn();
  void sendTurn(const std::vector<BINMapFieldEntry>& args);
  void showPassToast();
  engine::Node* coverLayer(std::uint8_t alpha, int z, float staySeconds, float fadeSeconds);

  std::vector<Card> hand;
  std::vector<int> cardsToBeat;
  std::vector<CardSprite*> handSprites;
  float handSpacing = 0.5f;
  std::vector<std::vector<OtherCardSprite*>> piles;
  std::vector<OtherCardSprite*> dealtCovers[4];
  MButton* playButton = nullptr;
  MButton* skipButton = nullptr;
  MButton* deselectButton = nullptr;
  MButton* changeRuleButton = nullptr;
  engine::Label* ruleLabel = nullptr;
  bool matchEnd = false;
  std::int64_t currentTurnUserId = 0;
  std::int64_t nextTurnUserId = 0;
  std::int64_t firstTurnUserId = 0;
  int turnCountDownTime = 0;
  int matchCountDownTime = 0;
  int changeOwnerRoomCd = 0;
  std::vector<TLMNPlayer> players;
  bool matchRunning = false;
  // A match end or a preparation came and no start since: a late turn of
  // the ended match changes nothing.
  bool matchClosed = false;
  bool hiddenCardRemainingCount = false;
  bool previousWinnerGoFirst = false;
  bool autoPassDue = false;
  // A tap of this turn has already raised a suggestion.
  bool tapSuggested = false;
};
