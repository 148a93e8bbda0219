// The histories of the card mini-games (mini poker, zone 19; mini three
// cards, zone 20): the own spins with their cards, the top players and the
// jackpot wins, one request of 20 rows per tab. The twins differ only in a
// CardHistoryGame (zone, request order, column titles and card pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HistoryRecords.h"
#include "HistoryTab.h"
#include "HistoryTabsPopup.h"
#include "engine/Node.h"
#include "engine/Types.h"

struct CardHistoryGame {
  int zone;
  int orderBySpins, orderByTop, orderByJackpots;
  const char* timeTitle;                    // the language key of the time column
  std::string (*picture)(int cardId);       // the card's frame name
  int (*pictureNumber)(int cardId);         // the card's frame number
};

namespace cards {

// Card frame numbers: mini poker id - 4 (ids 1..4 → 49..52); mini three
// cards id - 8 (ids 1..8 → 45..52) with the third and fourth suits swapped.
int miniPokerPictureNumber(int id);
int miniThreeCardsPictureNumber(int id);
std::string miniPokerPicture(int id);
std::string miniThreeCardsPicture(int id);
// A card list ("49,50,3") as the cards read, "A♠ A♣ 2♦", by the game's
// frame numbering (frames run 3 to 2, four suits each); an entry that is no
// card id stays as it came.
std::string cardsText(const std::string& ids, int (*pictureNumber)(int));

extern const CardHistoryGame kMiniPokerHistory;
extern const CardHistoryGame kMiniThreeCardsHistory;

}  // namespace cards

// Own spins: time, stake, win and the cards.
class CardSpinTab : public HistoryTab<SpinHistory> {
 public:
  void loadContentCell(engine::extension::TableViewCell* cell, SpinHistory row, int idx, float width,
                       float height) override;
  std::vector<float> loadPercentColumnTableView() override { return {0.4f, 0.2f, 0.2f, 0.2f}; }
  std::vector<std::string> loadTitleNamesTableView() override;
  engine::Node* getItemRow(const SpinHistory& row, int index, float width, float height);
  void lookupGameMiniPokerResponseHandler() { takeReply(); }
  SpinHistory convertToSpinHistory(const BINGameHistory& row) const { return history::cardSpinFrom(row); }
  const char* kind() const override { return "CardSpinTab"; }

 protected:
  explicit CardSpinTab(const CardHistoryGame& g);
  SpinHistory toRow(const BINGameHistory& row) const override { return convertToSpinHistory(row); }
  const CardHistoryGame& game;
};

class CardTopUserTab : public HistoryTab<TopUserHistory> {
 public:
  std::vector<float> loadPercentColumnTableView() override { return {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}; }
  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(TopUserHistory row) override;
  void lookupGameMiniPokerResponseHandler() { takeReply(); }
  TopUserHistory convertToTopUserHistory(const BINGameHistory& row) const { return history::cardTopUserFrom(row); }
  const char* kind() const override { return "CardTopUserTab"; }

 protected:
  explicit CardTopUserTab(const CardHistoryGame& g);
  TopUserHistory toRow(const BINGameHistory& row) const override { return convertToTopUserHistory(row); }
  const CardHistoryGame& game;
};

class CardJackpotTab : public HistoryTab<BreakJarHistory> {
 public:
  // The time, the widest text, gets the widest column.
  std::vector<float> loadPercentColumnTableView() override { return {0.35f, 0.25f, 0.4f}; }
  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(BreakJarHistory row) override;
  void lookupGameMiniPokerResponseHandler() { takeReply(); }
  BreakJarHistory convertToBreakJarHistory(const BINGameHistory& row) const { return history::jackpotFrom(row); }
  const char* kind() const override { return "CardJackpotTab"; }

 protected:
  explicit CardJackpotTab(const CardHistoryGame& g);
  BreakJarHistory toRow(const BINGameHistory& row) const override { return convertToBreakJarHistory(row); }
  const CardHistoryGame& game;
};

// The popup of one game.
class CardHistoryPopup : public HistoryTabsPopup {
 public:
  const CardHistoryGame& getGame() const { return game; }
  const char* kind() const override { return "CardHistoryPopup"; }

 protected:
  explicit CardHistoryPopup(const CardHistoryGame& g) : game(g) {}
  const CardHistoryGame& game;
};

// The two games' classes.
#define VELKRO_CARD_HISTORY_TAB(Name, Base, Game)                          \
  class Name : public Base {                                              \
   public:                                                                \
    static Name* create() {                                               \
      Name* n = new Name();                                               \
      return engine::autoreleaseIfInitialised(n, n->init());              \
    }                                                                     \
    const char* kind() const override { return #Name; }                   \
                                                                          \
   protected:                                                             \
    Name() : Base(Game) {}                                                \
  };

VELKRO_CARD_HISTORY_TAB(NodeLichSuMiniPoker, CardSpinTab, cards::kMiniPokerHistory)
VELKRO_CARD_HISTORY_TAB(NodeTopUserMiniPoker, CardTopUserTab, cards::kMiniPokerHistory)
VELKRO_CARD_HISTORY_TAB(NodeLichSuNoHuMiniPoker, CardJackpotTab, cards::kMiniPokerHistory)
VELKRO_CARD_HISTORY_TAB(NodeSpinMiniThreeCards, CardSpinTab, cards::kMiniThreeCardsHistory)
VELKRO_CARD_HISTORY_TAB(NodeTopUserMiniThreeCards, CardTopUserTab, cards::kMiniThreeCardsHistory)
VELKRO_CARD_HISTORY_TAB(NodeLichSuNoHuMiniThreeCards, CardJackpotTab, cards::kMiniThreeCardsHistory)
#undef VELKRO_CARD_HISTORY_TAB

class PopupLichSuMiniPoker : public CardHistoryPopup {
 public:
  static PopupLichSuMiniPoker* createPopup(std::string title, POPUP_TYPE type, int tab);
  const char* kind() const override { return "PopupLichSuMiniPoker"; }

 protected:
  PopupLichSuMiniPoker() : CardHistoryPopup(cards::kMiniPokerHistory) {}
  engine::Node* makeTab(int tab, float width, float height) override;
};

class PopupLichSuMiniThreeCards : public CardHistoryPopup {
 public:
  static PopupLichSuMiniThreeCards* createPopup(std::string title, POPUP_TYPE type, int tab);
  const char* kind() const override { return "PopupLichSuMiniThreeCards"; }

 protected:
  PopupLichSuMiniThreeCards() : CardHistoryPopup(cards::kMiniThreeCardsHistory) {}
  engine::Node* makeTab(int tab, float width, float height) override;
};

// A history row as one node, for the row classes no screen creates: the
// picture "item_horizontal.txt" centred near its top and one label (font
// size h / 4.5) a cell, at a fraction of the width.
class MoneyLogRow : public engine::Node {
 public:
  struct Cell {
    std::string text;
    float x;  // of the width
    engine::Color3B colour = engine::Color3B::WHITE;
  };
  const char* kind() const override { return "MoneyLogRow"; }

 protected:
  // Null when the node cannot be made.
  template <class Row>
  static Row* build(Row* row, float width, float height, const std::vector<Cell>& cells) {
    return engine::autoreleaseIfInitialised(row, row->init() && row->initRow(width, height, cells));
  }
  bool initRow(float width, float height, const std::vector<Cell>& cells);
};

// Own spins: time at 1/8, stake at 3/8 and win at 5/8 (yellow), the cards
// (mini poker's pictures, 0.8 of the row high) about 7/8.
class ItemSpinHistory : public MoneyLogRow {
 public:
  static ItemSpinHistory* createMoneyLog(const SpinHistory& row, int index, float width, float height);
  const char* kind() const override { return "ItemSpinHistory"; }
};

// Top players: time, name at 0.35, stake at 0.525, win at 0.675, the
// cards text at 0.875.
class ItemTopUser : public MoneyLogRow {
 public:
  static ItemTopUser* createMoneyLog(const TopUserHistory& row, int index, float width, float height);
  const char* kind() const override { return "ItemTopUser"; }
};

// Jackpots: name at 1/6, the amount in the middle, time at 5/6.
class ItemNohuHistory : public MoneyLogRow {
 public:
  static ItemNohuHistory* createMoneyLog(const BreakJarHistory& row, int index, float width, float height);
  const char* kind() const override { return "ItemNohuHistory"; }
};
