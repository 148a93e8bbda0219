// The fixed world of the devserver: games, their tables, the two players
// who sit at every table, and what happens there. Everything is constant so
// that a client's transcript against the server can be checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct Game {
  int zoneId;
  const char* name;
  int seats;
};

// The table games the server runs, in lobby order.
const std::vector<Game>& games();
const Game* findGame(int zoneId);
// Zones of the overlay games; the server runs none of them.
bool isMiniGameZone(int zoneId);

enum class Currency { Cash, Gold };

struct Table {
  int zoneId;
  int roomIndex;
  int roomGroup;  // 1 ordinary, 2 big, 3 VIP
  std::int32_t minBet;
  std::int64_t minEnterMoney;
  int seats;
  int seated;  // players already there
  Currency currency;
  bool full() const { return seated >= seats; }
};

// Every table of a zone, in display order (empty for an unknown zone).
std::vector<Table> tablesOf(int zoneId);
const Table* findTable(const std::vector<Table>& tables, int roomIndex);
// The betting settings of a dice table, as JSON text; empty for other games.
std::string roomConfigOf(const Table& table);

// The two players seated at every table the user enters.
struct Regular {
  std::int64_t userId;
  const char* userName;
  const char* displayName;
  int avatarId;
  int level;
  std::int64_t cash;
  std::int64_t gold;
};
constexpr int kRegularCount = 2;
const Regular& regular(int index);
// How many regulars sit at a table of that many seats: both, but one at a
// table for two, so the user always has a seat.
int regularsAt(int seats);

// What happens at a table after the user sits down, in time order.
struct TableEvent {
  enum class Kind { Chat, Money };
  int afterMs;
  Kind kind;
  int regular;          // who speaks, or whose balance moves against the user's
  const char* text;     // chat text; empty for an emoticon
  int emoticon;         // 0 for a text line
  int userBets;         // money: the user's change, in minimum bets
};
const std::vector<TableEvent>& tableScript();

// Lines a table's chat history holds from before the user came.
struct ChatLine {
  int regular;
  const char* text;
  int emoticon;
};
const std::vector<ChatLine>& chatHistory();

struct Headline {
  const char* tag;
  const char* displayName;
  const char* action;
  const char* subject;
};
const std::vector<Headline>& headlines();
constexpr int kHeadlineAfterLoginMs = 1000;
// How long before the first login a kept match (--kept-match) began:
// past its start, before the bets open.
constexpr int kKeptMatchAgeMs = 1500;

// The lobby's jackpots: the three jars of the 5x3 slot.
constexpr int kJackpotZone = 25;
std::int64_t jackpotValue(int jarType, int requestNumber);

}  // namespace devserver
