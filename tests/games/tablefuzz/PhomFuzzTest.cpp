// Phom (zone 4) under seeded reply sequences: deals, draws, eats, throws,
// lay-downs, sends and U in seat order, the user's taps on his cards and on
// every turn button, re-entries, refused replies and replies of another
// zone. Beside the table a model of what the server said; after every step
// the screen shows what the model holds and nothing else.
#include <algorithm>

#include "CardList.h"
#include "CardSprite.h"
#include "CardTableModel.h"
#include "MButton.h"
#include "phom/PhomTableFixture.h"

namespace {

using namespace cardfuzz;
using phomtest::kLan;
using phomtest::kMe;
using phomtest::kMinh;
// The value needs more than 32 bits: cut to a 32-bit integer it would come out as 705032713, so
// ids stay std::int64_t throughout. This player arrives in seat 3, the one the three starting
// players leave free.
constexpr std::int64_t kNew = 5000000009LL;

using Groups = std::vector<std::vector<int>>;

// Cards are joined by dashes and groups by commas, so {{1,2,3},{7,8,9}} becomes "1-2-3,7-8-9".
// This is the text a lay-down carries in "turnCards", which the model reads back with
// PhomScene::parseJSONToPair.
std::string groupsText(const Groups& groups) {
  std::string out;
  for (const auto& g : groups) {
    std::string one;
    for (int id : g) one += (one.empty() ? "" : "-") + std::to_string(id);
    out += (out.empty() ? "" : ",") + one;
  }
  return out;
}
// The first entry with the key wins. A missing key and an empty value both give "", and only found
// tells them apart; it is never set to false here, so the caller must start it as false.
std::string arg(const google::protobuf::RepeatedPtrField<BINMapFieldEntry>& args, const char* key, bool* found = nullptr) {
  for (const auto& e : args) {
    if (e.key() == key) {
      if (found) *found = true;
      return e.value();
    }
  }
  return "";
}
std::vector<int> ids(const std::string& text) {
  std::vector<int> out;
  // A list that fails to parse counts as no cards at all, so whatever was read before the bad part
  // is dropped.
  if (!table::parseCardList(text, out)) out.clear();
  return out;
}
// Members "id":"value" of a flat JSON object.
std::map<std::int64_t, std::string> members(const std::string& json) {
  std::map<std::int64_t, std::string> out;
  std::size_t at = 0;
  // Each round takes four quotes: two around the name, two around the value. {"5":"1","6":"-1"}
  // gives 5 -> "1" and 6 -> "-1". Values must be quoted too, or the pairing slips; a repeated name
  // keeps its last value.
  while ((at = json.find('"', at)) != std::string::npos) {
    const std::size_t nameEnd = json.find('"', at + 1);
    const std::size_t valueAt = json.find('"', nameEnd + 1);
    const std::size_t valueEnd = valueAt == std::string::npos ? valueAt : json.find('"', valueAt + 1);
    // With an unclosed name, nameEnd + 1 wraps to 0 and the later searches run from the start of
    // the text; testing nameEnd as well throws their result away.
    if (nameEnd == std::string::npos || valueEnd == std::string::npos) break;
    out[std::strtoll(json.substr(at + 1, nameEnd - at - 1).c_str(), nullptr, 10)] =
        json.substr(valueAt + 1, valueEnd - valueAt - 1);
    at = valueEnd + 1;
  }
  return out;
}

// Translates a code of "nextAction" into a button tag. Codes 5 and 6 share the lay-down button,
// and an unknown code gives 0, which setButtons removes again.
int buttonOf(int code) {
  switch (code) {
    case 1: return PhomScene::kThrowTag;
    case 2: return PhomScene::kDrawTag;
    case 3: return PhomScene::kEatTag;
    case 4: return PhomScene::kSendTag;
    case 5:
    case 6: return PhomScene::kLayDownTag;
    case 7: return PhomScene::kUTag;
    default: return 0;
  }
}
// The order must match the names in taps, which uses one index for both arrays.
const int kButtons[] = {PhomScene::kThrowTag, PhomScene::kDrawTag,  PhomScene::kEatTag,
                        PhomScene::kSendTag,  PhomScene::kLayDownTag, PhomScene::kUTag};

// What the server said of the match, reply by reply.
struct PhomModel {
  Room room;
  Ending end;
  // running and closed are not opposites: both are false at a table just opened. closed holds from
  // a match end or a preparation until the next start and makes the model ignore late turns.
  // turned is set by the first turn, or by re-entering a running match, and makes it ignore a late
  // match begin.
  bool running = false, closed = false, turned = false;
  bool prepared = false;  // a preparation came since the last deal
  bool declaredU = false;  // a U turn of this match
  // first comes from the start reply. current is the player of the latest turn reply, previous the
  // one of the reply before it, whose pile an eat takes from, and next the player who acts
  // afterwards.
  std::int64_t first = 0, current = 0, previous = 0, next = 0;
  // Holds button tags, not the codes of the server.
  std::set<int> buttons;
  // Kept in ascending order, because the check compares it with the sorted cards on the screen.
  std::vector<int> hand;
  // A pile keeps the order of the throws, with the top card last. Only other players get an eaten
  // row; a card the user eats goes into his hand.
  std::map<std::int64_t, std::vector<int>> trash, eaten;
  std::map<std::int64_t, Groups> melds;
  int deck = 0;
  // The latest match end: its first places and how long it shows.
  std::set<std::int64_t> firsts;
  // So far in the past that no result window is open before the first match end.
  double endAt = -1e12;
  int endSeconds = 0;

  // The flags, the turn players and the data of the last match end stay as they are. A preparation
  // may come while the result still shows, so only a start drops firsts and endAt.
  void clearMatch() {
    declaredU = false;
    hand.clear();
    trash.clear();
    eaten.clear();
    melds.clear();
    deck = 0;
    buttons.clear();
  }
  // Adds to the set without emptying it first, so a caller replacing an offer must clear buttons
  // itself. "2,3" adds the draw and eat tags; an empty text adds nothing.
  void setButtons(const std::string& codes) {
    std::vector<int> list;
    std::size_t at = 0;
    while (at <= codes.size()) {
      const std::size_t comma = codes.find(',', at);
      const std::string one = codes.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      if (!one.empty()) buttons.insert(buttonOf(std::atoi(one.c_str())));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    buttons.erase(0);
  }
  // Fills a fresh model from a re-entry reply and clears nothing. The room must already be seated,
  // since piles of players without a seat are dropped. The owner is taken even between matches,
  // the rest only while a match runs.
  void opened(const BINEnterRoomResponse& kept) {
    if (kept.has_owneruserid()) room.owner = kept.owneruserid();
    if (!kept.roomisplaying()) return;
    // Counting the match as already turned keeps a later match begin from changing the buttons
    // that "nextAction" sets below.
    running = turned = true;
    current = kept.currentturnuserid();
    // Only status 3 makes the user a player of the match. With any other status he watches, and
    // neither a hand nor buttons are taken from the reply.
    const bool playing = kept.enterroomstatus() == 3;
    if (playing) hand = ids(arg(kept.args(), "currentCards"));
    std::sort(hand.begin(), hand.end());
    for (const auto& [id, cards] : members(arg(kept.args(), "allTrashCards"))) {
      if (room.seated.count(id)) trash[id] = ids(cards);
    }
    deck = std::atoi(arg(kept.args(), "mainCardCount").c_str());
    if (playing) setButtons(arg(kept.args(), "nextAction"));
  }

  void observe(const google::protobuf::Message& m, int typeId) {
    // The ending gets the room as it stood before this reply, so this call has to come before
    // room.observe.
    end.observe(m, typeId, room);
    room.observe(m, typeId, kMe);
    // Nobody is left to wear the win mark once the player has gone.
    if (typeId == kExitRoom) firsts.erase(dynamic_cast<const BINPlayerExitRoomResponse&>(m).exituserid());
    if (typeId == kStartMatch) {
      const auto& r = dynamic_cast<const BINStartMatchResponse&>(m);
      if (!ours(r)) return;
      running = true;
      closed = turned = prepared = false;
      clearMatch();
      first = r.firstturnuserid();
      bool dealt = false;
      const std::string cards = arg(r.args(), "currentCards", &dealt);
      if (dealt) hand = ids(cards);
      std::sort(hand.begin(), hand.end());
      deck = std::max(0, std::atoi(arg(r.args(), "mainCardCount").c_str()));
      // Closes the result window at once: from the start on, neither marks nor shade of the last
      // match are expected, even if its countdown has not run out.
      endAt = -1e12;
      firsts.clear();
    } else if (typeId == kMatchBegin) {
      const auto& r = dynamic_cast<const BINMatchBeginResponse&>(m);
      // A match begin counts only between the start and the first turn, and only if the user
      // plays. Later it would bring the throw button back against the offer of a newer turn.
      if (!ours(r) || closed || turned || !room.playing(kMe)) return;
      // The start reply decides who is first. That player holds ten cards, one more than the
      // others, so he opens with a throw instead of a draw.
      if (first == kMe) {
        buttons.insert(PhomScene::kThrowTag);
      } else {
        buttons.erase(PhomScene::kThrowTag);
      }
    } else if (typeId == kTurn) {
      const auto& r = dynamic_cast<const BINTurnResponse&>(m);
      // After a match end or a preparation a turn is stale and must change nothing, not even
      // current and next.
      if (!ours(r) || closed) return;
      turn(r);
    } else if (typeId == kMatchEnd) {
      const auto& r = dynamic_cast<const BINMatchEndResponse&>(m);
      if (!ours(r)) return;
      running = false;
      closed = true;
      // Hand, piles and melds stay in the model here; a preparation or the next start clears them.
      buttons.clear();
      firsts.clear();
      // With a U no win mark is expected for the first place. Either sign is enough: an emoticon
      // in this reply or a U turn with cards earlier in the match.
      const bool u = r.textemoticons_size() > 0 || declaredU;
      for (const auto& [id, order] : members(arg(r.args(), "orderEnding"))) {
        if (order == "1" && !u && room.seated.count(id)) firsts.insert(id);
      }
      endAt = nowMs();
      // A countdown of 5000 gives 5 + 1 = 6 seconds.
      endSeconds = r.countdowntimer() / 1000 + 1;
    } else if (typeId == kPrepare) {
      if (!ours(dynamic_cast<const BINPrepareNewMatchResponse&>(m))) return;
      running = false;
      closed = prepared = true;
      clearMatch();
    }
  }

  // Applies one turn reply in a fixed order: players, buttons, pile count, cards. The early
  // returns rely on this order, as a reply whose cards cannot be placed still moves the turn and
  // replaces the buttons.
  void turn(const BINTurnResponse& r) {
    turned = true;
    if (r.has_currentturnuserid()) {
      // The shift happens even if the same player acts twice running, so after his second reply
      // previous is the player himself.
      previous = current;
      current = r.currentturnuserid();
    }
    if (r.has_nextturnuserid()) next = r.nextturnuserid();
    // A turn without arguments only names players, and the buttons offered before it stay.
    if (r.args_size() == 0) return;
    // Each offer replaces the last one, so a turn with arguments but without "nextAction" leaves
    // no button.
    buttons.clear();
    const int action = std::atoi(arg(r.args(), "action").c_str());
    const std::string cards = arg(r.args(), "turnCards");
    if (next == kMe) setButtons(arg(r.args(), "nextAction"));
    // The count is read before the check on the seat below, so the pile shrinks even when a player
    // without a seat draws.
    if (action == 2) {
      bool counted = false;
      const std::string count = arg(r.args(), "mainCount", &counted);
      if (counted) deck = std::atoi(count.c_str());
    }
    if (!room.seated.count(current)) return;
    // Means something for actions 1 to 3 only, which carry a single card. For another player's
    // draw the text is empty and the result is 0.
    const int card = std::atoi(cards.c_str());
    if (action == 1) {
      if (current == kMe) {
        auto it = std::find(hand.begin(), hand.end(), card);
        // The user cannot throw a card he does not hold, so the same throw told twice puts it on
        // his pile once.
        if (it == hand.end()) return;
        hand.erase(it);
      }
      trash[current].push_back(card);
    } else if (action == 2) {
      // A card is in the hand once, however often the server says so.
      if (next == kMe && card > 0 && std::find(hand.begin(), hand.end(), card) == hand.end()) hand.push_back(card);
    } else if (action == 3) {
      if (!room.seated.count(previous) || trash[previous].empty()) return;
      // Stops an eat told twice. The second time previous is the user himself, and going on would
      // take the top card off his own pile.
      if (current == kMe && std::find(hand.begin(), hand.end(), card) != hand.end()) return;
      // The top card goes whatever its number; it is not compared with the card named in the
      // reply.
      trash[previous].pop_back();
      if (current == kMe) {
        if (std::find(hand.begin(), hand.end(), card) == hand.end()) hand.push_back(card);
      } else {
        eaten[current].push_back(card);
      }
    } else if (action == 5 || action == 6) {
      std::optional<Groups> groups = PhomScene::parseJSONToPair(cards);
      // A lay-down lists the player's full set of melds, so it replaces the old set instead of
      // adding to it, and his eaten cards no longer have a row of their own. After "1-2-3", a
      // second lay-down reads "1-2-3,7-8-9". Text that does not parse leaves him without melds.
      eaten[current].clear();
      melds[current] = groups.value_or(Groups{});
      if (current == kMe) {
        for (const auto& g : melds[current]) {
          for (int id : g) hand.erase(std::remove(hand.begin(), hand.end(), id), hand.end());
        }
      }
    } else if (action == 7) {
      // A U turn without cards does not count here; the emoticon of the match end then has to tell
      // of it.
      declaredU = declaredU || !cards.empty();
    } else if (action == 4) {
      // The text is target, card sent and the meld before the send: "7-23-20,21,22" sends card 23
      // to the meld 20,21,22 of player 7. With fewer than two dashes the reply is dropped.
      const std::size_t dash = cards.find('-'), dash2 = cards.find('-', dash + 1);
      if (dash == std::string::npos || dash2 == std::string::npos) return;
      const std::int64_t target = std::strtoll(cards.substr(0, dash).c_str(), nullptr, 10);
      const int sent = std::atoi(cards.substr(dash + 1, dash2 - dash - 1).c_str());
      std::vector<int> before = ids(cards.substr(dash2 + 1));
      // A send needs a meld to join; this check is also what makes g.front() below valid.
      if (!room.seated.count(target) || melds[target].empty()) return;
      if (current == kMe) {
        auto it = std::find(hand.begin(), hand.end(), sent);
        if (it == hand.end()) return;
        hand.erase(it);
      }
      Groups& g = melds[target];
      // The meld is found by its cards, not its position. The lambda sorts a copy, so the real
      // meld keeps its order, while before is used as it came and must be ascending to match. If
      // none matches, the card joins the first meld.
      auto match = std::find_if(g.begin(), g.end(), [&](std::vector<int> meld) {
        std::sort(meld.begin(), meld.end());
        return meld == before;
      });
      (match == g.end() ? g.front() : *match).push_back(sent);
    }
    // Draws and eats append at the end, so the order is restored here. The paths that return early
    // have added nothing to the hand.
    std::sort(hand.begin(), hand.end());
  }
};

// Two records run apart. generate writes a whole sequence ahead, with Game holding what a server
// would know. When the steps run, PhomModel is built from the replies alone, and checks compares
// it with the screen. A rule that changes what a reply means has to change in both, or the model
// and the replies drift apart.
class PhomFuzz : public phomtest::PhomTableTest {
 protected:
  // Seats 0 to 2 in the order in which Game::order passes the turn; seat 3 stays free for the
  // newcomer.
  static std::vector<BINPlayer> playing() {
    return {phomtest::player(kMinh, "Minh", 0), phomtest::player(kLan, "Lan", 1), phomtest::player(kMe, "Me", 2)};
  }

  // The server's side of one sequence.
  struct Game {
    // hand is the user's alone. The other players' hands are not tracked: deck holds every card
    // not yet seen, theirs included, so it is larger than the draw pile that count stands for.
    std::vector<int> hand, deck;
    std::map<std::int64_t, std::vector<int>> trash;
    std::map<std::int64_t, Groups> melds;
    std::vector<std::int64_t> order{kMinh, kLan, kMe};
    // previous is the player who threw last, whose top card may be eaten. A turn of 0 means nobody
    // has been chosen.
    std::int64_t turn = 0, previous = 0;
    bool mustDraw = false;  // the turn opens with a draw or an eat
    int count = 0;          // cards left in the draw pile
    // newcomerPlays decides whether the next start deals the newcomer in.
    bool running = false, newcomer = false, newcomerPlays = false;
  };
  // The turn wraps from the last player to the first. An id that is not in the order also gives
  // the first player.
  std::int64_t after(const Game& g, std::int64_t id) const {
    auto it = std::find(g.order.begin(), g.order.end(), id);
    if (it == g.order.end() || ++it == g.order.end()) return g.order.front();
    return *it;
  }
  static int draw(Rng& rng, std::vector<int>& deck) {
    if (deck.empty()) return 0;
    // Swapping the chosen card to the back makes the removal cheap; the deck loses its order,
    // which does not matter as each draw picks at random. An empty deck gives 0, which is no card
    // number.
    std::swap(deck[static_cast<std::size_t>(pick(rng, static_cast<int>(deck.size())))], deck.back());
    const int c = deck.back();
    deck.pop_back();
    return c;
  }

  Sequence generate(Session& s, Rng& rng) {
    Plot p(s, rng, PhomScene::kZone, kMe);
    Game g;
    const bool cash = chance(rng, 40);
    if (chance(rng, 30)) {
      const int state = pick(rng, 3);  // playing, watching, between matches
      BINEnterRoomResponse kept;
      kept.set_responsecode(true);
      kept.set_zoneid(PhomScene::kZone);
      // Status 2 seats the user as a watcher and 3 as a player, the value PhomModel::opened tests
      // for.
      kept.set_enterroomstatus(state == 1 ? 2 : 3);
      kept.set_roomisplaying(state != 2);
      kept.set_owneruserid(oneOf(rng, g.order));
      std::string what = "re-enter";
      if (state != 2) {
        g.running = true;
        for (int id = 1; id <= 52; ++id) g.deck.push_back(id);
        g.turn = oneOf(rng, g.order);
        // Adding 2 modulo 3 steps one seat back: index 0 gives 2, index 1 gives 0. The player
        // before the one to act is the one who has just thrown.
        g.previous = g.order[static_cast<std::size_t>((std::find(g.order.begin(), g.order.end(), g.turn) - g.order.begin() + 2) % 3)];
        kept.set_currentturnuserid(g.turn);
        if (state == 0) {
          // Nine cards even if the user is to act, because his turn still opens with a draw or an
          // eat.
          for (int i = 0; i < 9; ++i) g.hand.push_back(draw(rng, g.deck));
          addArg(kept, "currentCards", joined(g.hand));
        }
        g.trash[g.previous] = {draw(rng, g.deck), draw(rng, g.deck)};
        addArg(kept, "allTrashCards", "{\"" + std::to_string(g.previous) + "\":\"" + joined(g.trash[g.previous]) + "\"}");
        g.count = 8 + pick(rng, 10);
        addArg(kept, "mainCardCount", std::to_string(g.count));
        addArg(kept, "turnCdRemaining", "9000");
        // Somebody has thrown already, so unlike after a fresh start the turn does not open with a
        // throw.
        g.mustDraw = true;
        if (g.turn == kMe && state == 0) addArg(kept, "nextAction", chance(rng, 50) ? "2,3" : "2");
        what += state == 0 ? ", " + std::to_string(g.turn) + " to act, cards " + joined(g.hand) : " watching";
      } else {
        what += " between matches";
      }
      std::vector<BINPlayer> seated = playing(), waiting;
      // A watcher moves from the playing list to the waiting list and drops out of the turn order
      // until the next start.
      if (state == 1) {
        seated.pop_back();
        waiting.push_back(phomtest::player(kMe, "Me", 2));
        g.order = {kMinh, kLan};
      }
      // The step runs after generate has returned, so the reply and the lists are captured by
      // copy. a.reply points at the copy inside the lambda.
      p.add(s.opening(what + (cash ? ", cash" : ", gold"), [this, &s, kept, seated, waiting, cash] {
        vip = cash;
        TableSceneArgs a;
        a.roomIndex = 1;
        a.playing = seated;
        a.waiting = waiting;
        a.gameTag = PhomScene::kGameTag;
        a.vipRoom = cash;
        a.reply = &kept;
        engine::Scene* scene = PhomScene::createScene(a);
        h.run(scene);
        table = dynamic_cast<PhomScene*>(scene->getChildByTag(2000));
        s.seatedAtOpen(seated);
        s.seatedAtOpen(waiting);
        // The room is seated before opened runs, which filters the piles by seat and may then
        // replace Minh as owner.
        model.room.open(seated, waiting, kMinh);
        model.opened(kept);
      }));
    } else {
      p.add(s.opening(std::string("open, ") + (cash ? "cash" : "gold"), [this, &s, cash] {
        vip = cash;
        open(playing(), {}, cash);
        s.seatedAtOpen(playing());
        model.room.open(playing(), {}, kMinh);
      }));
    }
    // Between 14 and 47 steps, the opening included. A round of the loop may add two steps, such
    // as a start with its match begin, so the sequence can end slightly longer.
    const int length = 14 + pick(rng, 34);
    while (static_cast<int>(p.seq.size()) < length) {
      const int k = pick(rng, 100);
      if (!g.running) {
        if (k < 30) {
          start(p, g);
        } else if (k < 34) {
          end(p, g);  // the end of a match whose start went missing
        } else if (k < 38) {
          BINStartMatchResponse r = p.startReply(kMe, 20000);
          // Game is left untouched: the reply is refused or belongs to another zone, so neither
          // the table nor the model may take these cards.
          addArg(r, "currentCards", joined(dealt(rng, 10)));
          p.add(chance(rng, 50) ? refused(s, "start", r, kStartMatch) : elsewhere(s, "start", r, kStartMatch, 5));
        } else if (k < 41) {
          p.begin(20000);
        } else {
          roomEvent(p, kNew, 3, g.newcomer, g.newcomerPlays, {kMinh, kLan, kMe}, kLan, 1, false);
        }
        continue;
      }
      if (k < 40) {
        turn(p, g);
      } else if (k < 56) {
        taps(s, p);
      } else if (k < 59) {
        p.begin(20000);
      } else if (k < 64) {
        end(p, g);
      } else if (k < 68) {
        // Game does not move on either. The table and the model both have to cope with hearing the
        // same reply twice.
        p.repeatLast();
      } else if (k < 72) {
        // Were this reply taken, it would add a card to Lan's pile and show the user the draw and
        // eat buttons, so a table that does not ignore it fails the checks.
        BINTurnResponse r = p.turnReply(kLan, kMe, false, 20000);
        addArg(r, "action", "1");
        addArg(r, "turnCards", std::to_string(dealt(rng, 1).front()));
        addArg(r, "nextAction", "2,3");
        p.add(chance(rng, 50) ? refused(s, "Lan throws", r, kTurn) : elsewhere(s, "Lan throws", r, kTurn, 5));
      } else if (k < 74) {
        BINMatchEndResponse r = p.endReply(g.order);
        p.add(elsewhere(s, "match end", r, kMatchEnd, 12));
      } else if (k < 77) {
        p.prepare();
        // A preparation breaks the match off without a result, and the next rounds choose among
        // the events between matches.
        g.running = false;
      } else {
        roomEvent(p, kNew, 3, g.newcomer, g.newcomerPlays, {kMinh, kLan, kMe}, kLan, 1, true);
      }
    }
    // p.seq is a member of a local object, which return does not move by itself; without std::move
    // the whole sequence would be copied.
    return std::move(p.seq);
  }

  void start(Plot& p, Game& g) {
    // A watcher of the last match is dealt in again here. The newcomer comes last, as his seat
    // follows the other three.
    g.order = {kMinh, kLan, kMe};
    if (g.newcomer && g.newcomerPlays) g.order.push_back(kNew);
    g.deck.clear();
    for (int id = 1; id <= 52; ++id) g.deck.push_back(id);
    g.trash.clear();
    g.melds.clear();
    g.turn = oneOf(p.rng, g.order);
    g.previous = 0;
    g.hand.clear();
    for (int i = 0; i < (g.turn == kMe ? 10 : 9); ++i) g.hand.push_back(draw(p.rng, g.deck));
    // Nine cards for each player and one more for the first: 52 - 27 - 1 = 24 with three players,
    // 52 - 36 - 1 = 15 with four.
    g.count = 52 - 9 * static_cast<int>(g.order.size()) - 1;
    // The first player already holds his tenth card and goes straight to the throw.
    g.mustDraw = false;
    g.running = true;
    BINStartMatchResponse r = p.startReply(g.turn, 20000);
    addArg(r, "sid", "1042");
    addArg(r, "mainCardCount", std::to_string(g.count));
    addArg(r, "firstRealeaseId", std::to_string(g.turn));
    addArg(r, "currentCards", joined(g.hand));
    p.push("start, first " + std::to_string(g.turn) + ", cards " + joined(g.hand), r, kStartMatch);
    // One match in four gets no match begin. The model then expects no throw button until a turn
    // offers one.
    if (chance(p.rng, 75)) p.begin(20000);
  }

  // One move of the player to act, as the server answers it.
  void turn(Plot& p, Game& g) {
    if (!g.turn) g.turn = oneOf(p.rng, g.order);
    // Only a throw passes the turn to next. Draw, eat, lay-down and send all name the acting
    // player again.
    const std::int64_t acting = g.turn, next = after(g, acting);
    const bool me = acting == kMe;
    // Buttons are offered only when the user acts next. Game has to be updated before the call,
    // because a draw reads g.count here.
    auto reply = [&](int action, const std::string& cards, std::int64_t to, const std::string& nextAction,
                     const std::string& what) {
      BINTurnResponse r = p.turnReply(acting, to, false, 20000);
      addArg(r, "action", std::to_string(action));
      addArg(r, "turnCards", cards);
      if (action == 2) addArg(r, "mainCount", std::to_string(g.count));
      if (to == kMe && !nextAction.empty()) addArg(r, "nextAction", nextAction);
      p.pushTurn(std::to_string(acting) + " " + what + ", next " + std::to_string(to), r);
    };
    // Each call makes one move. The first call of a turn draws or eats and clears the flag, so the
    // next call for the same player lays down, sends, declares U or throws.
    if (g.mustDraw) {
      g.mustDraw = false;
      auto& pile = g.trash[g.previous];
      if (!pile.empty() && chance(p.rng, 30)) {
        const int card = pile.back();
        pile.pop_back();
        if (me) g.hand.push_back(card);
        reply(3, std::to_string(card), acting, chance(p.rng, 50) ? "5" : "1", "eats " + std::to_string(card));
        return;
      }
      // With the draw pile used up nobody can draw, so the match ends in place of the move.
      if (g.count <= 0) {
        end(p, g);
        return;
      }
      --g.count;
      // Another player's card is taken from the deck as well but not named in the reply, so it
      // cannot turn up again in this match.
      const int card = draw(p.rng, g.deck);
      if (me) g.hand.push_back(card);
      reply(2, me ? std::to_string(card) : "", acting, oneOf(p.rng, std::vector<std::string>{"1", "1,5", "1,5,7"}),
            "draws " + (me ? std::to_string(card) : std::string("a card")));
      return;
    }
    const int k = pick(p.rng, 100);
    // The user needs four cards, so that one is left to throw after laying down three. For the
    // others the deck must still hold three unseen cards.
    if (k < 15 && (!me || g.hand.size() >= 4) && g.deck.size() >= 3) {
      Groups& mine = g.melds[acting];
      std::vector<int> meld;
      for (int i = 0; i < 3; ++i) {
        if (me) {
          // The cards are picked at random and need not form a real set or run; the table has to
          // show whatever the server says was laid down.
          const int at = pick(p.rng, static_cast<int>(g.hand.size()));
          meld.push_back(g.hand[static_cast<std::size_t>(at)]);
          g.hand.erase(g.hand.begin() + at);
        } else {
          meld.push_back(draw(p.rng, g.deck));
        }
      }
      // Sorted because a later send quotes the meld in this order, and the model matches it
      // against sorted cards.
      std::sort(meld.begin(), meld.end());
      mine.push_back(meld);
      reply(5, groupsText(mine), acting, chance(p.rng, 50) ? "1,4" : "1", "lays down " + groupsText({meld}));
      return;
    }
    std::vector<std::int64_t> targets;
    for (const auto& [id, groups] : g.melds) {
      if (id != acting && !groups.empty()) targets.push_back(id);
    }
    // The user keeps at least one card to throw. Rolls below 15 also get here when the lay-down
    // above was not possible.
    if (k < 25 && !targets.empty() && (!me || g.hand.size() >= 2)) {
      const std::int64_t target = oneOf(p.rng, targets);
      std::vector<int>& meld = g.melds[target].front();
      int card = 0;
      if (me) {
        card = g.hand.back();
        g.hand.pop_back();
      } else {
        card = draw(p.rng, g.deck);
      }
      // Built before the card joins the meld, because the reply describes the meld as it was.
      const std::string text = std::to_string(target) + "-" + std::to_string(card) + "-" + joined(meld);
      meld.push_back(card);
      std::sort(meld.begin(), meld.end());
      reply(4, text, acting, "1", "sends " + std::to_string(card) + " to " + std::to_string(target));
      return;
    }
    // A U is two steps, the turn and at once the match end with the same player as winner. Without
    // melds the turn carries no cards, and only the emoticon of the end marks the U.
    if (k < 28) {
      BINTurnResponse r = p.turnReply(acting, acting, false, 20000);
      addArg(r, "action", "7");
      addArg(r, "turnCards", groupsText(g.melds[acting]));
      p.pushTurn(std::to_string(acting) + " declares U", r);
      end(p, g, acting, true);
      return;
    }
    int card = 0;
    if (me) {
      // No step is added in this case; the loop in generate simply rolls again.
      if (g.hand.empty()) return;
      const int at = pick(p.rng, static_cast<int>(g.hand.size()));
      card = g.hand[static_cast<std::size_t>(at)];
      g.hand.erase(g.hand.begin() + at);
    } else {
      card = draw(p.rng, g.deck);
    }
    g.trash[acting].push_back(card);
    // The throw makes this pile the one the next player may eat from, and the turn then opens with
    // a draw or an eat.
    g.previous = acting;
    g.turn = next;
    g.mustDraw = true;
    reply(1, std::to_string(card), next, chance(p.rng, 60) ? "2,3" : "2", "throws " + std::to_string(card));
  }

  // A match end with the places of "orderEnding": the first wins.
  void end(Plot& p, Game& g, std::int64_t winner = 0, bool u = false) {
    BINMatchEndResponse r;
    r.set_responsecode(true);
    p.zoned(r);
    r.set_countdowntimer(5000);
    // A winner of 0 stands for a random player of the order.
    if (!winner) winner = oneOf(p.rng, g.order);
    r.add_winninguserids(winner);
    std::string order = "{\"" + std::to_string(winner) + "\":\"1\"";
    int place = 2;
    for (std::int64_t id : g.order) {
      if (id == winner) continue;
      r.add_losinguserids(id);
      // The last place is written as "-1". With three players the places read "1", "2", "-1"; with
      // two the loser gets "-1" straight away.
      order += ",\"" + std::to_string(id) + "\":\"" + (place == static_cast<int>(g.order.size()) ? "-1" : std::to_string(place)) + "\"";
      ++place;
    }
    addArg(r, "orderEnding", order + "}");
    if (u) {
      BINTextEmoticon* e = r.add_textemoticons();
      e->set_userid(winner);
      e->set_emoticonid(1);
      e->set_message("U");
    }
    p.pushEnd(r);
    g.running = false;
    g.turn = 0;
  }

  void taps(Session& s, Plot& p) {
    const char* names[6] = {"throw", "draw", "eat", "send", "lay down", "U"};
    // Six of the nine rolls press a turn button and three pick a card. A tap changes neither Game
    // nor the model, as only a reply of the server moves the match.
    const int t = pick(p.rng, 9);
    if (t >= 6) {
      // A card of the hand, raised for the next throw, send or lay-down.
      const int at = pick(p.rng, 10);
      p.add(s.tap("hand card " + std::to_string(at), [this, at]() -> engine::Node* {
              // The card is looked up when the step runs, since the hand at that time is not known
              // while the sequence is written. A place beyond the hand gives no node.
              if (!table || table->getHandSprites().size() <= static_cast<std::size_t>(at)) return nullptr;
              return table->getHandSprites()[static_cast<std::size_t>(at)];
            }, {}));
      return;
    }
    const int tag = kButtons[t];
    p.add(s.tap(names[t], [this, tag]() -> engine::Node* { return table ? table->getActionButton(tag) : nullptr; },
                {kTurn}));
  }

  // The screen against the model, both ways.
  std::string checks() {
    // Returns the first difference found as "check: details", or an empty text when screen and
    // model agree.
    if (std::string f = seatChecks(table, model.room); !f.empty()) return f;
    // The first place's win mark, for as long as the match end shows.
    if (nowMs() >= model.endAt + 50 && nowMs() < model.endAt + model.endSeconds * 1000.0 - 300) {
      for (std::int64_t id : model.firsts) {
        Avatar* a = avatarOf(table, id);
        if (a && markAt(a) != "win") return "result-marks: " + std::to_string(id) + " came first but shows no win mark";
      }
    }
    // The shade gets 500 ms more than the result itself, up to 6500 ms in the same example, before
    // it counts as left behind.
    const bool endShows = nowMs() < model.endAt + model.endSeconds * 1000.0 + 500;
    if (std::string f = shadeChecks(table, [&](engine::Node*) { return endShows; }); !f.empty()) return f;
    // The buttons the server offered, each uncovered, and no other.
    for (int tag : kButtons) {
      MButton* b = table->getActionButton(tag);
      const bool want = model.buttons.count(tag) > 0;
      if (shown(b) != want) {
        return "action-buttons: button " + std::to_string(tag) + (want ? " does not show, the server offers it" : " shows, the server offers it not");
      }
      // A button can be visible and still lie under another node, so the offered ones are also
      // tested for being uncovered.
      if (want && !seen(b)) return "action-buttons: button " + std::to_string(tag) + " shows under something: " + b->describe();
    }
    // The user's hand while the match runs (a match end may turn it over).
    if (!model.closed || model.hand.empty()) {
      // After a match end this runs only if the model holds no cards, as after a preparation; then
      // no card of the user may show. Lists are compared, not sets, so a card shown twice is a
      // difference.
      std::vector<int> hand;
      harness::Harness::walk(table, [&](engine::Node* n) {
        auto* c = dynamic_cast<CardSprite*>(n);
        if (c && shown(c)) hand.push_back(c->getNumberValue());
      });
      std::sort(hand.begin(), hand.end());
      if (hand != model.hand) return "hand: the user's hand shows " + joined(hand) + ", the server gave " + joined(model.hand);
    }
    // Every card on the table the server put there, and once the match end
    // has gone, no other.
    std::set<int> want;
    // Joined into one set: the checks ask whether a card lies on the table, not whose pile or meld
    // it lies in.
    for (const auto& [id, pile] : model.trash) want.insert(pile.begin(), pile.end());
    for (const auto& [id, row] : model.eaten) want.insert(row.begin(), row.end());
    for (const auto& [id, groups] : model.melds) {
      for (const auto& g : groups) want.insert(g.begin(), g.end());
    }
    // A card still moving counts as shown, so it satisfies the model. Only a card at rest can be
    // one too many, since a moving one may be on its way out.
    std::set<int> onTable, settled;
    harness::Harness::walk(table, [&](engine::Node* n) {
      auto* c = dynamic_cast<OtherCardSprite*>(n);
      if (!c || c->getValue() <= 0 || !shown(c) || c->getOpacity() == 0) return;
      onTable.insert(c->getValue());
      if (c->getNumberOfRunningActions() == 0) settled.insert(c->getValue());
    });
    // A match end turns the table over: from then on only a deal or a
    // preparation says what lies there.
    if (!model.closed) {
      for (int id : want) {
        if (!onTable.count(id)) return "table-cards: card " + std::to_string(id) + " the server put on the table does not show";
      }
    }
    if (!model.closed || (model.prepared && !endShows)) {
      for (int id : settled) {
        if (!want.count(id)) return "table-cards: card " + std::to_string(id) + " lies on the table, the server put it nowhere";
      }
    }
    // The draw pile and its count while dealt.
    if (!model.closed && model.running) {
      // Pile and label must show together with the right number while cards are left. At 0 they
      // must not both show.
      const bool deck = shown(table->getDeckNode()) && shown(table->getDeckLabel());
      const std::string text = harness::Harness::text(table->getDeckLabel());
      if (deck != (model.deck > 0) || (deck && text != std::to_string(model.deck))) {
        return "deck: the draw pile shows " + (deck ? text : std::string("nothing")) + ", holds " + std::to_string(model.deck);
      }
    } else if (model.prepared && !endShows && shown(table->getDeckNode())) {
      return "deck: the draw pile shows with no match dealt";
    }
    return "";
  }

  // The table, its model and its own checks.
  void configure(Session& s) {
    // Sets back what outlives a single table: the user's seat, the scene hooks, the owner, the
    // model and the cash flag. Minh as owner agrees with the owner each opening gives the model.
    s.reset = [&] {
      harness::seatUser(&senders, PhomScene::kZone, kMe);
      resetPlaySceneHooks();
      Common::getInstance()->setOwnerUserId(kMinh);
      model = PhomModel{};
      vip = false;
    };
    // Read afresh at each call, because every opening replaces the table.
    s.layer = [&]() -> engine::Node* { return table; };
    s.roomIsCash = [this] { return vip; };
    // The table moves the balances of playing players only.
    s.boxApplies = [this](std::int64_t id) { return model.room.playing(id); };
    // This function refers to the session that stores it, so the session must stay where it is
    // after configure.
    s.generate = [&](Rng& rng) { return generate(s, rng); };
    s.observer = [&](const google::protobuf::Message& m, int typeId) { model.observe(m, typeId); };
    s.tableChecks = [this] { return checks(); };
  }

  Step openRow(Session& s) {
    // Opens the same gold table with three players for the rows below.
    return s.opening("open", [this, &s] {
      open(playing());
      s.seatedAtOpen(playing());
      model.room.open(playing(), {}, kMinh);
    });
  }

  PhomModel model;
  bool vip = false;
};

TEST_F(PhomFuzz, EveryStepShowsWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  s.fuzz("Phom", 50);
}

// Sequences the fuzzer found, kept as they were shrunk.
TEST_F(PhomFuzz, FoundSequencesShowWhatTheServerTold) {
  Session s(h, senders, serial);
  configure(s);
  auto start = [](Plot& p) {
    BINStartMatchResponse r = p.startReply(kMe, 20000);
    addArg(r, "mainCardCount", "23");
    // Neither 42 nor 28 is among these ten cards, so the row about repeated draws and eats can
    // bring both as new.
    addArg(r, "currentCards", "1,2,9,10,11,15,30,40,52,21");
    p.push("start, first the user", r, kStartMatch);
  };
  // The first of the order wins.
  auto end = [](Plot& p, std::int64_t first, std::int64_t second) {
    BINMatchEndResponse r;
    r.set_responsecode(true);
    r.set_zoneid(PhomScene::kZone);
    r.set_countdowntimer(5000);
    r.add_winninguserids(first);
    r.add_losinguserids(second);
    // Only two players get a place, and the second is "2" here, not "-1" as in the generated
    // endings.
    addArg(r, "orderEnding", "{\"" + std::to_string(first) + "\":\"1\",\"" + std::to_string(second) + "\":\"2\"}");
    p.pushEnd(r);
  };
  expectRows(s, PhomScene::kZone, kMe, openRow(s),
             {
                 {"the marks of a match end leave when the next match starts",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    start(p);
                  }},
                 {"a second match end shows its own marks only",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    end(p, kLan, kMinh);
                  }},
                 {"a new match takes the turn buttons of the last away",
                  [&](Plot& p) {
                    // No start comes before this turn. The model takes it all the same, as nothing
                    // has closed a match, and expects the draw and eat buttons until the
                    // preparation removes them.
                    BINTurnResponse r = p.turnReply(kLan, kMe, false, 20000);
                    addArg(r, "action", "1");
                    addArg(r, "turnCards", "37");
                    addArg(r, "nextAction", "2,3");
                    p.pushTurn("Lan throws, the user to draw or eat", r);
                    p.prepare();
                  }},
                 {"a repeated arrival keeps one seat",
                  [&](Plot& p) {
                    p.enter(seatRecord(kNew, 3), 2);
                    p.enter(seatRecord(kNew, 3), 2);
                  }},
                 {"a repeated arrival shows the balance the server gives",
                  [&](Plot& p) { p.enter(seatRecord(kLan, 1, 300000, 400000), 1); }},
                 {"a late turn of an ended match brings no turn buttons",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    BINTurnResponse r = p.turnReply(kLan, kMe, false, 20000);
                    addArg(r, "action", "1");
                    addArg(r, "turnCards", "37");
                    addArg(r, "nextAction", "2,3");
                    // The model is closed by the match end, so it expects neither the buttons nor
                    // card 37 on Lan's pile.
                    p.lateTurn("Lan throws, the user to draw or eat", r);
                  }},
                 {"a draw or an eat said twice brings the card once",
                  [&](Plot& p) {
                    start(p);
                    BINTurnResponse draw = p.turnReply(kMe, kMe, false, 20000);
                    addArg(draw, "action", "2");
                    addArg(draw, "turnCards", "42");
                    addArg(draw, "mainCount", "22");
                    p.pushTurn("the user draws 42", draw);
                    p.repeatLast();
                    // This throw gives the user a pile of his own. When the eat is told again, a
                    // table that takes it at its word would lift 42 off that pile.
                    BINTurnResponse throws = p.turnReply(kMe, kMinh, false, 20000);
                    addArg(throws, "action", "1");
                    addArg(throws, "turnCards", "42");
                    p.pushTurn("the user throws 42", throws);
                    BINTurnResponse other = p.turnReply(kMinh, kMe, false, 20000);
                    addArg(other, "action", "1");
                    addArg(other, "turnCards", "28");
                    p.pushTurn("Minh throws 28", other);
                    BINTurnResponse eat = p.turnReply(kMe, kMe, false, 20000);
                    addArg(eat, "action", "3");
                    addArg(eat, "turnCards", "28");
                    p.pushTurn("the user eats 28", eat);
                    p.repeatLast();
                  }},
                 {"two sends in one breath both join the meld",
                  [&](Plot& p) {
                    start(p);
                    BINTurnResponse lay = p.turnReply(kMinh, kMinh, false, 20000);
                    addArg(lay, "action", "5");
                    addArg(lay, "turnCards", "20-21-22");
                    p.pushTurn("Minh lays down", lay);
                    for (const char* sent : {"23", "24"}) {
                      BINTurnResponse send = p.turnReply(kLan, kLan, false, 20000);
                      addArg(send, "action", "4");
                      // The second send describes the meld with 23 already in it, so it finds its
                      // meld only if the first send was applied. The second digit of the card
                      // picks the text.
                      addArg(send, "turnCards", std::to_string(kMinh) + "-" + sent + (sent[1] == '3' ? "-20,21,22" : "-20,21,22,23"));
                      p.pushTurn(std::string("Lan sends ") + sent, send);
                    }
                  }},
                 {"a player getting ready keeps the marks of the match just ended",
                  [&](Plot& p) {
                    // The newcomer has to be seated before the match end, so that he can get ready
                    // while its marks still show.
                    p.enter(seatRecord(kNew, 3), 2);
                    start(p);
                    end(p, kMinh, kLan);
                    p.ready(kNew, 3);
                  }},
                 {"the shade of a match end leaves when the next match starts",
                  [&](Plot& p) {
                    start(p);
                    end(p, kMinh, kLan);
                    start(p);
                  }},
             });
  // A re-entry names the owner: he wears the crown.
  BINEnterRoomResponse kept;
  kept.set_responsecode(true);
  kept.set_zoneid(PhomScene::kZone);
  // The playing flag is not set, so PhomModel::opened takes the owner and nothing else.
  kept.set_enterroomstatus(3);
  kept.set_owneruserid(kLan);
  expectRows(s, PhomScene::kZone, kMe,
             s.opening("re-enter between matches, Lan owns the room",
                       [this, &s, kept] {
                         TableSceneArgs a;
                         a.roomIndex = 1;
                         a.playing = playing();
                         a.gameTag = PhomScene::kGameTag;
                         a.reply = &kept;
                         engine::Scene* scene = PhomScene::createScene(a);
                         h.run(scene);
                         table = dynamic_cast<PhomScene*>(scene->getChildByTag(2000));
                         s.seatedAtOpen(playing());
                         // The model starts with Minh as owner and opened then puts Lan in his
                         // place, so the crown fits only if the table also follows the reply.
                         model.room.open(playing(), {}, kMinh);
                         model.opened(kept);
                       }),
             {{"the owner's crown", [](Plot& p) { p.wait(100); }}});
}

}  // namespace
