/*
 * Turns the text columns of a game-history reply into typed records, one function for each kind of
 * row. Numbers pass through readAmount and readCount, which answer 0 for text that does not parse,
 * so a malformed number never drops its row. Stake with win, and cash with time, sit side by side
 * but start at different columns from list to list, so the shared readers take their starting
 * column. The time stays text in the record and is formatted by showTime.
 */
#include "HistoryRecords.h"

#include <climits>
#include <utility>

#include "ArgumentList.h"
#include "Common.h"
#include "lookup_game_history.pb.h"

SpinHistory::SpinHistory(std::int64_t id, std::vector<int> cards, std::int64_t amountValue, std::int64_t stakeValue,
                         std::int64_t winValue, bool cash, std::string timeText)
    : isCash(cash),
      spinId(id),
      cardIds(std::move(cards)),
      amount(amountValue),
      stake(stakeValue),
      win(winValue),
      time(std::move(timeText)) {}

namespace history {

std::int64_t readAmount(const std::string& text) { return velkro::parseInt64(text).valueOr(0); }

int readCount(const std::string& text) { return velkro::parseInt32(text).valueOr(0); }

// Text that does not parse is handed on as 0 milliseconds, not reported as an error.
std::string showTime(const std::string& millisText) {
  return Common::convertMillisecondToTime(readAmount(millisText));
}

namespace {

// Column n (1 to 10) of a history row.
const std::string& column(const BINGameHistory& row, int n) {
  // The reference points into the row and lives no longer than it. Any number outside 1 to 9 ends
  // at the tenth column, so a wrong offset reads the wrong text silently.
  switch (n) {
    case 1: return row.first();
    case 2: return row.second();
    case 3: return row.third();
    case 4: return row.fourth();
    case 5: return row.fifth();
    case 6: return row.sixth();
    case 7: return row.seventh();
    case 8: return row.eighth();
    case 9: return row.ninth();
    default: return row.tenth();
  }
}

// The stake and the win from column `at` on.
template <class Record>
void readStakeWin(Record& r, const BINGameHistory& row, int at) {
  r.stake = readAmount(column(row, at));
  r.win = readAmount(column(row, at + 1));
}

// "true" for cash, then the time, from column `at` on.
template <class Record>
void readCashTime(Record& r, const BINGameHistory& row, int at) {
  r.isCash = column(row, at) == "true";
  r.time = column(row, at + 1);
}

}  // namespace

SpinHistory spinFrom(const BINGameHistory& row) {
  SpinHistory r;
  r.spinId = readAmount(row.first());
  readStakeWin(r, row, 2);
  r.linesSelected = readCount(row.fourth());
  r.linesWon = readCount(row.fifth());
  readCashTime(r, row, 6);
  return r;
}

BreakJarHistory jackpotFrom(const BINGameHistory& row) {
  BreakJarHistory r;
  r.name = row.first();
  r.amount = readAmount(row.second());
  r.isCash = row.third() == "Zup";
  r.time = row.fourth();
  return r;
}

TopUserMarioHistory topUserFrom(const BINGameHistory& row) {
  TopUserMarioHistory r;
  r.name = row.first();
  readStakeWin(r, row, 2);
  r.fourth = readAmount(row.fourth());
  r.fifth = readAmount(row.fifth());
  readCashTime(r, row, 6);
  return r;
}

HistorySpinMarioDetail detailFrom(const BINGameHistoryDetail& row) {
  HistorySpinMarioDetail r;
  r.line = row.first();
  r.bet = readAmount(row.second());
  r.win = readAmount(row.third());
  return r;
}

SpinHistory cardSpinFrom(const BINGameHistory& row) {
  SpinHistory r;
  r.spinId = readAmount(row.first());
  // A list that does not parse as a whole leaves the cards empty, while single ids outside 1 to 52
  // are left out: "49,0,50" gives 49 and 50. The range is checked on the 64-bit value, before the
  // cast to int could change it.
  if (!row.second().empty()) {
    const auto ids = velkro::parseIntList(row.second());
    if (ids) {
      for (std::int64_t id : ids.value()) {
        if (id >= 1 && id <= 52) r.cardIds.push_back(static_cast<int>(id));
      }
    }
  }
  readStakeWin(r, row, 3);
  readCashTime(r, row, 5);
  return r;
}

TopUserHistory cardTopUserFrom(const BINGameHistory& row) {
  TopUserHistory r;
  r.name = row.first();
  r.cardsText = row.second();
  readStakeWin(r, row, 3);
  readCashTime(r, row, 5);
  return r;
}

}  // namespace history
