// A short scripted match of one game at the devserver's table: what the
// server pushes after the user sits (a deal, the others' turns, a result)
// and how it answers the user's own play requests. One file per game under
// rounds/, listed in Rounds.cpp.
#pragma once

#include <google/protobuf/message.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameData.h"
#include "enter_room.pb.h"
#include "start_match.pb.h"
#include "turn.pb.h"
#include "update_money.pb.h"

namespace devserver {

// Who sits where, and on what stakes: the regulars at table indexes 0 and
// 1, the user at `userTableIndex`.
struct RoundTable {
  Table table;
  std::int64_t userId = 0;
  std::string userName;
  int userTableIndex = kRegularCount;
  // The user's balance in the table's currency; a round that settles the
  // match changes it, so later money updates agree.
  std::int64_t* userMoney = nullptr;
};

// One reply or push of the round, sent `afterMs` after the moment it was
// made (0: with the answer to the request that caused it).
struct RoundReply {
  int afterMs = 0;
  std::uint16_t typeId = 0;
  std::shared_ptr<const google::protobuf::Message> message;
  // Run as the push falls due, with the user's balance in the table's
  // currency, for money the round hands over only then; may still write
  // the message, which is sent after it.
  std::function<void(std::int64_t& userMoney)> onDue = nullptr;
};

class Round {
 public:
  virtual ~Round() = default;
  // What falls due once the user has sat down (the enter-room reply is
  // already sent).
  virtual std::vector<RoundReply> afterSeating(const RoundTable& table) = 0;
  // A request of the seated user that the main conversation does not answer
  // (turns, bets, readiness...). Returns false when the round does not know
  // it either; `note` is one log line and never holds a secret.
  virtual bool handle(std::uint16_t typeId, const std::string& body, const RoundTable& table,
                      std::vector<RoundReply>& out, std::string& note) = 0;
  // The state of the running match for a user who comes back to the table:
  // the arguments of the enter-room reply, from the pushes that have fallen
  // due so far (oldest first). By default the cards games' ones: the dealt
  // hand, the remaining counts, the cards on the table and the turn's time.
  virtual void reentry(const std::vector<RoundReply>& happened, const RoundTable& table,
                       BINEnterRoomResponse& reply) const;
  // The last non-empty value of `key` in the start and turn pushes so far.
  static std::string lastArg(const std::vector<RoundReply>& happened, const std::string& key);

 protected:
  // The betting tables read a hand as {"<user id>":"<cards>"}, the others
  // as the list alone.
  virtual bool handsByUser() const { return false; }
};

// --- what the rounds share ---

// A reply with its response code set.
template <class T>
std::shared_ptr<T> okReply() {
  auto m = std::make_shared<T>();
  m->set_responsecode(true);
  return m;
}

template <class T>
void addArg(T& m, const std::string& key, const std::string& value) {
  BINMapFieldEntry* e = m.add_args();
  e->set_key(key);
  e->set_value(value);
}

// The answer to a turn request that comes out of turn (or after the match).
RoundReply refusedTurn(int zoneId);

// The arguments of a turn request of `zoneId`, in order; nothing when the
// body is not one or is of another zone.
std::optional<std::vector<std::pair<std::string, std::string>>> turnRequestArgs(const std::string& body, int zoneId);

// A turn push of `zoneId`: who acted, who is next, whether the match ends
// with it and the next turn's time.
std::shared_ptr<BINTurnResponse> turnReply(int zoneId, std::int64_t current, std::int64_t next, bool matchEnd,
                                           int countdownMs);
// A start-match push of `zoneId` with the turn time and the first turn.
std::shared_ptr<BINStartMatchResponse> startReply(int zoneId, int countdownMs, std::int64_t firstTurn);
// The member name of an id in a JSON object: "\"id\":".
std::string idKey(std::int64_t id);

// The user's action at a betting table: the bet type code (1..5; anything
// else is a call) and a raise's amount.
struct BetTurn {
  int type = 2;
  std::int64_t raise = 0;
};
BetTurn betTurn(const std::vector<std::pair<std::string, std::string>>& args, const std::string& typeKey,
                const std::string& moneyKey);
// The user's one action of a betting round: nothing, with the refusal in
// `out` and `note`, when the body is not a turn of the zone or the round has
// had it (`done`, set by a taken action).
std::optional<BetTurn> userBetTurn(const std::string& body, int zoneId, const std::string& typeKey,
                                   const std::string& moneyKey, bool& done, std::vector<RoundReply>& out,
                                   std::string& note, const std::string& game);
// What the action puts in the pot: a raise at least the minimum bet, a call
// or an all-in the minimum bet, a fold or a check nothing.
std::int64_t betPaid(const BetTurn& turn, std::int64_t minBet);

// The antes of the user and the regulars, the minimum bet each, in the
// table's currency; the user's balance goes down by it.
std::shared_ptr<BINUpdateMoneyResponse> antesOf(const RoundTable& table, int zoneId);

// The match end's money of a betting round: each player's change (the user
// by his id, the regulars by theirs) from his balance, less the ante where
// the round sent the antes on their own (`antesSent`), in the table's
// currency; the user's balance moves by his.
std::shared_ptr<BINUpdateMoneyResponse> settlementOf(const RoundTable& table, int zoneId,
                                                     const std::vector<std::pair<std::int64_t, std::int64_t>>& changes,
                                                     bool antesSent = true);

// The round of a zone, or null where the table only chats.
std::unique_ptr<Round> makeRound(int zoneId);

}  // namespace devserver
