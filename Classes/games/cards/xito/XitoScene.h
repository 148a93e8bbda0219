// The Xi To table (zone 2): five-card stud for up to five players. Each
// gets two cards and chooses one to turn face up; every betting round deals
// one more face-up card, up to five; the betting is the Poker table's. At
// the end the hidden cards turn over and each hand's best group is lifted.
// A returning user finds the running match rebuilt from the kept reply.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Card.h"
#include "OnEvenListener.h"
#include "poker/StudTableScene.h"
#include "xito/CardSelectToFlip.h"
#include "xito/XitoAvatar.h"
#include "xito/XitoPlayer.h"

class MSprite;
namespace engine {
class LayerColor;
class Sprite;
}  // namespace engine

class XitoScene : public StudTableScene, public OnEvenListener<int> {
 public:
  static constexpr int kZone = 2;
  static constexpr int kStartCards = 2;
  static constexpr int kHandCards = 5;
  static constexpr int kChoiceZOrder = 21;
  static constexpr std::uint8_t kDimAlpha = 200;
  // The own cards' tags, from the first of the row, for scripted taps.
  static constexpr int kChoiceCardTag = 2301;

  static engine::Scene* createScene(const TableSceneArgs& args);
  static XitoScene* create();
  ~XitoScene() override;
  void onExit() override;

  void initMenu() override;

  // A choice card was tapped (code 1011): the flip of that card.
  void onEvent(int code, int cardId) override;
  void sendFlipCardRequest(int cardId);

  // The own two cards open the choice display.
  void sortCard(std::vector<int> cards);
  void showInitCard();
  void createCards(int i);
  // A re-entry: the own cards up as choice cards, without the display.
  void latBai(std::vector<int> cards);
  // Closes the choice: the hidden card first and dark, the row below.
  void showCurrentCard(std::vector<int> faceUp);
  // (user id, ids) pairs, animated from the deck.
  void distributeNextCard(std::vector<std::pair<std::int64_t, std::vector<int>>> deals);
  // Lifts the own cards of the best group of `cards`.
  void showCardSuggession(std::vector<int> cards);

  XitoAvatar* xitoSeat(std::int64_t userId);
  const std::vector<Card>& getOwnCards() const { return ownCards; }
  const std::vector<CardSelectToFlip*>& getChoiceCards() const { return choiceCards; }
  engine::LayerColor* getDimLayer() const { return dimLayer; }
  engine::Sprite* getBanner() const { return banner; }
  MSprite* getDeck() const { return deck; }
  bool isChoiceOpen() const { return choiceOpen; }

  const char* kind() const override { return "XitoScene"; }

 protected:
  XitoScene() : StudTableScene({/*nextTurnZeroResets=*/true, /*antesFromMoneyBoxes=*/false}) {}

  int tableZone() const override { return kZone; }
  const char* turnTypeKey() const override { return "turnXiToType"; }
  const char* turnMoneyKey() const override { return "turnXiToMoney"; }
  StudAvatar* createSeat() override;
  void clearTableCards() override;
  void ownChoiceEnds() override;
  void startMatchArg(const std::string& key, const std::string& value) override;
  void afterStartMatch() override;
  void turnRefused() override;
  void turnArg(const std::string& key, const std::string& value, StudAvatar* acting) override;
  void matchEndArgs(const BINMatchEndResponse& reply) override;
  int handCardCount(StudAvatar* seat) override;
  void reEntryArg(const std::string& key, const std::string& value) override;

 private:
  // The (user id, ids) entries of a card map argument; bad lists are skipped.
  static std::vector<std::pair<std::int64_t, std::vector<int>>> cardMap(const std::string& value, const char* what);
  void flipUps(const std::string& value, bool reEntry);
  // The own choice cards leave the table; the choice is closed.
  void removeChoiceCards();
  // The dimmer and the banner leave, over `seconds` or at once.
  void hideChoiceDisplay(float seconds);
  // The own cards into the own row, half a card apart, no longer tappable.
  void layOwnRow(bool animated);
  float bannerWidth() const;

  engine::LayerColor* dimLayer = nullptr;
  engine::Sprite* banner = nullptr;
  std::vector<Card> ownCards;
  std::vector<CardSelectToFlip*> choiceCards;
  MSprite* deck = nullptr;
  // The choice is open until the own face-up card is named; one flip
  // request is outstanding at a time.
  bool choiceOpen = false;
  bool flipPending = false;
};
