// The rows of the mini-game histories (slot spins and their line detail,
// jackpot wins, top players), each read from the text columns of a
// game-history reply. The slot histories fill them here; the card games'
// and the lucky wheel's histories reuse them.
//
// Amounts and ids are int64, read with checked parsing: a column that is
// not a whole decimal number reads as 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BINGameHistory;
class BINGameHistoryDetail;

// One own spin.
struct SpinHistory {
  bool isCash = false;
  std::int64_t spinId = 0;
  std::vector<int> cardIds;
  std::int64_t amount = 0;  // set only by the full constructor
  std::int64_t stake = 0;
  std::int64_t win = 0;
  std::string extra1;
  std::string extra2;
  std::string time;  // milliseconds since the epoch, decimal text
  int linesSelected = 0;
  int linesWon = 0;

  SpinHistory() = default;
  SpinHistory(std::int64_t spinId, std::vector<int> cardIds, std::int64_t amount, std::int64_t stake,
              std::int64_t win, bool isCash, std::string time);
};

// One line of a spin's detail.
struct HistorySpinMarioDetail {
  std::string line;
  std::int64_t bet = 0;
  std::int64_t win = 0;
};

// One jackpot win.
struct BreakJarHistory {
  bool isCash = false;
  std::string name;
  std::int64_t amount = 0;
  std::string time;
};

// One top player.
struct TopUserMarioHistory {
  bool isCash = false;
  std::string name;
  std::int64_t stake = 0;
  std::int64_t win = 0;
  std::int64_t fourth = 0;  // not shown
  std::int64_t fifth = 0;   // not shown
  std::string time;
};

// One top player of a card mini-game or of the lucky wheel.
struct TopUserHistory {
  bool isCash = false;
  std::int64_t id = 0;
  std::string name;
  std::vector<int> cardIds;  // never filled
  std::string cardsText;
  std::int64_t stake = 0;
  std::int64_t win = 0;
  std::string time;
};

namespace history {

// A decimal column as int64; 0 when it is not one.
std::int64_t readAmount(const std::string& text);
// A count column (lines): 0 when it is not a number of int range.
int readCount(const std::string& text);
// The time column ("ms since the epoch") as local "%H:%M %d/%m/%Y".
std::string showTime(const std::string& millisText);

// Slot tabs: first spin id, second stake, third win, fourth lines selected,
// fifth lines won, sixth "true" for cash, seventh the time.
SpinHistory spinFrom(const BINGameHistory& row);
// first name, second amount, third "Zup" for cash, fourth the time.
BreakJarHistory jackpotFrom(const BINGameHistory& row);
// first name, second stake, third win, fourth and fifth not shown, sixth
// "true" for cash, seventh the time.
TopUserMarioHistory topUserFrom(const BINGameHistory& row);
// first the line as received, second the bet, third the win.
HistorySpinMarioDetail detailFrom(const BINGameHistoryDetail& row);

// Card mini-games: first spin id, second the card ids ("," between),
// third stake, fourth win, fifth "true" for cash, sixth the time.
SpinHistory cardSpinFrom(const BINGameHistory& row);
// first name, second the cards text, third stake, fourth win, fifth "true"
// for cash, sixth the time.
TopUserHistory cardTopUserFrom(const BINGameHistory& row);

}  // namespace history
