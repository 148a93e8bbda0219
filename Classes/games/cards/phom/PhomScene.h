// The Phom table (zone 4): the seats, the draw pile, the six action
// buttons, the user's hand grouped by the server's suggestions, and the
// replies that carry a match from the players coming and going to the deal,
// the first turn, the money moves and the next match's preparation.
//
// The turns themselves (the turn reply, the action buttons, the card taps),
// the rebuilding of a running match and the match end are hooks below that
// the turn handling fills in this class.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "Card.h"
#include "CardSprite.h"
#include "PhomPlayer.h"
#include "PlayScene.h"
#include "player.pb.h"

class BINEnterRoomResponse;
class BINStartMatchResponse;
class BINTurnResponse;
class BINMatchEndResponse;
class MButton;
namespace engine {
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class PhomScene : public PlayScene, public CardSpriteMoveDelegate {
 public:
  static constexpr int kZone = 4;
  static constexpr int kGameTag = 59;
  // Action buttons.
  static constexpr int kThrowTag = 240;
  static constexpr int kDrawTag = 242;
  static constexpr int kEatTag = 243;
  static constexpr int kLayDownTag = 245;
  static constexpr int kSendTag = 246;
  static constexpr int kUTag = 247;
  static constexpr int kFirstTurnTag = 440;
  // Depths.
  static constexpr int kDeckZOrder = 1;
  static constexpr int kAvatarZOrder = 21;
  static constexpr int kTableCardZOrder = 22;
  static constexpr int kFirstTurnZOrder = 22;
  static constexpr int kHandZOrder = 23;
  static constexpr int kMoneyZOrder = 42;
  // The last turn's action before any turn.
  static constexpr int kNoAction = 8;
  // Other seats' cards and the draw pile, in card widths.
  static constexpr float kSmallCardScale = 0.65f;
  static constexpr int kPiles = 4;

  using Groups = std::vector<std::vector<int>>;

  static engine::Scene* createScene(int roomIndex, std::vector<BINPlayer> playingPlayers,
                                    std::vector<BINPlayer> waitingPlayers, bool createRoom, int gameTag,
                                    bool displayRoomList, bool passwordRequired, bool vipRoom, int minBet,
                                    const BINEnterRoomResponse* enterRoomResponse);
  // The room list's and the login's form.
  static engine::Scene* createScene(const TableSceneArgs& args);

  // "13-9-5,20-21": groups of card ids, ordered by their first id (not
  // inside), empty groups dropped. Null (and a log line) for a list with a
  // malformed piece or an id that is not a card.
  static std::optional<Groups> parseJSONToPair(const std::string& text);
  // The screen seat of a server table index; -1 for none. An index beyond
  // the table seats only the user himself.
  static int seatOf(int tableIndex, int myTableIndex, int capacity, bool isLocalUser);

  ~PhomScene() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;
  // A tap on a hand card (the turn handling).
  void onEventCardSpriteMove(int number, float x, float y, bool lowered) override;

  void layoutInit();
  void initGame();

  // --- players ---
  void setListPlayerFromParams(const std::vector<BINPlayer>& playing, const std::vector<BINPlayer>& waiting);
  void setPositionPlayer(PhomPlayer& player);
  void displayInfoPlayer(std::vector<PhomPlayer>& list);
  void displayInfoRemainCard(std::vector<PhomPlayer>& list) { displayInfoPlayer(list); }
  void resetDisplayAvatar();
  PhomPlayer* findPlayer(std::int64_t userId);
  PhomPlayer* findWaiting(std::int64_t userId);
  bool isUserPlaying();
  int getCurrentSizePlayers() const;
  int getTableIndexByUserId(std::int64_t userId) const;
  int findIndexPlayer(const std::vector<PhomPlayer>& list, const PhomPlayer& player) const;
  void deleteWaitingPlayer(const std::string& id);
  void sortListPlayer() { PhomPlayer::sortListPlayer(players); }
  void changeFirstTurnUserIdAfterEatCard();
  void kickUserResponseHandler() {}

  // --- the hand ---
  int checkContainsCard(int id) const;
  int checkContainsCardTag(int number) const;
  static bool sortByValue(const Card& a, const Card& b);
  static int checkContainCardInPair(const Groups& groups, int id);
  void refreshCard();
  void sortCard();
  void sortCard(const std::vector<int>& ids);
  void showInitCard();
  void swapCard();
  void addNewCardIntoCardTag(engine::Vec2 position, int id);
  void removeCardAfterThrow(int id);
  void sortCardAfterMoveCardToCenter();
  void resetCardIndex();
  // Where hand card i rests.
  engine::Vec2 slotPosition(int index);
  // The first-turn marker at a user's seat.
  void addFirstTurn(std::int64_t userId);

  // A grouping argument of a start or turn reply ("bestKitCombinations",
  // "pairAvaiables", "kitSameKindAvaiables", "kitStraightAvaiables",
  // "singleCards", "currentCards"); false for another key or a refused list.
  bool applyHandArgument(const std::string& key, const std::string& value);

  // --- what a person sees ---
  int getMatchCountDownTime() const { return matchCountDownTime; }
  std::int64_t getFirstReleaseUserId() const { return firstReleaseUserId; }
  std::int64_t getFirstTurnUserId() const { return firstTurnUserId; }
  std::int64_t getOwnerUserId() const { return ownerUserId; }
  int getMainCardCount() const { return mainCardCount; }
  int getLastTurnAction() const { return lastTurnAction; }
  int getMyTableIndex() const { return myTableIndex; }
  const std::vector<PhomPlayer>& getPlayers() const { return players; }
  const std::vector<Card>& getHandOrder() const { return handOrder; }
  const std::vector<CardSprite*>& getHandSprites() const { return handSprites; }
  const std::vector<int>& getCurrentCards() const { return currentCards; }
  const std::vector<int>& getSingles() const { return singles; }
  const Groups& getBestCombinations() const { return bestCombinations; }
  const Groups& getPairGroups() const { return pairGroups; }
  const std::vector<Avatar*>& getAvatars() const { return avatars; }
  MButton* getActionButton(int tag) const;
  engine::Node* getDeckNode() const { return deckNode; }
  engine::Label* getDeckLabel() const { return deckCountLabel; }
  engine::Sprite* getDeckIcon() const { return deckIcon; }
  engine::Sprite* getHighlightArrow() const { return highLightButton; }

  const char* kind() const override { return "PhomScene"; }

 protected:
  PhomScene() = default;

  // --- hooks of the turn handling ---
  // The action buttons' one callback.
  void actionButtonCallback(int tag);
  // A turn reply of this table.
  void applyTurn(const BINTurnResponse& reply);
  // The match end of this table.
  void applyMatchEnd(const BINMatchEndResponse& reply);
  // The running match from the kept enter-room reply.
  void rebuildRunningMatch(const BINEnterRoomResponse& reply);
  // The rule change has no reply at this table.
  void changeRuleResponse() {}

  // --- the polls, in the order update runs them ---
  void playerEnterRoomResponse();
  void roomOwnerChangedResponse();
  void prepareNewMatchResponse();
  void playerExitRoomResponse();
  void playerExitAfterMatchEndResponse();
  void readyToPlayResponse();
  void cancelExitAfterMatchEndResponse();
  void turnResponse();
  void betResponse();
  void updateMoneyResponse();
  void startMatchResponse();
  void matchBeginResponse();
  void matchEndResponse();

  void applyStartMatchArgument(const std::string& key, const std::string& value, bool& dealt);
  void showDeck(bool visible);
  void setDeckCount(int count);
  void changeOwner(std::int64_t newOwner);
  void replaceCountDown(int milliseconds);
  void clearTableCards();
  void removeHandSprites();
  float smallCardWidth() { return cardWidth() * kSmallCardScale; }

  engine::Sprite* highLightButton = nullptr;
  MButton* btnThrow = nullptr;
  MButton* btnDraw = nullptr;
  MButton* btnEat = nullptr;
  MButton* btnLayDown = nullptr;
  MButton* btnSend = nullptr;
  MButton* btnU = nullptr;
  engine::Label* deckCountLabel = nullptr;
  engine::Node* deckNode = nullptr;
  engine::Sprite* deckIcon = nullptr;
  std::vector<PhomPlayer> players;
  std::vector<Card> handOrder;
  Groups pairGroups;
  Groups bestCombinations;
  Groups uCombination;
  Groups sameKindSets;
  Groups straights;
  std::vector<int> singles;
  std::vector<int> eatenIds;
  std::vector<int> currentCards;
  std::vector<CardSprite*> handSprites;
  std::array<std::vector<OtherCardSprite*>, kPiles> trashPiles;
  std::array<std::vector<OtherCardSprite*>, kPiles> eatenCards;
  std::array<std::vector<std::vector<OtherCardSprite*>>, kPiles> melds;
  int lastTurnAction = kNoAction;
  int matchCountDownTime = 0;
  std::int64_t firstTurnUserId = 0;
  int mainCardCount = 0;
  std::int64_t currentTurnUserId = 0;
  std::int64_t previousTurnUserId = 0;
  std::int64_t nextTurnUserId = 0;
  std::int64_t firstReleaseUserId = 0;
  std::int64_t ownerUserId = 0;
};
