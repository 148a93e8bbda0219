/*
 * Holds the server's constant world and the small functions that look things up in it. tablesOf()
 * joins a game's seat count with one shared list of rows, so every known zone offers the same 14
 * tables. The lists are function statics, so references and pointers into them stay valid while
 * the program runs; findTable() instead points into the caller's vector. No result depends on time
 * or chance.
 */
#include "GameData.h"

#include <algorithm>

namespace devserver {

const std::vector<Game>& games() {
  static const std::vector<Game> list = {
      {1, "Ba Cây", 6},   {2, "Xì Tố", 5},   {3, "Poker", 5},    {4, "Phỏm", 4},
      {5, "Tiến Lên", 4}, {6, "Tiến Lên Solo", 2}, {11, "Liêng", 6},  {12, "Mậu Binh", 4},  {15, "Xóc Đĩa", 9}, {21, "Xóc Xóc", 9},
  };
  return list;
}

// Leaves one seat for the user: 2 seats give 1 regular, 4 or more give both, and the outer max
// turns 0 seats into 0.
int regularsAt(int seats) { return std::max(0, std::min(kRegularCount, seats - 1)); }

const Game* findGame(int zoneId) {
  for (const auto& g : games()) {
    if (g.zoneId == zoneId) return &g;
  }
  return nullptr;
}

bool isMiniGameZone(int zoneId) {
  // Zone 21 lies outside these ranges because games() lists it as a table game.
  return (zoneId >= 17 && zoneId <= 20) || zoneId == 22 || zoneId == 23 || zoneId == 25;
}

namespace {

struct TableRow {
  int roomIndex;
  int roomGroup;
  std::int32_t minBet;
  bool full;
};

// Groups 1 and 2 play for gold, the VIP group for cash. One table of each
// group is full, and the dearest big table asks for more gold than the demo
// account holds.
constexpr TableRow kTableRows[] = {
    {0, 1, 100, false},       {1, 1, 500, false},      {2, 1, 1000, true},    {3, 1, 2000, false},
    {4, 1, 5000, false},      {5, 1, 10000, false},    {10, 2, 20000, false}, {11, 2, 50000, true},
    {12, 2, 100000, false},   {13, 2, 2000000, false}, {20, 3, 1000, false},  {21, 3, 5000, false},
    {22, 3, 10000, true},     {23, 3, 50000, false},
};

constexpr std::int64_t kEnterBets = 10;  // the balance needed to sit, in minimum bets

}  // namespace

std::vector<Table> tablesOf(int zoneId) {
  std::vector<Table> tables;
  const Game* game = findGame(zoneId);
  if (!game) return tables;
  for (const auto& row : kTableRows) {
    Table t;
    t.zoneId = zoneId;
    t.roomIndex = row.roomIndex;
    t.roomGroup = row.roomGroup;
    t.minBet = row.minBet;
    // kEnterBets is 64-bit, so the product is too: a minimum bet of 2000000 needs 20000000 to
    // enter.
    t.minEnterMoney = kEnterBets * row.minBet;
    t.seats = game->seats;
    // A full row has every seat taken, so full() holds for it; the others get the regulars alone
    // and keep a free seat.
    t.seated = row.full ? game->seats : regularsAt(game->seats);
    t.currency = row.roomGroup == 3 ? Currency::Cash : Currency::Gold;
    tables.push_back(t);
  }
  return tables;
}

// The result dies with the vector, so a pointer found in a temporary from tablesOf() must not be
// kept.
const Table* findTable(const std::vector<Table>& tables, int roomIndex) {
  auto it = std::find_if(tables.begin(), tables.end(), [&](const Table& t) { return t.roomIndex == roomIndex; });
  return it == tables.end() ? nullptr : &*it;
}

std::string roomConfigOf(const Table& table) {
  if (table.zoneId != 15 && table.zoneId != 21) return std::string();
  // Zone 15 counts its chips in minimum bets, zone 21 in gold.
  const std::int64_t b = table.zoneId == 15 ? 1 : table.minBet;
  // A minimum bet of 500 gives "500,2500,12500,25000" in zone 21, but "1,5,25,50" in zone 15
  // whatever the bet.
  std::string json = "{\"betSteps\":\"" + std::to_string(b) + "," + std::to_string(5 * b) + "," +
                     std::to_string(25 * b) + "," + std::to_string(50 * b) + "\"";
  json += ",\"betRatio\":{\"10\":1,\"11\":1,\"0\":15,\"4\":15,\"1\":3,\"3\":3}";
  // Zone 21 sizes its chips from the balance: a hundredth of a percent of
  // the demo gold gives a first chip the user can bet.
  if (table.zoneId == 21) json += ",\"minBetOwnerRatio\":0.01";
  json += ",\"enableSubBetGate\":true}";
  return json;
}

const Regular& regular(int index) {
  static const Regular list[kRegularCount] = {
      {200001, "minh_beo", "Minh Béo", 7, 12, 3200000, 48000000},
      {200002, "lan_xinh", "Lan Xinh", 12, 8, 1150000, 9600000},
  };
  // An index out of range gives the nearest regular, so 5 returns the second.
  return list[std::clamp(index, 0, kRegularCount - 1)];
}

// Times increase down the list and count from the user's arrival. The two money events add 2
// minimum bets and take 1, so the user ends one bet ahead.
const std::vector<TableEvent>& tableScript() {
  using K = TableEvent::Kind;
  static const std::vector<TableEvent> script = {
      {1500, K::Chat, 0, "Chào bạn, vào chơi luôn nhé!", 0, 0},
      {3000, K::Chat, 1, "", 5, 0},
      {4500, K::Chat, 1, "Hôm nay bàn này đỏ lắm :)", 0, 0},
      {6000, K::Money, 0, "", 0, 2},
      {9000, K::Money, 1, "", 0, -1},
  };
  return script;
}

const std::vector<ChatLine>& chatHistory() {
  static const std::vector<ChatLine> lines = {
      {0, "Ai vào bàn không?", 0},
      {1, "Đợi mình chút", 0},
  };
  return lines;
}

const std::vector<Headline>& headlines() {
  static const std::vector<Headline> list = {
      {"TLMN", "Lan Xinh", "vừa thắng", "1.200.000 Xu"},
      {"Nổ hũ", "Minh Béo", "trúng hũ", "25.000.000 Zup"},
      {"", "Velkro", "chào mừng", "bạn đến với máy chủ thử"},
  };
  return list;
}

// The value grows with the request number alone, which keeps it repeatable. Jar 2 at request 3
// gives 25000000 + 3 * 1250 * 2 = 25007500. Jar types outside 1 to 3 are clamped to the nearest.
std::int64_t jackpotValue(int jarType, int requestNumber) {
  static constexpr std::int64_t kBase[] = {5000000, 25000000, 50000000};
  const int i = std::clamp(jarType, 1, 3) - 1;
  return kBase[i] + std::int64_t(requestNumber) * 1250 * (i + 1);
}

}  // namespace devserver
