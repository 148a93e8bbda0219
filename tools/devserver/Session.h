// One client connection's conversation with the devserver: each request
// frame in, the replies out, and the pushes that fall due later. No sockets
// and no clock of its own: the caller passes the time, so the whole
// conversation can be replayed in a test.
#pragma once

#include <google/protobuf/message.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "GameData.h"
#include "rounds/Round.h"

namespace devserver {

using Millis = std::chrono::milliseconds;

struct Settings {
  std::string userName = "demo";
  std::string password = "demo1234";  // never logged; six bytes or more, as the login screen asks
  bool playRounds = true;             // off: tables only chat and move money, whatever the game
  // The data of the account and wallet screens; null: the source tree's.
  std::shared_ptr<const Fixtures> fixtures = nullptr;
  // Games the initialize reply leaves out and entering refuses, as a
  // server does with a game it has switched off.
  std::set<int> disabledZones = {};
  // The display name starts as the account name (a new account's).
  bool unnamed = false;
  // Not 0: the account already plays a match at a table of this zone (from
  // another device), so the first login goes back to it. Once per session.
  int keptMatchZone = 0;
};

// One reply or push, to be written as one record.
struct Reply {
  std::uint16_t typeId = 0;
  std::shared_ptr<const google::protobuf::Message> message;
};

struct Outcome {
  bool known = false;           // the server answers this type id
  std::vector<Reply> replies;   // in order; empty for an unknown type
  std::string note;             // one log line; never holds a secret
};

class Desk;
class LuckyWheel;
class SlotMachine;
class TaiXiu;

class Session {
 public:
  // `newSessionId` makes the session id of each accepted login.
  Session(Settings settings, std::function<std::string()> newSessionId);
  ~Session();
  Session(Session&&) noexcept;
  Session& operator=(Session&&) noexcept;

  Outcome handle(std::uint16_t typeId, const std::string& sessionId, const std::string& body, Millis now);

  // Pushes due at `now`, in time order; each is delivered once.
  std::vector<Reply> takeDue(Millis now);
  std::optional<Millis> nextDue() const;

  bool loggedIn() const { return loggedIn_; }
  // A match runs at the user's table: pushes of it are still to come. Such
  // a session is kept when the connection drops, and the next login goes
  // back to the table.
  bool matchRunning() const;
  // A match at the user's table has started and not ended.
  bool matchStarted() const;
  // What fell due while no connection was there happens without being
  // sent.
  void skipDue(Millis now) { takeDue(now); }
  std::int64_t cash() const { return cash_; }
  std::int64_t gold() const { return gold_; }

  static constexpr std::int64_t kUserId = 100001;

 private:
  struct Seat {
    Table table;
    std::int64_t regularMoney[kRegularCount];
    int visit;
  };
  struct Timed {
    Millis due;
    std::uint64_t order;
    enum class What { Headline, TableEvent, RoundPush } what;
    int step;   // index into the table script
    int visit;  // the table visit it belongs to, or 0
    Reply push = {};  // a round's push
    std::function<void(std::int64_t&)> onDue = nullptr;  // and what it does when due
  };

  bool sessionMatches(const std::string& sessionId) const;
  void schedule(Millis due, Timed::What what, int step, int visit);
  void leaveTable();
  // The round's view of the table, with the user's balance of this moment.
  RoundTable& roundTable();
  void scheduleRound(std::vector<RoundReply> replies, Outcome* out, Millis now);
  std::int64_t& balance(Currency currency) { return currency == Currency::Cash ? cash_ : gold_; }
  std::shared_ptr<google::protobuf::Message> tableEvent(int step);

  void initialize(const std::string& body, Outcome& out);
  void login(const std::string& body, Outcome& out, Millis now);
  void logout(const std::string& body, Outcome& out);
  void ping(const std::string& body, Outcome& out);
  void enterZone(const std::string& body, Outcome& out, Millis now);
  void exitZone(const std::string& body, Outcome& out);
  void filterRoom(const std::string& body, Outcome& out);
  void enterRoom(const std::string& body, Outcome& out, Millis now);
  void enterRoomGroup(const std::string& body, Outcome& out, Millis now);
  void seat(int zoneId, const Table* table, Outcome& out, Millis now);
  // The enter-room reply of the seat: the table and who sits there.
  std::shared_ptr<BINEnterRoomResponse> seating() const;
  // The enter-room reply of a user back at a running match.
  void reenter(Outcome& out);
  // Seats the user at the zone's first table the balance allows, with the
  // match already under way there; false when there is none.
  bool sitAtKeptMatch(int zoneId, Millis now);
  void exitRoom(const std::string& body, Outcome& out);
  void cancelExit(const std::string& body, Outcome& out);
  void chat(const std::string& body, Outcome& out);
  void chatHistoryOf(const std::string& body, Outcome& out);
  void jar(const std::string& body, Outcome& out);
  // Emoticons, invitations and the owner's tools; false for other types.
  bool tableRequest(std::uint16_t typeId, const std::string& body, Outcome& out);
  // A mini-game's spins and histories (the slots, the wheel, the Tai Xiu
  // boards); false when not of such a zone.
  bool miniGameRequest(std::uint16_t typeId, const std::string& body, Outcome& out);
  SlotMachine* slotOf(int zone);

  Settings settings_;
  std::function<std::string()> newSessionId_;
  bool loggedIn_ = false;
  std::string sessionId_;
  std::int64_t cash_ = 0;
  std::int64_t gold_ = 0;
  int zoneId_ = -1;
  std::optional<Seat> seat_;
  std::vector<SlotMachine> slots_;  // the slots and card reels of this session (zones 19, 20, 22, 23, 25)
  std::unique_ptr<LuckyWheel> wheel_;  // its turns last the session
  std::unique_ptr<Desk> desk_;      // mail, profile, events, wallet...
  std::unique_ptr<TaiXiu> taiXiu_;  // while the Tai Xiu overlay is open
  std::unique_ptr<Round> round_;  // the scripted match of the seat's game, if it has one
  RoundTable roundTable_;
  std::vector<RoundReply> happened_;  // the round's pushes so far, for a re-entry
  int visits_ = 0;
  int jarRequests_ = 0;
  std::uint64_t order_ = 0;
  std::vector<Timed> timeline_;
};

}  // namespace devserver
