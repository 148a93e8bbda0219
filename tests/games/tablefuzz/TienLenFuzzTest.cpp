// Tien Len (zone 5) under seeded reply sequences: deals, plays of one to
// six cards and passes in seat order, new rounds, the automatic pass, turns
// that end the match, the user's taps on his cards and the play, skip and
// deselect buttons, re-entries in every state, refused replies and replies
// of another zone. Beside the table a model of what the server said; after
// every step the screen shows what the model holds and nothing else.
#include <algorithm>
#include <deque>

#include "CardList.h"
#include "CardSprite.h"
#include "CardTableModel.h"
#include "MButton.h"
#include "TienLenOracle.h"
#include "tienlen/TLMNCardHandler.h"
#include "tienlen/TienLenTableFixture.h"

namespace {

using namespace cardfuzz;
using tienlentest::kLeft;
using tienlentest::kMe;
using tienlentest::kTop;
// The fourth seat's player. He comes and goes through room events, and start() deals him in only
// once he is both in the room and ready.
constexpr std::int64_t kNewcomer = 103;

// found is set as soon as the key is there, even when its list is empty or unreadable, so a caller
// can tell "dealt nothing" from "not told". A list that does not parse comes back empty, not half
// read.
std::vector<int> cardsOf(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const char* key,
                         bool* found = nullptr) {
  std::vector<int> ids;
  for (const auto& e : args) {
    if (e.key() != key) continue;
    if (found) *found = true;
    if (!table::parseCardList(e.value(), ids)) ids.clear();
  }
  return ids;
}
// Counts of a "cardRemainingCount" object whose members are plain numbers.
void readCounts(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, std::map<std::int64_t, int>& counts) {
  for (const auto& e : args) {
    if (e.key() != "cardRemainingCount") continue;
    std::string s = e.value();
    std::size_t at = 0;
    // Walks from one quoted id to the next. In {"101":13,"102":7} the quotes stand at 1 and 5, so
    // the id is 101 and the number is read at 7, past the quote and the colon; the search then
    // goes on from 6. A quoted number would be taken for an id, hence the plain numbers.
    while ((at = s.find('"', at)) != std::string::npos) {
      const std::size_t close = s.find('"', at + 1);
      if (close == std::string::npos) break;
      const std::int64_t id = std::strtoll(s.substr(at + 1, close - at - 1).c_str(), nullptr, 10);
      counts[id] = std::atoi(s.c_str() + close + 2);
      at = close + 1;
    }
  }
}

// The cards of the hand that can be part of an answer to the table. With nothing to beat the whole
// hand qualifies. The oracle's result must be ascending, because the lit-card check runs a binary
// search over it.
std::vector<int> beatingCards(const std::vector<int>& hand, const std::vector<int>& toBeat) {
  if (toBeat.empty()) return hand;
  TienLenOracle oracle(*TLMNCardHandler::getInstance());
  oracle.deal(hand, toBeat);
  return oracle.candidates();
}

// What the server said of the match, reply by reply.
struct TienLenModel {
  Room room;
  Ending end;
  bool running = false;  // a match runs and no turn ended it
  bool closed = false;   // a match end or preparation came: turns are late
  bool hidden = false;   // the other seats' counts are hidden
  // 0 in next means nobody has been given the move yet. A start leaves it 0, and a match begin
  // hands out the lead only while it still is.
  std::int64_t first = 0, next = 0;
  std::vector<int> hand, toBeat;
  // The plays lying on the table, oldest first and at most two; turn() drops the front one when a
  // third arrives.
  std::deque<std::vector<int>> piles;
  std::map<std::int64_t, int> counts;
  bool dealt = false;  // the user has a hand of the server's
  // The user's buttons the last reply leaves.
  bool play = false, skip = false;
  // When the last turn left the user an automatic pass, and the requests
  // sent before it.
  double passDueAt = -1;
  std::size_t passFrom = 0;

  // Takes over the state a re-entry brings. The hidden flag and the owner are read even between
  // matches; the rest only when a match is on.
  void opened(const BINEnterRoomResponse* kept) {
    if (!kept) return;
    for (const auto& e : kept->args()) {
      if (e.key() == "hiddenCardRemainingCount") hidden = e.value() == "true";
    }
    if (kept->has_owneruserid()) room.owner = kept->owneruserid();
    if (!kept->roomisplaying()) return;
    running = true;
    // With next already set, a match begin that follows the re-entry is ignored by observe(), so
    // the buttons chosen below stay as they are.
    next = first = kept->currentturnuserid();
    bool cards = false;
    hand = cardsOf(kept->args(), "currentCards", &cards);
    std::sort(hand.begin(), hand.end());
    dealt = cards;
    toBeat = cardsOf(kept->args(), "lastTurnCards");
    if (!toBeat.empty()) piles.push_back(toBeat);
    readCounts(kept->args(), counts);
    // A leader may play but not skip. Against a play on the table skip is offered, and play joins
    // it only if some card of the hand beats that play. No automatic pass is expected from a
    // re-entry: passDueAt is left alone here.
    if (next == kMe && dealt) {
      skip = !toBeat.empty();
      play = toBeat.empty() || !beatingCards(hand, toBeat).empty();
    }
  }

  // Moves the model by one server reply. Taps and requests do not come through here, so a card the
  // user has sent stays in his hand until the server's turn reply takes it out.
  void observe(const google::protobuf::Message& m, int typeId, bool late) {
    // Each of these replies drops the pass expected from an earlier turn, before it is known
    // whether the reply counts. Only turn(), further down in the same call, sets it again.
    if (typeId == kTurn || typeId == kMatchEnd || typeId == kPrepare || typeId == kStartMatch) passDueAt = -1;
    // end gets the room as it stood before this reply, since room takes the reply in one line
    // later. Swapping the two would judge a match end by seats already changed.
    end.observe(m, typeId, room);
    room.observe(m, typeId, kMe);
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      if (!ours(r)) return;
      running = true;
      closed = false;
      first = r.firstturnuserid();
      // Back to 0 until the begin or the first turn arrives. Without it the previous match's next
      // would make the new match's begin look late.
      next = 0;
      bool cards = false;
      hand = cardsOf(r.args(), "currentCards", &cards);
      std::sort(hand.begin(), hand.end());
      // A start without cards leaves the user a watcher, and turn() then gives him no buttons even
      // if a turn names him next.
      dealt = cards && !hand.empty();
      toBeat.clear();
      piles.clear();
      counts.clear();
      readCounts(r.args(), counts);
      play = skip = false;
    } else if (typeId == kMatchBegin) {
      const auto& r = dynamic_cast<const BINMatchBeginResponse&>(m);
      // A begin counts once, between the start and the first turn. If the user led, played card 1
      // and the left seat is next, next is 101 and a begin arriving now must not bring back his
      // play button, although first still names him.
      if (!ours(r) || closed || next != 0) return;
      next = first;
      play = first == kMe && running;
      skip = false;
    } else if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(m);
      // After a match end or preparation turns are dropped until the next start reopens the match.
      // A late turn also needs a running match, while one in time may itself show that a match
      // runs, as when its start was lost.
      if (!ours(r) || closed || (late && !running)) return;
      running = true;
      turn(r);
    } else if (typeId == kMatchEnd || typeId == kPrepare) {
      const bool mine = typeId == kMatchEnd ? ours(dynamic_cast<const BINMatchEndResponse&>(m))
                                            : ours(dynamic_cast<const BINPrepareNewMatchResponse&>(m));
      if (!mine) return;
      running = false;
      closed = true;
      play = skip = false;
      // A match end leaves the hand, the piles and the counts on the table; the preparation clears
      // them. A start clears them as well, for a server that sends no preparation.
      if (typeId == kPrepare) {
        hand.clear();
        dealt = false;
        toBeat.clear();
        piles.clear();
        counts.clear();
      }
    }
  }

  void turn(const BINTurnResponse& r) {
    const std::int64_t current = r.currentturnuserid();
    // Set before the early return below, since the check on automatic requests needs to know whose
    // turn it is even when the play itself is not shown.
    next = r.nextturnuserid();
    // A turn of one who has no seat shows nothing of his play.
    if (!room.seated.count(current) && !r.matchend()) {
      if (next != kMe) play = skip = false;
      return;
    }
    // Both buttons start off and the branches below only switch them on, so any return on the way
    // leaves the user without them.
    play = skip = false;
    bool passed = false, newRound = false;
    // The entries take effect in the order of the reply: a "newTurn" after "turnCards" would sweep
    // away the cards just laid, one before them would not.
    for (const auto& e : r.args()) {
      if (e.key() == "turnCards") {
        std::vector<int> c;
        if (!table::parseCardList(e.value(), c) || c.empty()) continue;
        // With hidden counts nothing is subtracted, and a seat the server gave no count for gets
        // none here. The floor of 0 covers a play larger than the known count.
        if (!hidden && counts.count(current)) counts[current] = std::max(0, counts[current] - static_cast<int>(c.size()));
        // The user does not have to beat his own cards, so toBeat empties while the pile still
        // receives them. If the others then pass back to him without a new round, the empty toBeat
        // leads to the branch below that offers both play and skip.
        if (current == kMe) {
          for (int id : c) hand.erase(std::remove(hand.begin(), hand.end(), id), hand.end());
          toBeat.clear();
        } else {
          toBeat = c;
        }
        piles.push_back(c);
        if (piles.size() > 2) piles.pop_front();
      } else if (e.key() == "passUp") {
        passed = true;
      } else if (e.key() == "newTurn") {
        newRound = true;
        toBeat.clear();
        piles.clear();
      }
    }
    if (r.matchend()) {
      // Over: later turns of it change nothing.
      running = false;
      // closed keeps out both a late turn and a late begin. Without it the begin would pass its
      // check, because next goes back to 0 just below.
      closed = true;
      if (counts.count(current)) counts[current] = 0;
      next = 0;
      return;
    }
    if (next != kMe || !dealt) return;
    // The opener of a round must play, so he gets no skip button.
    if (newRound) {
      play = true;
      return;
    }
    // The user following himself without a new round gets no buttons; that case is settled by the
    // "newTurn" reply.
    if (current == kMe) return;
    if (passed && toBeat.empty()) {
      play = skip = true;
      return;
    }
    const std::vector<int> beats = beatingCards(hand, toBeat);
    play = !beats.empty();
    // Fewer cards than the play and nothing beats it: passed for the user.
    skip = hidden || hand.size() >= toBeat.size() || !beats.empty() || r.countdowntimer() == 0;
    // For example one card in hand against a pair, nothing beating it and the countdown running:
    // neither button shows and the pass is due from now on. With two cards in hand the skip button
    // would show instead and nothing would be due. The observer in configure() notes passFrom
    // right after this.
    if (!skip) passDueAt = nowMs();
  }
};

class TienLenFuzz : public tienlentest::TableTest {
 protected:
  // The server's side of one sequence, as the generator plays it.
  struct Game {
    std::vector<int> hand;    // the user's cards not played
    std::vector<int> deck;    // cards nobody has shown
    std::vector<int> toBeat;  // the cards on the table to beat
    std::vector<std::int64_t> order{kMe, kLeft, kTop};
    // Counts of the other seats only; the user's count is the size of hand.
    std::map<std::int64_t, int> counts;
    std::int64_t turn = 0;  // whose turn, 0 none
    std::int64_t lastPlayer = 0;
    // Passes since the last play. One fewer than the players in order means that everybody else
    // gave up.
    int passes = 0;
    bool running = false;
    bool watching = false;  // the user watches: no hand, no turn
    bool newcomerIn = false, newcomerPlays = false;
    bool hidden = false;
  };

  // The next seat in turn order, from the last back to the first: with the user, left and top in
  // order, the top seat is followed by the user. An id that is not in order also yields the first.
  std::int64_t after(const Game& g, std::int64_t id) const {
    auto it = std::find(g.order.begin(), g.order.end(), id);
    if (it == g.order.end() || ++it == g.order.end()) return g.order.front();
    return *it;
  }
  // Deals n cards by removing them from the deck, so no card turns up twice in one match. It
  // returns fewer when the deck runs out.
  static std::vector<int> take(Rng& rng, std::vector<int>& deck, int n) {
    std::vector<int> out;
    std::shuffle(deck.begin(), deck.end(), rng);
    while (n-- > 0 && !deck.empty()) {
      out.push_back(deck.back());
      deck.pop_back();
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<int> fullDeck() {
    std::vector<int> all(52);
    for (int i = 0; i < 52; ++i) all[static_cast<std::size_t>(i)] = i + 1;
    return all;
  }

  // Plays the server's side: an opening, then random steps until the sequence is long enough. Game
  // tracks what the server would know, so that the replies hang together; the checks compare the
  // screen with TienLenModel, which learns from the replies alone.
  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, 5, kMe);
    Game g;
    const bool cash = chance(rng, 40);
    const int opening = pick(rng, 10);
    std::vector<BINPlayer> playing = players(), waiting;
    if (opening < 4) {
      // Re-entry: playing (mid-match or while dealt), watching, or between matches.
      const int state = pick(rng, 4);
      // State 0 is mid-match, 1 while the cards are dealt, 2 watching and 3 between matches. The
      // fields below must agree with each other: watching comes with status 2 and no
      // "currentCards", and dealing comes with full counts and nothing to beat.
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(5);
      kept.set_enterroomstatus(state == 2 ? 2 : 3);
      kept.set_roomisplaying(state != 3);
      if (chance(rng, 50)) kept.set_owneruserid(oneOf(rng, std::vector<std::int64_t>{kLeft, kTop, kMe}));
      g.hidden = chance(rng, 25);
      if (g.hidden) addArg(kept, "hiddenCardRemainingCount", "true");
      if (chance(rng, 30)) addArg(kept, "previousWinnerGoFirst", "true");
      std::string what = "re-enter";
      if (state == 2) {
        // Nothing resets this flag, so a user who starts out watching stays out of each later
        // match of the sequence too.
        g.watching = true;
        g.order = {kLeft, kTop};
        playing = {tienlentest::player(kLeft, 1, "Trái"), tienlentest::player(kTop, 2, "Trên")};
        waiting = {tienlentest::player(kMe, 3, "Tôi")};
        what += " watching";
      }
      if (state != 3) {
        g.running = true;
        g.deck = fullDeck();
        g.turn = oneOf(rng, g.order);
        kept.set_currentturnuserid(g.turn);
        if (!g.watching) {
          // Late in a match as often as not: a hand too small to answer.
          g.hand = take(rng, g.deck, chance(rng, 50) ? 1 + pick(rng, 3) : 1 + pick(rng, 12));
          addArg(kept, "currentCards", joined(g.hand));
        }
        const bool dealing = state == 1;
        if (!dealing && chance(rng, 75)) g.toBeat = take(rng, g.deck, 1 + pick(rng, 5));
        // Two seats on from the one to act is the one before him when three play: with the user to
        // act, that is the top seat. He opens the next round if the others pass.
        g.lastPlayer = g.toBeat.empty() ? 0 : after(g, after(g, g.turn));
        addArg(kept, "lastTurnCards", joined(g.toBeat));
        addArg(kept, "turnCdRemaining", "9000");
        g.counts = {{kLeft, dealing ? 13 : 3 + pick(rng, 10)}, {kTop, dealing ? 13 : 3 + pick(rng, 10)}};
        addArg(kept, "cardRemainingCount",
               "{\"101\":" + std::to_string(g.counts[kLeft]) + ",\"102\":" + std::to_string(g.counts[kTop]) + "}");
        what += (dealing ? " while dealt, " : ", ") + std::to_string(g.hand.size()) + " cards, " +
                std::to_string(g.turn) + " to act on " + joined(g.toBeat);
      } else {
        what += " between matches";
      }
      // The reply and the player lists are captured by value, because the step runs after
      // generate() has returned and its locals are gone. The model's room is opened before
      // opened() writes the owner into it.
      p.add(s.opening(what + (cash ? ", cash" : ", gold"), [this, &s, kept, playing, waiting, cash] {
        vip = cash;
        open(playing, 5, cash, "", std::make_unique<BINEnterRoomResponse>(kept), waiting);
        s.seatedAtOpen(playing);
        s.seatedAtOpen(waiting);
        model.room.open(playing, waiting, 0);
        model.opened(&kept);
      }));
    } else {
      p.add(s.opening(std::string("open, ") + (cash ? "cash" : "gold"), [this, &s, playing, cash] {
        vip = cash;
        open(playing, 5, cash);
        s.seatedAtOpen(playing);
        model.room.open(playing, {}, 0);
      }));
    }
    const int length = 14 + pick(rng, 34);
    // The length, 14 to 47, counts the opening too. One pass of the loop can add several steps,
    // such as a start, a begin and a wait, so a sequence may end a little longer.
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!g.running) {
        if (k < 30) {
          start(p, g);
        } else if (k < 34) {
          end(p, g);  // the end of a match whose start went missing
        } else if (k < 38) {
          // A refused start, or one of another zone, leaves g as it was: the table must ignore it,
          // so for the generator no match runs either.
          BINStartMatchResponse r = p.startReply(kLeft);
          addArg(r, "currentCards", joined(dealt(rng, 13)));
          p.add(chance(rng, 50) ? refused(s, "start", r, kStartMatch) : elsewhere(s, "start", r, kStartMatch, 4));
        } else if (k < 41) {
          p.begin();  // a begin lost its match
        } else {
          roomEvent(p, kNewcomer, 3, g.newcomerIn, g.newcomerPlays, {kMe, kLeft, kTop}, kLeft, 1, false);
        }
        continue;
      }
      // Out of 100: 40 turns, 14 taps, 3 begins, 5 match ends, 4 repeats, 4 turns that must not
      // count, 2 match ends of another zone, 3 early preparations and 25 room events.
      if (k < 40) {
        turn(p, g);
      } else if (k < 54) {
        taps(s, p, g);
      } else if (k < 57) {
        p.begin();
      } else if (k < 62) {
        end(p, g);
      } else if (k < 66) {
        p.repeatLast();
      } else if (k < 70) {
        // Names the user as next, so a table that wrongly took this reply could show him buttons
        // the model does not have.
        BINTurnResponse r = p.turnReply(g.turn ? g.turn : kLeft, kMe);
        addArg(r, "turnCards", joined(dealt(rng, 1)));
        p.add(chance(rng, 50) ? refused(s, "turn", r, kTurn) : elsewhere(s, "turn", r, kTurn, 4));
      } else if (k < 72) {
        BINMatchEndResponse r = p.endReply(g.order);
        p.add(elsewhere(s, "match end", r, kMatchEnd, 12));
      } else if (k < 75) {
        p.prepare();  // prepared before the last match ended
        g.running = false;
      } else {
        // Ready mid-match: the newcomer plays from the next match.
        roomEvent(p, kNewcomer, 3, g.newcomerIn, g.newcomerPlays, {kMe, kLeft, kTop}, kLeft, 1, true);
      }
    }
    // The sequence is a member of a local, which the language does not move on return by itself;
    // without std::move it would be copied.
    return std::move(p.seq);
  }

  void start(Plot& p, Game& g) {
    const bool watching = g.watching;
    g.order = watching ? std::vector<std::int64_t>{kLeft, kTop} : std::vector<std::int64_t>{kMe, kLeft, kTop};
    if (g.newcomerIn && g.newcomerPlays) g.order.push_back(kNewcomer);
    g.deck = fullDeck();
    g.hand = watching ? std::vector<int>{} : take(p.rng, g.deck, 13);
    g.toBeat.clear();
    g.lastPlayer = 0;
    g.passes = 0;
    g.running = true;
    g.counts.clear();
    std::string counts;
    // Builds the members of the count object, for example "101":13,"102":13. The user is left out,
    // as his own cards are in the reply.
    for (std::int64_t id : g.order) {
      if (id == kMe) continue;
      g.counts[id] = 13;
      counts += (counts.empty() ? "" : ",") + ("\"" + std::to_string(id) + "\":13");
    }
    g.turn = oneOf(p.rng, g.order);
    BINStartMatchResponse r = p.startReply(g.turn);
    if (!watching) addArg(r, "currentCards", joined(g.hand));
    addArg(r, "sid", std::to_string(1000 + pick(p.rng, 9000)));
    addArg(r, "cardRemainingCount", "{" + counts + "}");
    p.push("start, first " + std::to_string(g.turn) + ", hand " + joined(g.hand), r, kStartMatch);
    // About three starts in ten get no begin. The model then keeps next at 0, and a user who leads
    // has no play button until something else gives him the move.
    if (chance(p.rng, 70)) p.begin();
    if (chance(p.rng, 60)) p.wait(1500);
  }

  // The player to act plays one to six cards or passes; when the others all
  // passed, the last one to play opens a new round. A player who plays his
  // last card ends the match.
  void turn(Plot& p, Game& g) {
    if (!g.turn) g.turn = oneOf(p.rng, g.order);
    const std::int64_t acting = g.turn;
    const std::int64_t next = after(g, acting);
    BINTurnResponse r = p.turnReply(acting, next);
    // With three players two passes in a row are enough. The reply then names the last one to play
    // as both current and next, and clearing toBeat makes his following turn a free lead.
    if (g.passes >= static_cast<int>(g.order.size()) - 1 && g.lastPlayer) {
      r.set_currentturnuserid(g.lastPlayer);
      r.set_nextturnuserid(g.lastPlayer);
      addArg(r, "newTurn", "true");
      g.toBeat.clear();
      g.passes = 0;
      g.turn = g.lastPlayer;
      p.pushTurn("new round for " + std::to_string(g.lastPlayer), r);
      return;
    }
    std::vector<int> play;
    if (acting == kMe) {
      // The user's answers come from the oracle, so they hold cards of his hand that really beat
      // the table. When he leads, one random card will do.
      const std::vector<int> beats = beatingCards(g.hand, g.toBeat);
      if (g.toBeat.empty() && !g.hand.empty()) {
        play = {oneOf(p.rng, g.hand)};
      } else if (!beats.empty()) {
        TienLenOracle oracle(*TLMNCardHandler::getInstance());
        oracle.deal(g.hand, g.toBeat);
        play = oracle.answer(oneOf(p.rng, beats));
      }
    } else if (g.toBeat.empty() || !chance(p.rng, 35)) {
      // The others' cards are random: only their number matches the table, so the set need not be
      // a legal one. A seat passes when it or the deck has too few cards, and about 35 times in
      // 100 anyway.
      const int n = g.toBeat.empty() ? 1 + pick(p.rng, 6) : static_cast<int>(g.toBeat.size());
      if (static_cast<int>(g.deck.size()) >= n && g.counts[acting] >= n) play = take(p.rng, g.deck, n);
    }
    // A leader always plays.
    if (play.empty() && g.toBeat.empty() && !g.deck.empty()) play = take(p.rng, g.deck, 1);
    std::string what;
    bool last = false;
    if (!play.empty()) {
      addArg(r, "turnCards", joined(play));
      if (acting == kMe) {
        for (int c : play) g.hand.erase(std::find(g.hand.begin(), g.hand.end(), c));
        last = g.hand.empty();
      } else {
        g.counts[acting] -= static_cast<int>(play.size());
        // Besides running out of cards, about one play in 25 by another seat ends the match, so
        // that endings also come early.
        last = g.counts[acting] <= 0 || chance(p.rng, 4);
      }
      g.toBeat = play;
      g.lastPlayer = acting;
      g.passes = 0;
      what = std::to_string(acting) + " plays " + joined(play);
    } else {
      addArg(r, "passUp", "true");
      ++g.passes;
      what = std::to_string(acting) + " passes";
    }
    g.turn = next;
    if (last) {
      r.set_matchend(true);
      p.pushTurn(what + ", the match is over", r);
      // In the remaining quarter the turn itself is the only word of the end, and the table has to
      // stop on that alone.
      if (chance(p.rng, 75)) end(p, g, acting);
      g.running = false;
      return;
    }
    p.pushTurn(what + ", next " + std::to_string(next), r);
    // The automatic pass is due: the server hears it 3 s later.
    if (next == kMe && !g.hidden && !g.toBeat.empty() && g.hand.size() < g.toBeat.size() &&
        beatingCards(g.hand, g.toBeat).empty() && chance(p.rng, 70)) {
      // Just past the 3 s of the pass and level with the deadline in checks(), so the missing pass
      // can be noticed before another reply drops the expectation.
      p.wait(3100);
    }
  }

  // Without a winner the reply keeps the lists endReply() made; with one, everybody else in order
  // loses.
  void end(Plot& p, Game& g, std::int64_t winner = 0) {
    BINMatchEndResponse r = p.endReply(g.order);
    if (winner) {
      r.clear_winninguserids();
      r.clear_losinguserids();
      r.add_winninguserids(winner);
      for (std::int64_t id : g.order) {
        if (id != winner) r.add_losinguserids(id);
      }
    }
    addArg(r, "cardRemaining", "{\"101\":\"3,8,13\",\"5000000001\":\"" + joined(g.hand) + "\"}");
    p.pushEnd(r);
    g.running = false;
    g.turn = 0;
  }

  void taps(Session& s, Plot& p, Game& g) {
    const int k = pick(p.rng, 10);
    if (k < 5 && !g.hand.empty()) {
      const int id = oneOf(p.rng, g.hand);
      // The node is looked up when the step runs, not now: by then the card may have been rebuilt
      // or be gone, and nullptr says there is nothing to tap.
      p.add(s.tap("card " + std::to_string(id), [this, id] { return t ? t->getChildByTag(TLMienNam::kHandCardTagBase + id) : nullptr; }, {}));
    } else if (k < 7) {
      p.add(s.tap("play", [this] { return t ? t->getPlayButton() : nullptr; }, {kTurn}));
    } else if (k < 9) {
      p.add(s.tap("skip", [this] { return t ? t->getSkipButton() : nullptr; }, {kTurn}));
    } else {
      p.add(s.tap("deselect", [this] { return t ? t->getDeselectButton() : nullptr; }, {}));
    }
  }

  // The screen against the model, both ways.
  std::string checks() {
    // The first difference found is returned as a short name, a colon and the details; an empty
    // string means the screen agrees. Later checks therefore go unreported until the earlier ones
    // pass.
    if (std::string f = seatChecks(t, model.room); !f.empty()) return f;
    if (std::string f = markChecks(t, model.room, model.end, 5); !f.empty()) return f;
    // For 4.5 s after a match end the table may show more than the model holds, so stray pile
    // cards and the seats' counts are not judged in that time. The user's hand still is.
    const bool afterEnd = model.end.within(4500);
    if (std::string f = shadeChecks(t, [&](engine::Node*) { return afterEnd; }); !f.empty()) return f;
    // The buttons the last reply leaves the user, uncovered.
    const bool play = shown(t->getPlayButton()), skip = shown(t->getSkipButton());
    if (play != model.play || skip != model.skip) {
      return std::string("action-buttons: ") + (play ? "play" : "no play") + " and " + (skip ? "skip" : "no skip") +
             " show; the server left " + (model.play ? "play" : "no play") + " and " + (model.skip ? "skip" : "no skip");
    }
    for (MButton* b : {t->getPlayButton(), t->getSkipButton()}) {
      if (shown(b) && !seen(b)) return "action-buttons: a button shows but a person cannot see it: " + b->describe();
    }
    // An automatic pass goes out 3 s after the turn that left it.
    if (model.passDueAt >= 0 && nowMs() >= model.passDueAt + 3100) {
      // Only requests sent after the turn that left the pass count, so an earlier play or skip
      // cannot stand in for it. The std::min keeps the start inside the list should it be shorter
      // than passFrom.
      const auto& sent = senders.sent;
      if (std::none_of(sent.begin() + static_cast<std::ptrdiff_t>(std::min(model.passFrom, sent.size())), sent.end(),
                       [](const harness::RecordingSenders::Sent& r) { return r.typeId == kTurn; })) {
        return "auto-pass: nothing beats the table and the user holds too few cards, yet no pass went out in 3 s";
      }
    }
    // The hand: the user's cards not played, each once.
    std::vector<int> hand, lit;
    harness::Harness::walk(t, [&](engine::Node* n) {
      auto* c = dynamic_cast<CardSprite*>(n);
      if (!c || !shown(c)) return;
      hand.push_back(c->getNumberValue());
      if (!c->isHiddenShown()) lit.push_back(c->getNumberValue());
    });
    // Whole sorted lists are compared, not sets, so a card shown twice is a difference as well.
    // The model's hand is sorted when dealt, and erasing cards keeps it so.
    std::sort(hand.begin(), hand.end());
    if (hand != model.hand) return "hand: the user's hand shows " + joined(hand) + ", the server dealt " + joined(model.hand);
    // The piles on the table: every card of the last two plays, and no other
    // card of a play once the table settles.
    std::set<int> piles;
    for (const auto& pile : model.piles) piles.insert(pile.begin(), pile.end());
    std::set<int> onTable, settled;
    harness::Harness::walk(t, [&](engine::Node* n) {
      auto* c = dynamic_cast<OtherCardSprite*>(n);
      if (!c || c->getValue() <= 0 || !shown(c) || c->getOpacity() == 0) return;
      onTable.insert(c->getValue());
      // A card still moving counts as being on the table but not as settled: it may be on its way
      // off, and only a resting card can be a stray.
      if (c->getNumberOfRunningActions() == 0) settled.insert(c->getValue());
    });
    for (int id : piles) {
      if (!onTable.count(id)) return "piles: card " + std::to_string(id) + " of a play on the table does not show";
    }
    if (!afterEnd) {
      for (int id : settled) {
        if (!piles.count(id)) return "piles: card " + std::to_string(id) + " lies on the table, no play of it is there";
      }
    }
    // The other seats' counts while the match runs.
    if (model.running && !model.hidden && !afterEnd) {
      for (const auto& [id, count] : model.counts) {
        Avatar* a = avatarOf(t, id);
        if (!a || id == kMe || !a->getCardCountLabel()) continue;
        const bool labelShown = shown(a->getCardCountLabel());
        const std::string text = harness::Harness::text(a->getCardCountLabel());
        // A seat that holds cards must show exactly that number, and one that holds none must show
        // no label at all. Seats without an avatar or a label were skipped above.
        if (count > 0 && (!labelShown || text != std::to_string(count))) {
          return "card-count: " + std::to_string(id) + " shows " + (labelShown ? text : "no count") + ", holds " +
                 std::to_string(count);
        }
        if (count == 0 && labelShown) return "card-count: " + std::to_string(id) + " shows " + text + ", holds none";
      }
    }
    // Lit cards are those that beat the table.
    if (model.play && !model.toBeat.empty()) {
      // Checked one way only: a lit card must beat the table, but a beating card that is not lit
      // passes. With an empty table the check is skipped, since then any card may be led.
      const std::vector<int> beats = beatingCards(model.hand, model.toBeat);
      for (int id : lit) {
        if (!std::binary_search(beats.begin(), beats.end(), id)) {
          return "lit-beats: card " + std::to_string(id) + " is lit but beats nothing of " + joined(model.toBeat);
        }
      }
    }
    return "";
  }

  // The table, its model and its own checks.
  void configure(Session& s) {
    // Brings every shared state back to the same start, the engine's random seed included, so that
    // a sequence behaves the same each time it is run again.
    s.reset = [&] {
      harness::seatUser(&senders, 5, kMe);
      resetPlaySceneHooks();
      Common::getInstance()->setOwnerUserId(0);
      engine::seedRandom(7);
      model = TienLenModel{};
      vip = false;
    };
    s.layer = [&]() -> engine::Node* { return t; };
    s.roomIsCash = [this] { return vip; };
    // The table moves the balances of playing players only.
    s.boxApplies = [this](std::int64_t id) { return model.room.playing(id); };
    s.automatic = {kTurn};  // the automatic pass when nothing beats the table, on the user's turn
    // An automatic pass is acceptable only while a match runs and the user is next; the model
    // answers that from the last reply.
    s.automaticNow = [this] { return model.running && model.next == kMe; };
    s.generate = [&](Rng& rng) { return generate(s, rng); };
    s.observer = [&](const google::protobuf::Message& m, int typeId) {
      model.observe(m, typeId, s.lateStep);
      // turn() stamps passDueAt with the current time, so equality means this very reply left the
      // pass. It relies on the clock standing still between the two calls. Requests sent up to now
      // are then left out of the search.
      if (model.passDueAt == nowMs()) model.passFrom = senders.sent.size();
    };
    s.tableChecks = [this] { return checks(); };
  }

  static std::vector<BINPlayer> players() {
    return {tienlentest::player(kMe, 0, "Tôi"), tienlentest::player(kLeft, 1, "Trái"),
            tienlentest::player(kTop, 2, "Trên")};
  }

  TienLenModel model;
  bool vip = false;

  // A fixed opening, deal and lead for the regression rows.
  static void dealHand(Plot& p, std::int64_t first, const std::string& counts = "") {
    BINStartMatchResponse r = p.startReply(first);
    addArg(r, "currentCards", joined({1, 5, 9, 14, 18, 22, 27, 31, 35, 40, 44, 48, 52}));
    if (!counts.empty()) addArg(r, "cardRemainingCount", counts);
    p.push("start, first " + std::to_string(first), r, kStartMatch);
  }
  static void plays(Plot& p, std::int64_t who, std::int64_t next, const std::vector<int>& cards) {
    BINTurnResponse r = p.turnReply(who, next);
    addArg(r, "turnCards", joined(cards));
    p.pushTurn(std::to_string(who) + " plays " + joined(cards), r);
  }
  Step openRow(Session& s) {
    return s.opening("open", [this, &s] {
      open(players());
      s.seatedAtOpen(players());
      model.room.open(players(), {}, 0);
    });
  }
};

TEST_F(TienLenFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  s.fuzz("Tien Len", 60);
}

// Sequences the fuzzer found, kept as they were shrunk.
TEST_F(TienLenFuzz, FoundSequencesShowWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  expectRows(s, 5, kMe, openRow(s),
             {
                 {"the marks of a match end leave when the next match starts",
                  [](Plot& p) {
                    dealHand(p, kLeft);
                    p.end({kLeft}, {kMe, kTop});
                    dealHand(p, kTop);
                  }},
                 {"a second match end shows its own marks only",
                  [](Plot& p) {
                    dealHand(p, kLeft);
                    p.end({kLeft}, {kMe, kTop});
                    p.end({kTop}, {kMe});
                  }},
                 {"a match end without a last turn takes the play button away",
                  [](Plot& p) {
                    dealHand(p, kMe);
                    p.begin();
                    // Gives the user the move, and no turn marked as the last follows, so the
                    // match end alone has to clear his buttons.
                    plays(p, kTop, kMe, {50});
                    p.end({kTop}, {kMe, kLeft});
                  }},
                 {"a repeated arrival shows the balance the server gives",
                  [](Plot& p) { p.enter(seatRecord(kLeft, 1, 300000, 400000), 1); }},
                 {"the shade of a match end leaves when the next match starts",
                  [](Plot& p) {
                    dealHand(p, kLeft);
                    // Built by hand so that it names a winner and no losers.
                    BINMatchEndResponse r;
                    r.set_responsecode(true);
                    r.set_zoneid(5);
                    r.add_winninguserids(kLeft);
                    addArg(r, "cardRemaining", "{\"102\":\"3,8,13\"}");
                    p.pushEnd(r);
                    dealHand(p, kTop);
                  }},
                 {"a new match's preparation takes the play button away",
                  [](Plot& p) {
                    dealHand(p, kMe);
                    p.begin();
                    p.prepare();
                  }},
                 {"a late turn of an ended match brings no play button",
                  [](Plot& p) {
                    dealHand(p, kTop);
                    p.end({kTop}, {kMe, kLeft});
                    BINTurnResponse r = p.turnReply(kTop, kMe);
                    addArg(r, "passUp", "true");
                    // The pass names the user as next and would offer him both buttons, had the
                    // match end not closed the match.
                    p.lateTurn("the top seat passes to the user", r);
                  }},
                 {"a match begin after the first turn leaves the buttons to the turns",
                  [](Plot& p) {
                    dealHand(p, kMe);
                    plays(p, kMe, kLeft, {1});
                    // first still names the user here, but next is already the left seat, so the
                    // begin must change nothing.
                    p.begin();
                  }},
                 {"a new round for another seat takes the user's buttons away",
                  [](Plot& p) {
                    dealHand(p, kTop);
                    BINTurnResponse pass = p.turnReply(kTop, kMe);
                    addArg(pass, "passUp", "true");
                    // With nothing on the table this pass leaves the user both play and skip; the
                    // new round for the left seat must then remove both.
                    p.pushTurn("the top seat passes to the user", pass);
                    BINTurnResponse round = p.turnReply(kLeft, kLeft);
                    addArg(round, "newTurn", "true");
                    p.pushTurn("a new round for the left seat", round);
                  }},
                 {"a match begin after the match end brings no play button",
                  [](Plot& p) {
                    dealHand(p, kMe);
                    p.begin();
                    p.end({kLeft}, {kMe, kTop});
                    p.begin();
                  }},
                 {"a start with no preparation lays the last match's piles away",
                  [](Plot& p) {
                    dealHand(p, kLeft);
                    plays(p, kLeft, kTop, {2, 3});
                    p.end({kLeft}, {kMe, kTop});
                    // Longer than the 4.5 s grace after a match end, so the cards left from 2,3
                    // count as strays once the start has cleared the model's piles.
                    p.wait(5000);
                    dealHand(p, kTop);
                  }},
                 {"a player getting ready mid-match keeps the counts the turns left",
                  [](Plot& p) {
                    p.enter(seatRecord(kNewcomer, 3), 2);
                    dealHand(p, kLeft, "{\"101\":13,\"102\":13}");
                    plays(p, kLeft, kTop, {2, 3});
                    // The left seat holds 13 - 2 = 11 by now, and redrawing the seats must not
                    // bring back the 13 of the start.
                    p.ready(kNewcomer, 3);
                  }},
                 {"a late turn after the turn that ended the match brings no buttons",
                  [](Plot& p) {
                    dealHand(p, kMe);
                    BINTurnResponse last = p.turnReply(kLeft, kTop, true);
                    addArg(last, "turnCards", "48");
                    p.pushTurn("the left seat plays its last card", last);
                    BINTurnResponse late = p.turnReply(kTop, kMe);
                    addArg(late, "turnCards", "7,49");
                    // Would hand the user a pair to beat, but the last turn has already closed the
                    // match without any match end reply.
                    p.lateTurn("the top seat plays to the user", late);
                  }},
                 {"a player getting ready keeps the marks of the match just ended",
                  [](Plot& p) {
                    p.enter(seatRecord(kNewcomer, 3), 2);
                    dealHand(p, kLeft);
                    p.end({kLeft}, {kMe, kTop});
                    p.ready(kNewcomer, 3);
                  }},
             });
  // Re-entries, the user to act: while the cards are dealt the match begin
  // gives him the lead; mid-match a late begin leaves his answer's buttons.
  for (const auto& [what, lastPlay] : std::vector<std::pair<const char*, const char*>>{
           {"re-enter while dealt, the user first", ""}, {"re-enter, the user to answer a pair", "47,48"}}) {
    // In the second row the pair on the table offers skip, and play only if something of 1, 5 and
    // 9 beats it. The user is already next, so the begin that follows must alter neither.
    BINEnterRoomResponse kept;
    kept.set_responsecode(true);
    kept.set_zoneid(5);
    kept.set_roomisplaying(true);
    kept.set_enterroomstatus(3);
    kept.set_currentturnuserid(kMe);
    addArg(kept, "currentCards", "1,5,9");
    addArg(kept, "lastTurnCards", lastPlay);
    expectRows(s, 5, kMe,
               s.opening(what,
                         [this, &s, kept] {
                           open(players(), 5, false, "", std::make_unique<BINEnterRoomResponse>(kept));
                           s.seatedAtOpen(players());
                           model.room.open(players(), {}, 0);
                           model.opened(&kept);
                         }),
               {{"a match begin after the re-entry", [](Plot& p) { p.begin(); }}});
  }
}

}  // namespace
