// The Phom table (zone 4): the seats, the draw pile, the six action
// buttons, the user's hand grouped by the server's suggestions, and the
// replies that carry a match from the players coming and going to the deal,
// the first turn, the money moves and the next match's preparation.
//
// The layout, the seats and the hand live in PhomScene.cpp, the polls in
// PhomReplies.cpp, the turns (the action buttons, the turn reply and what
// each move shows) in PhomTurns.cpp; the rebuilding of a running match from the kept
// enter-room reply and the match end in PhomMatchState.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AppRegistry.h"
#include "Card.h"
#include "CardSprite.h"
#include "PhomPlayer.h"
#include "common/CardTableScene.h"
#include "engine/Widgets.h"
#include "player.pb.h"

class BINEnterRoomResponse;
class BINStartMatchResponse;
class BINTurnResponse;
class BINMatchEndResponse;
class BINTextEmoticon;
class MButton;
namespace engine {
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine

// The "action" of a turn request and of a turn reply.
enum class PhomTurnType {
  kThrow = 1,
  kPick = 2,
  kEat = 3,
  kConsign = 4,
  kRelease = 5,
  kAutoRelease = 6,
  kU = 7,
};

class PhomScene : public CardTableScene, public CardSpriteMoveDelegate {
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
  // Tags the callback answers though no button of this table carries them.
  static constexpr int kReadyTag = 117;
  static constexpr int kStartTag = 244;
  // Children of cards: the eat marker and the mark of a card that can be sent.
  static constexpr int kEatMarkerTag = 1001;
  static constexpr int kSendMarkTag = 1;
  // Depths.
  static constexpr int kDeckZOrder = 1;
  static constexpr int kAvatarZOrder = 21;
  static constexpr int kTableCardZOrder = 22;
  static constexpr int kFirstTurnZOrder = 22;
  static constexpr int kHandZOrder = 23;
  static constexpr int kMoneyZOrder = 42;
  static constexpr int kEffectZOrder = 41;
  static constexpr int kUCardZOrder = 32;
  static constexpr int kMatchEndLayerTag = 1017;
  // What a match end shows for a while; a new match removes it.
  static constexpr const char* kMatchEndShowName = "match_end_show";
  // The last turn's action before any turn.
  static constexpr int kNoAction = 8;
  // Other seats' cards and the draw pile, in card widths.
  static constexpr float kSmallCardScale = 0.65f;
  static constexpr int kPiles = 4;

  using Groups = std::vector<std::vector<int>>;
  using JSONPairs = std::vector<std::pair<std::string, std::string>>;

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
  // The members of a JSON object as (name, value) texts in order. A JSON
  // string holding an object (a double-encoded value) is read in turn;
  // integer members give their decimal text; members of other types are
  // skipped. Null (and a log line) when the text is no object either way.
  static std::optional<JSONPairs> parseJSONString(const std::string& text);

  ~PhomScene() override;
  bool init() override;
  void onExit() override;
  void update(float dt) override;
  // A tap on a hand card: a card just raised lowers every other one.
  void onEventCardSpriteMove(int number, float x, float y, bool lowered) override;

  // --- the turns ---
  // The action buttons' one callback, by the sender's tag (also 117 ready
  // and 244 start); acts when the touch ends.
  using PlayScene::menuCallBack;
  void menuCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
  void throwCard();
  void pickCard();
  void eatCard();
  void releaseCard(const std::vector<int>& ids);
  void autoReleaseCard();
  void consignedCards();
  void u();
  void highLightButton(bool on);
  void disableAllCardButton();
  // What a turn shows, by the last turn action.
  void turnTypeResponse(float countDown, const std::string& turnCards, bool canEat);
  // Where a seat's laid-down melds start.
  engine::Vec2 meldBase(Avatar* avatar);
  // The rebuild from a kept enter-room reply; run once by initGame.
  void enterRoomResponseHandler(const BINEnterRoomResponse& reply);
  // The polls of the turn (1011) and the match end (1017), run by update.
  void turnResponseHandler();
  void matchEndResponseHandler();

  void layoutInit();
  // The draw pile, its icon and its count, hidden until a deal.
  void buildDeck();
  void placeDeckCount();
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
  // The hand in this order; `deal` false lays it in place at once, as a
  // re-entry finds it already dealt.
  void sortCard(const std::vector<int>& ids, bool deal = true);
  void showInitCard(bool deal = true);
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
  engine::Sprite* getHighlightArrow() const { return highLightArrow; }
  const std::vector<OtherCardSprite*>& getTrashPile(int seat) const { return trashPiles.at(static_cast<std::size_t>(seat)); }
  const std::vector<OtherCardSprite*>& getEatenCards(int seat) const { return eatenCards.at(static_cast<std::size_t>(seat)); }
  const std::vector<std::vector<OtherCardSprite*>>& getMelds(int seat) const { return melds.at(static_cast<std::size_t>(seat)); }
  const std::vector<int>& getEatenIds() const { return eatenIds; }
  const Groups& getUCombination() const { return uCombination; }
  std::int64_t getCurrentTurnUserId() const { return currentTurnUserId; }
  std::int64_t getPreviousTurnUserId() const { return previousTurnUserId; }
  std::int64_t getNextTurnUserId() const { return nextTurnUserId; }

  const char* kind() const override { return "PhomScene"; }
  int tableZone() const override { return kZone; }

 protected:
  PhomScene() = default;

  // A turn reply of this table.
  void applyTurn(const BINTurnResponse& reply);
  void applyTurnArgument(const std::string& key, const std::string& value, bool& canEat, std::string& turnCards);
  // The match end of this table.
  void applyMatchEnd(const BINMatchEndResponse& reply);
  // --- steps of the match end ---
  // The shade over the table and the other seats' covers, for `seconds`.
  void shadeMatchEnd(float seconds);
  // A player's U: his combination in the middle and the sparks.
  void showU(const BINTextEmoticon& u, int shown);
  void showPoints(const std::string& key, const std::string& value);
  // The winner's mark, and the other places' badges.
  void showOrders(const std::string& key, const std::string& value, int shown);
  // The other seats' cards left in hand, face up for `stay` seconds.
  void showRemainingCards(const std::string& key, const std::string& value, float stay);
  // The mark of the player who pays for all, and the winner's U.
  void showCompensation(const BINMatchEndResponse& reply, const std::string& value, int shown);
  void applyEnterRoomArgument(const std::string& key, const std::string& value, int status);
  // --- steps of the re-entry, one kept argument each ---
  void restoreEatenCards(const std::string& key, const std::string& value);
  void restoreFirstTurn(const std::string& value);
  void restoreTrashPiles(const std::string& key, const std::string& value);
  void restoreMelds(const std::string& key, const std::string& value);
  void restoreTurnTime(const std::string& value);
  void restoreHand(const std::string& value);
  void restoreActions(const std::string& value);
  // The rule change has no reply at this table.
  void changeRuleResponse() {}

  // --- steps of the turns ---
  void sendTurn(PhomTurnType action, const std::string& cards = std::string(), bool withCards = false);
  // The raised hand cards in hand order (entries without a sprite dropped).
  std::vector<CardSprite*> raisedCards();
  CardSprite* handSpriteOf(int number, bool fromLast = false) const;
  // "1,2,3": the action codes of a "nextAction" list; bad pieces skipped.
  static std::vector<int> parseActionCodes(const std::string& text);
  void showActionButtons(const std::vector<int>& codes, bool fromTurn);
  void markEat(engine::Node* card);
  void unmarkEat(engine::Node* card);
  // The first-turn marker's place at a seat standing at `at`.
  engine::Vec2 firstTurnPlace(Avatar* avatar, engine::Vec2 at) const;
  // A JSON argument read member by member: user ids with a seat only.
  void forEachSeatedMember(const std::string& key, const std::string& text,
                           const std::function<void(std::int64_t, Avatar*, const std::string&)>& apply);
  void renderThrow(Avatar* actor, int seat, int card, bool canEat);
  void renderPick(Avatar* actor, std::optional<int> card);
  void renderEat(Avatar* actor, int seat, int card);
  void renderLayDown(Avatar* actor, int seat, const std::string& turnCards);
  void renderSend(Avatar* actor, const std::string& turnCards);
  // The sent card joins the meld; the card added, or null.
  OtherCardSprite* finishSend(int seat, std::size_t meldIndex, int card, engine::Vec2 base);
  void layoutEatenRow(Avatar* avatar, int seat);
  void keepInHand(int card);
  // Appends the groups as the seat's melds; the new cards take the depths
  // after `depth`, and an eaten card keeps its marker.
  void placeMelds(Avatar* avatar, int seat, const Groups& groups, int depth);
  // The playing player seated before this one, round the table.
  std::int64_t previousPlayerOf(std::int64_t userId) const;
  void removeFromHandGroups(int card);
  void showUCombination(engine::Vec2 start, int depth, float seconds);
  void addAfter(engine::Node* node, int depth, float seconds);

  // --- the polls, in the order update runs them ---
  void playerEnterRoomResponse();
  void roomOwnerChangedResponse();
  void prepareNewMatchResponse();
  // Forgets the last match: its hand, table cards, suggestions and buttons.
  void resetMatch();
  void playerExitRoomResponse();
  void playerExitAfterMatchEndResponse();
  void readyToPlayResponse();
  void cancelExitAfterMatchEndResponse();
  void betResponse();
  void startMatchResponse();
  void matchBeginResponse();

  Player* moneyRecord(std::int64_t userId) override { return findPlayer(userId); }
  void applyStartMatchArgument(const std::string& key, const std::string& value, bool& dealt);
  void showDeck(bool visible);
  void setDeckCount(int count);
  void clearTableCards();
  void removeHandSprites();
  float smallCardWidth() { return cardWidth() * kSmallCardScale; }

  engine::Sprite* highLightArrow = nullptr;
  MButton* btnThrow = nullptr;
  MButton* btnDraw = nullptr;
  MButton* btnEat = nullptr;
  MButton* btnLayDown = nullptr;
  MButton* btnSend = nullptr;
  MButton* btnU = nullptr;
  engine::Label* deckCountLabel = nullptr;
  float deckCountSize = 0.f;  // the count's font size before it is fitted to its plate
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
  // A match end or a preparation came and no start since: a late turn of
  // the ended match changes nothing.
  bool matchClosed = false;
  // A turn came since the match started: the begin's buttons are late.
  bool turnSinceStart = false;
};
