// The Poker table (zone 3): hold'em for up to five players. Each holds two
// hidden cards; up to five community cards are laid in a row above the
// middle; the players raise, call, go all-in, fold or check in turn; at the
// showdown the other hands turn over and the winning five cards are marked
// while every other card darkens. A returning user finds the running match
// rebuilt from the kept enter-room reply.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "poker/PokerAvatar.h"
#include "poker/PokerCardSprite.h"
#include "poker/StudTableScene.h"

class MSprite;

class PokerScene : public StudTableScene {
 public:
  static constexpr int kZone = 3;
  static constexpr int kHoleCards = 2;
  static constexpr int kCommunityCards = 5;
  static constexpr int kHighlightCards = 5;

  static engine::Scene* createScene(const TableSceneArgs& args);
  static PokerScene* create();
  ~PokerScene() override;

  void initMenu() override;

  // (user id, ids) pairs: the own ids face up into the own row, two covers
  // for another seat; seats nobody sits at get nothing.
  void distributeNextCard(std::vector<std::pair<std::int64_t, std::vector<int>>> deals, bool animate);
  // Lays each id of the list once, after those already on the table.
  void prepareCommunityCard(std::vector<int> cards);
  void showCommunityCard(std::vector<int> cards);
  // The showdown marks of one "highLightCard" entry.
  void showHighLightCard(std::int64_t userId, std::vector<int> cards);
  engine::Sprite* getSpriteEatAnimation();
  // Raises the own cards of the best group of `cards`.
  void showCardSuggession(std::vector<int> cards);

  const std::vector<PokerCardSprite*>& getOwnCards() const { return ownCards; }
  const std::vector<int>& getCommunityValues() const { return communityValues; }
  const std::vector<PokerCardSprite*>& getCommunityCards() const { return communityCards; }
  MSprite* getDeck() const { return deck; }
  PokerAvatar* pokerSeat(std::int64_t userId);

  const char* kind() const override { return "PokerScene"; }

 protected:
  PokerScene() = default;

  int tableZone() const override { return kZone; }
  const char* turnTypeKey() const override { return "turnPokerType"; }
  const char* turnMoneyKey() const override { return "turnPokerMoney"; }
  StudAvatar* createSeat() override;
  void clearTableCards() override;
  void startMatchArg(const std::string& key, const std::string& value) override;
  void afterStartMatch() override;
  void turnArg(const std::string& key, const std::string& value, StudAvatar* acting) override;
  void matchEndArgs(const BINMatchEndResponse& reply) override;
  void reEntryTableStatus(int status) override;
  void reEntryArg(const std::string& key, const std::string& value) override;

 private:
  // Marks the card of a sprite by the list: the eat animation, else dark.
  static void markOwnOrCommunity(PokerCardSprite* card, const std::vector<int>& list);
  void dealCovers(bool animate);

  std::vector<PokerCardSprite*> ownCards;
  std::vector<int> communityValues;
  std::vector<PokerCardSprite*> communityCards;
  MSprite* deck = nullptr;
};
