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

std::string showTime(const std::string& millisText) {
  return Common::convertMillisecondToTime(readAmount(millisText));
}

SpinHistory spinFrom(const BINGameHistory& row) {
  SpinHistory r;
  r.spinId = readAmount(row.first());
  r.stake = readAmount(row.second());
  r.win = readAmount(row.third());
  r.linesSelected = readCount(row.fourth());
  r.linesWon = readCount(row.fifth());
  r.isCash = row.sixth() == "true";
  r.time = row.seventh();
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
  r.stake = readAmount(row.second());
  r.win = readAmount(row.third());
  r.fourth = readAmount(row.fourth());
  r.fifth = readAmount(row.fifth());
  r.isCash = row.sixth() == "true";
  r.time = row.seventh();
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
  if (!row.second().empty()) {
    const auto ids = velkro::parseIntList(row.second());
    if (ids) {
      for (std::int64_t id : ids.value()) {
        if (id >= 1 && id <= 52) r.cardIds.push_back(static_cast<int>(id));
      }
    }
  }
  r.stake = readAmount(row.third());
  r.win = readAmount(row.fourth());
  r.isCash = row.fifth() == "true";
  r.time = row.sixth();
  return r;
}

TopUserHistory cardTopUserFrom(const BINGameHistory& row) {
  TopUserHistory r;
  r.name = row.first();
  r.cardsText = row.second();
  r.stake = readAmount(row.third());
  r.win = readAmount(row.fourth());
  r.isCash = row.fifth() == "true";
  r.time = row.sixth();
  return r;
}

}  // namespace history
