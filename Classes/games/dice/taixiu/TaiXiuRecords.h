// The Tai Xiu history records: one bet of a session, a session with its
// bets, and one row of the user's own bet history. Owned values; every
// amount is 64-bit.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BINGameHistory;

// One bet of a session.
class UserHistObject {
 public:
  UserHistObject() = default;
  UserHistObject(std::string time, std::string userName, std::int64_t taiBet, std::int64_t xiuBet,
                 std::int64_t taiRefund, std::int64_t xiuRefund, std::int64_t winnings)
      : time(std::move(time)),
        userName(std::move(userName)),
        taiBet(taiBet),
        xiuBet(xiuBet),
        taiRefund(taiRefund),
        xiuRefund(xiuRefund),
        winnings(winnings) {}

  // Milliseconds since the epoch, in decimal.
  std::string time;
  std::string userName;
  std::int64_t taiBet = 0;
  std::int64_t xiuBet = 0;
  std::int64_t taiRefund = 0;
  std::int64_t xiuRefund = 0;
  std::int64_t winnings = 0;
};

// A session with its bets.
class UserTXNHist {
 public:
  UserTXNHist() = default;
  UserTXNHist(int session, std::string startedTime, std::int64_t taiTotal, std::int64_t xiuTotal,
              std::vector<int> diceValues, int totalValue, std::vector<UserHistObject> rows)
      : session(session),
        startedTime(std::move(startedTime)),
        taiTotal(taiTotal),
        xiuTotal(xiuTotal),
        diceValues(std::move(diceValues)),
        totalValue(totalValue),
        rows(std::move(rows)) {}

  int session = 0;
  std::string startedTime;
  std::int64_t taiTotal = 0;
  std::int64_t xiuTotal = 0;
  std::vector<int> diceValues;
  int totalValue = 0;
  std::vector<UserHistObject> rows;
};

// One row of the user's own bet history.
class SessionTXNHist {
 public:
  int getSession() const { return session; }
  void setSession(int v) { session = v; }
  const std::string& getTimeBet() const { return timeBet; }
  void setTimeBet(std::string v) { timeBet = std::move(v); }
  std::int64_t getSmallBet() const { return smallBet; }
  void setSmallBet(std::int64_t v) { smallBet = v; }
  std::int64_t getBigBet() const { return bigBet; }
  void setBigBet(std::int64_t v) { bigBet = v; }
  std::int64_t getSmallRefund() const { return smallRefund; }
  void setSmallRefund(std::int64_t v) { smallRefund = v; }
  std::int64_t getBigRefund() const { return bigRefund; }
  void setBigRefund(std::int64_t v) { bigRefund = v; }
  std::int64_t getTotalWin() const { return totalWin; }
  void setTotalWin(std::int64_t v) { totalWin = v; }
  bool isCashBet() const { return cashBet; }
  void setIsCashBet(bool v) { cashBet = v; }
  std::vector<int> getDiceValues() const { return diceValues; }
  void setDiceValues(std::vector<int> v) { diceValues = std::move(v); }

 private:
  int session = 0;
  std::string timeBet;
  std::int64_t smallBet = 0;  // Xiu
  std::int64_t bigBet = 0;    // Tai
  std::int64_t smallRefund = 0;
  std::int64_t bigRefund = 0;
  std::vector<int> diceValues;
  std::int64_t totalWin = 0;
  bool cashBet = true;
};

namespace taixiu {

// A 64-bit amount of a reply text; 0 (and logged) when it is not a number.
std::int64_t amountOf(const std::string& text);
// One bet of a session from a history entry (type 1).
UserHistObject userHistOf(const BINGameHistory& entry);

}  // namespace taixiu
