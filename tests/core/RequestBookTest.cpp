// The reply book without a screen: owners, the process's reply queue and
// the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common.h"
#include "MessageTypes.h"
#include "NetworkManager.h"
#include "RequestBook.h"
#include "ServerWire.h"
#include "event_ranking.pb.h"
#include "friend.pb.h"
#include "harness/Harness.h"
#include "lookup_game_history.pb.h"
#include "mail.pb.h"

namespace {

using replies::Outcome;
using replies::Request;
using replies::RequestOwner;
constexpr int kHistory = message_type::kLookUpGameHistory;
constexpr int kMail = message_type::kFilterMail;

// Both the reply queue and the book are process-wide, so whatever one test leaves there would be
// seen by the next. The fixture therefore empties them before and after each test body.
class RequestBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetworkManager::getInstance()->listEvent.clear();
    Common::getInstance()->setIdle(false);
    replies::book::reset();
  }
  void TearDown() override {
    NetworkManager::getInstance()->listEvent.clear();
    replies::book::reset();
  }
  // Pushes a game-history reply onto the process's queue and leaves it there. Routing happens
  // later, when an owner takes or the book is pumped, so several replies can be lined up first.
  // With the default zone of -1 the zone field stays unset, and such a reply can be matched by
  // order alone.
  void queue(const std::string& message, int zone = -1) {
    auto r = std::make_unique<BINLookUpGameHistoryResponse>();
    r->set_responsecode(true);
    r->set_message(message);
    if (zone >= 0) r->set_zoneid(zone);
    NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(r), kHistory, serial++});
  }
  void queueMail() {
    auto r = std::make_unique<BINFilterMailResponse>();
    r->set_responsecode(true);
    NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(r), kMail, serial++});
  }
  // What an owner gets next: the reply's message, "(none)", or how it ended.
  static std::string next(RequestOwner& owner) {
    // Taking consumes the result: asking again after an answer was handed over gives "(none)"
    // unless another request has ended meanwhile. The outcome has to be checked before the reply
    // is touched, because a request that ended unanswered has no reply.
    auto answer = owner.take<BINLookUpGameHistoryResponse>(kHistory);
    if (!answer) return "(none)";
    if (!answer->answered()) return replies::toString(answer->outcome);
    return answer->reply->message();
  }
  // The fields are type, kind, first row and zone. The tests about order send identical requests,
  // so that nothing but the sequence can tell them apart.
  static Request history(int zone = 17, int first = 0) { return Request{kHistory, 3, first, zone}; }
  // A scene polling a type of its own every frame for `ms`.
  void pollOtherTypeFor(double ms) {
    // Steps the virtual clock in frames of about 16.7 ms, with one poll per frame, instead of one
    // big jump. For 2100 ms that is roughly 126 polls, which gives the queue the repeated looks at
    // its head that a running scene would.
    for (double t = 0; t < ms; t += 1000.0 / 60) {
      h.advance(1000.0 / 60);
      Common::getInstance()->takeEvent(message_type::kPing);
    }
  }
  bool queueEmpty() { return NetworkManager::getInstance()->listEvent.empty(); }

  harness::Harness h;
  // Goes up by one for each pushed reply, so no two entries of a test carry the same number,
  // whichever helper pushed them.
  std::uint64_t serial = 1;
};

TEST_F(RequestBookTest, RepliesGoToTheOwnersInTheOrderAsked) {
  RequestOwner a, b;
  // The order is a, b, a. The first reply belongs to a even though b polls first, and b's poll
  // must not use it up.
  a.sent(history());
  b.sent(history());
  a.sent(history());
  queue("a1");
  EXPECT_EQ(next(b), "(none)") << "not b's turn";
  EXPECT_EQ(next(a), "a1");
  queue("b1");
  queue("a2");
  // At this point b1 is ahead of a2 in the queue. When a takes, b1 is moved to b's request inside
  // the book, which uncovers a2 for a's second request.
  EXPECT_EQ(next(a), "a2") << "b's answer waits for b in the book, not at the head of the queue";
  EXPECT_EQ(next(b), "b1");
  EXPECT_EQ(replies::book::outstanding(), 0u);
  queue("stray");
  EXPECT_EQ(next(a), "(none)") << "nobody asked for it";
  EXPECT_FALSE(queueEmpty()) << "with none of its type out, it stays for a screen that polls the type itself";
}

TEST_F(RequestBookTest, RepliesOfAGoneOrGivingUpOwnerAreDroppedWithoutHoldingTheQueue) {
  RequestOwner tab;
  {
    // This owner is destroyed with its request still open. The request stays in the book without
    // an owner, so that its reply is recognised and not given to the tab.
    RequestOwner closed;
    closed.sent(history());
  }
  tab.sent(history());
  // Giving up ends the owner's interest but not the request's place in line. Three requests are
  // now open: the closed screen's, the tab's old one and the tab's new one. The first two replies
  // use up the first two places, so the new request is still open when "mine" arrives.
  tab.giveUp();
  tab.sent(history());
  queue("for the closed screen");
  queue("for the old list");
  queueMail();  // a reply of a type the book has not seen asked for
  replies::book::pump();
  // The size is read through locked, which runs the function on the underlying container. Two
  // history replies and one mail reply went in; the two histories were routed and discarded, which
  // leaves 1.
  EXPECT_EQ(NetworkManager::getInstance()->listEvent.locked([](auto& q) { return q.size(); }), 1u)
      << "only the mail reply is left, for whoever polls it";
  NetworkManager::getInstance()->listEvent.clear();
  queue("mine");
  EXPECT_EQ(next(tab), "mine");
  EXPECT_EQ(tab.outstanding(), 0u);
  EXPECT_FALSE(tab.waiting());
}

// The queue drops a head that nobody claims for 2 s while the scene polls
// other types. The book learns of it: the request that reply answered ends,
// and the next request of the type gets the next reply.
TEST_F(RequestBookTest, AReplyTheQueueDropsEndsTheRequestItAnswered) {
  // The local named next hides the fixture's helper of the same name, so the helper is called
  // through this-> below.
  RequestOwner lost, next;
  lost.sent(history());
  queue("lost");
  // 2100 ms is just past the 2 s the queue grants an unclaimed head. Neither the owner nor the
  // book is polled by the test in that time, so the reply is removed by the queue and not by
  // routing.
  pollOtherTypeFor(2100);
  EXPECT_TRUE(queueEmpty());
  EXPECT_EQ(this->next(lost), "reply dropped");
  // Sent only after the loss was reported. If the lost request still held its place, the reply
  // queued next would go to it and this owner would get nothing.
  next.sent(history());
  queue("next");
  EXPECT_EQ(this->next(next), "next");
  EXPECT_EQ(replies::book::outstanding(), 0u);
}

TEST_F(RequestBookTest, ARequestEndsWithoutAReplyWhenItsTimeRunsOutOrTheConnectionCloses) {
  const struct {
    const char* name;
    bool close;
    const char* told;
  } rows[] = {{"timeout", false, "timed out"}, {"closed", true, "connection closed"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RequestOwner owner;
    int settled = 0;
    // The hook runs once, with a null reply, since neither ending comes with a message. It must
    // cope with null in general, because the outcome alone says whether a reply exists.
    owner.sent(history(), [&](Outcome, const google::protobuf::Message* reply) {
      ++settled;
      EXPECT_EQ(reply, nullptr);
    });
    EXPECT_TRUE(owner.waiting(kHistory));
    // One second in, the request is still open, which shows that the ending below comes from the
    // timeout or the close and not from the mere passing of a little time.
    h.advance(1000);
    EXPECT_EQ(next(owner), "(none)");
    if (row.close) {
      // Closing ends the open request, and listening is switched on again afterwards. The owner
      // hears of the ending at its next take, with no reply in the queue.
      NetworkManager::getInstance()->closeConnection();
      NetworkManager::getInstance()->setListening(true);
    } else {
      // The clock already stands 1000 ms after the send, so adding the whole default timeout ends
      // 1000 ms beyond the limit and not exactly on it.
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs));
    }
    EXPECT_EQ(next(owner), row.told);
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(owner.waiting());
    EXPECT_EQ(replies::book::outstanding(), 0u);
  }
}

// Slot history (zone 22) and the Tai Xiu board (zone 17) both wait for a
// game history: whatever order the replies come in, each answers the
// request of its own zone; one naming a zone nobody waits for is nobody's.
TEST_F(RequestBookTest, ARepliesZoneDecidesWhichRequestItAnswers) {
  // The slot asks first in each row. In the third row the page marked as an old copy carries zone
  // 22, the same as the open slot request, so the book accepts it: the zone separates screens, not
  // pages of one screen. In the fourth row zone 5 matches neither request and is discarded without
  // using up a place.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, int>> replies;  // message, zone
    const char* slotGets;
    const char* boardGets;
  } rows[] = {
      {"in order", {{"slot", 22}, {"board", 17}}, "slot", "board"},
      {"the later request answered first", {{"board", 17}, {"slot", 22}}, "slot", "board"},
      {"a copy of an earlier slot page first", {{"old slot copy", 22}, {"board", 17}}, "old slot copy", "board"},
      {"a zone nobody waits for, then both", {{"zone 5", 5}, {"board", 17}, {"slot", 22}}, "slot", "board"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    replies::book::reset();
    NetworkManager::getInstance()->listEvent.clear();
    RequestOwner slot, board;
    slot.sent(history(22));
    board.sent(history(17));
    for (const auto& [message, zone] : row.replies) queue(message, zone);
    // The board takes first although the slot asked first, so matching by age alone would hand it
    // the slot's page in the "in order" row.
    EXPECT_EQ(next(board), row.boardGets);
    EXPECT_EQ(next(slot), row.slotGets);
    EXPECT_EQ(next(slot), "(none)");
    EXPECT_EQ(next(board), "(none)");
    replies::book::pump();
    EXPECT_EQ(replies::book::outstanding(), 0u);
  }
}

// A screen that polls a type itself (the alternative money lists) gets its
// replies once the book's requests of that type are over.
TEST_F(RequestBookTest, ATypeIsRoutedOnlyWhileARequestOfItIsOut) {
  RequestOwner tab;
  tab.sent({kMail, 0, 0});
  queueMail();
  // Taking the answer closes the one mail request. From here the book has no mail request open,
  // and pump must leave the next mail reply in the queue for takeEvent.
  EXPECT_TRUE(tab.take<BINFilterMailResponse>(kMail).has_value());
  queueMail();  // a bare poller's reply
  replies::book::pump();
  EXPECT_NE(Common::getInstance()->takeEvent(kMail), nullptr) << "the poller gets it";
}

// An account edit past its time: its late answer settles that edit and not
// the next one, which waits behind it.
TEST_F(RequestBookTest, AStateChangingRequestPastItsTimeKeepsItsPlaceUntilItsAnswer) {
  constexpr int kEdit = message_type::kUpdateUserInfo;
  std::vector<std::string> settled;
  // Builds a settle hook that logs a line such as "avatar:answered+reply". The suffix shows
  // whether a message came along, and the log's order shows which request was settled first.
  auto hook = [&](const char* name) {
    return [&settled, name](Outcome outcome, const google::protobuf::Message* reply) {
      settled.push_back(std::string(name) + ":" + replies::toString(outcome) + (reply ? "+reply" : ""));
    };
  };
  const struct {
    const char* name;
    bool answerLate;  // else the connection closes
    std::vector<std::string> settled;
  } rows[] = {
      {"the late answer comes", true, {"avatar:answered+reply", "password:answered+reply"}},
      {"the connection closes", false, {"avatar:connection closed", "password:connection closed"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    replies::book::reset();
    settled.clear();
    RequestOwner profile;
    profile.sent({kEdit, 5, 0}, hook("avatar"));
    h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
    // The reply class named here does not matter, because a timed-out result has an outcome and no
    // message. Kind 5 picks the avatar edit.
    auto timedOut = profile.take<BINFilterMailResponse>(kEdit, 5);
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->outcome, Outcome::TimedOut) << "the screen hears it went unanswered";
    EXPECT_TRUE(settled.empty()) << "but it is not settled";
    EXPECT_TRUE(replies::book::heldBack(kEdit));
    // The password request has not been sent yet, and the only entry is the held avatar edit of
    // kind 5. Asking about kind 6 still gives true: a held request makes the whole type count as
    // waiting.
    EXPECT_TRUE(replies::book::waiting(kEdit, 6)) << "the password change waits behind it";
    profile.sent({kEdit, 6, 0}, hook("password"));
    if (row.answerLate) {
      // Two replies without any key. The first must settle the held avatar edit and leave kind 6
      // waiting; the second then settles the password change. Pumping after each one makes that
      // step visible.
      for (int i = 0; i < 2; ++i) {
        auto r = std::make_unique<BINLookUpGameHistoryResponse>();
        r->set_responsecode(true);
        NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(r), kEdit, serial++});
        replies::book::pump();
        if (i == 0) {
          EXPECT_EQ(settled, std::vector<std::string>{"avatar:answered+reply"}) << "the first answer is the avatar's";
          EXPECT_TRUE(profile.waiting(kEdit, 6));
        }
      }
    } else {
      // A close also ends the held edit, since no late answer can come any more over that
      // connection. Both hooks run, oldest first, and the type is no longer held back.
      NetworkManager::getInstance()->closeConnection();
      NetworkManager::getInstance()->setListening(true);
      replies::book::pump();
    }
    EXPECT_EQ(settled, row.settled);
    EXPECT_FALSE(replies::book::heldBack(kEdit));
    EXPECT_EQ(replies::book::outstanding(), 0u);
  }
}

// A game history the decoder could not read (a required field missing)
// ends the request it answered: the one its zone names.
TEST_F(RequestBookTest, AReplyTheDecoderSkipsEndsTheRequestItAnswered) {
  RequestOwner slot, board;
  slot.sent(history(22));
  board.sent(history(17));
  BINLookUpGameHistoryResponse partial;  // responseCode missing
  // The zone is set although the message is incomplete. It is what lets the book pick the board's
  // request, which is the younger of the two; by age the slot's would have ended.
  partial.set_zoneid(17);
  const std::string bytes = fakeserver::block(fakeserver::record(kHistory, partial));
  const std::vector<char> frame(bytes.begin(), bytes.end());
  // The handler thread queues what the decoder yields, in order.
  auto parsed = NetworkManager::parseFrom(frame, int(frame.size()));
  ASSERT_EQ(parsed.size(), 1u);
  // The decoder still yields an entry for the unreadable record, under a negative type. It has to
  // be queued like a reply, because this entry is how the book learns that an answer was lost.
  EXPECT_LT(parsed[0].second, 0) << "not a reply any screen polls";
  NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(parsed[0].first), parsed[0].second, serial++});
  EXPECT_EQ(next(board), "reply dropped");
  EXPECT_TRUE(slot.waiting(kHistory));
  queue("slot", 22);
  EXPECT_EQ(next(slot), "slot");
}

// A request dropped unsent while the connection is marked lost does not
// hold its screen.
TEST_F(RequestBookTest, ARequestDroppedUnsentEndsAtOnce) {
  NetworkManager* net = NetworkManager::getInstance();
  net->closeConnection();
  net->setListening(true);
  ASSERT_TRUE(net->isDisconnected());
  RequestOwner owner;
  BINLookUpGameHistoryRequest request;
  request.set_zoneid(17);
  request.set_firstresult(0);
  request.set_maxresult(10);
  // The send comes before the request is entered in the book. The notice about the dropped send
  // must therefore still reach a request that is entered after it, or the owner would wait for the
  // full timeout.
  net->requestMessage(request, 1, kHistory, "");
  owner.sent(history());
  EXPECT_EQ(next(owner), "connection closed");
  EXPECT_EQ(replies::book::outstanding(), 0u);
  // No send goes with this one, so no new notice exists. Were the earlier notice still in force,
  // this request would end at once too.
  owner.sent(history());
  EXPECT_TRUE(owner.waiting(kHistory)) << "the notice ended that request only";
}

TEST_F(RequestBookTest, TheSettleHookRunsOnceWhetherTheOwnerStaysOrNot) {
  std::vector<std::string> settled;
  // A dynamic_cast of a null message gives null, so the hook logs just the outcome when a request
  // ends without a reply. The log is captured by reference and has to outlive the requests that
  // carry the hook.
  auto hook = [&](Outcome outcome, const google::protobuf::Message* reply) {
    const auto* r = dynamic_cast<const BINLookUpGameHistoryResponse*>(reply);
    settled.push_back(std::string(replies::toString(outcome)) + (r ? ":" + r->message() : ""));
  };
  RequestOwner staying;
  {
    RequestOwner closing;
    // The owner goes away right after this, but the hook stays with the request in the book. It
    // still runs when "one" arrives, although there is nobody left to take that reply.
    closing.sent(history(), hook);
  }
  staying.sent(history(), hook);
  queue("one");
  queue("two");
  replies::book::pump();
  EXPECT_EQ(settled, (std::vector<std::string>{"answered:one", "answered:two"}));
  // Settling and taking are separate steps. Pump has already run the hook with the reply, yet the
  // owner counts as waiting until it takes the answer, and taking does not run the hook a second
  // time.
  EXPECT_TRUE(staying.waiting()) << "its answer waits to be taken";
  EXPECT_EQ(next(staying), "two");
  EXPECT_FALSE(staying.waiting());
  EXPECT_EQ(settled.size(), 2u);
}

TEST_F(RequestBookTest, KindsAreAskedAndTakenApart) {
  RequestOwner owner;
  // Both requests have zone -1 and the replies name none, so the replies are matched in the order
  // asked: "five" to kind 5 and "six" to kind 6.
  owner.sent({kHistory, 5, 0, -1});
  owner.sent({kHistory, 6, 0, -1});
  EXPECT_TRUE(replies::book::waiting(kHistory, 5));
  EXPECT_FALSE(replies::book::waiting(kHistory, 1));
  queue("five");
  queue("six");
  // Asks for kind 6 while the older kind 5 answer is also ready. The kind filter has to pass over
  // that answer and leave it for its own take.
  auto six = owner.take<BINLookUpGameHistoryResponse>(kHistory, 6);
  ASSERT_TRUE(six && six->answered());
  EXPECT_EQ(six->reply->message(), "six");
  EXPECT_EQ(six->request.kind, 6);
  EXPECT_TRUE(owner.waiting(kHistory, 5));
  // The kind 5 answer has arrived but was not taken. Giving up discards it as well, and with it
  // the owner's last reason to wait.
  owner.giveUp(kHistory, 5);
  EXPECT_FALSE(owner.waiting());
}

// Per reply type of the key table: two requests of one type with
// different keys; replies that name the other request's keys, no keys, come
// twice, or come after their request's time ran out.
using Make = std::unique_ptr<google::protobuf::Message> (*)(int which);  // 0, 1: that request's keys; -1: none

std::unique_ptr<google::protobuf::Message> zoneReply(int which) {
  auto r = std::make_unique<BINLookUpGameHistoryResponse>();
  r->set_responsecode(true);
  if (which >= 0) r->set_zoneid(which == 0 ? 22 : 17);
  return r;
}
// Both replies are of one class and name no zone, so only the filled list tells them apart:
// histories for request 0, historiesdetail for request 1. With -1 both lists stay empty and the
// reply fits either request.
std::unique_ptr<google::protobuf::Message> detailReply(int which) {
  auto r = std::make_unique<BINLookUpGameHistoryResponse>();
  r->set_responsecode(true);
  if (which == 0) r->add_histories()->set_first("spin");
  if (which == 1) r->add_historiesdetail()->set_first("line");
  return r;
}
// The flag mirrors the request's kind in the table below: kind 0 goes with sentmail false and kind
// 1 with true. Leaving it unset is a third state, meaning that no key was given.
std::unique_ptr<google::protobuf::Message> mailListReply(int which) {
  auto r = std::make_unique<BINFilterMailResponse>();
  r->set_responsecode(true);
  if (which >= 0) r->set_sentmail(which == 1);
  return r;
}
std::unique_ptr<google::protobuf::Message> mailDeleteReply(int which) {
  auto r = std::make_unique<BINDeleteMailResponse>();
  r->set_responsecode(true);
  if (which >= 0) r->add_deletedmailids(which == 0 ? 71 : 72);
  return r;
}
template <class T>
std::unique_ptr<google::protobuf::Message> eventReply(int which) {
  auto r = std::make_unique<T>();
  r->set_responsecode(true);
  if (which >= 0) r->set_eventid(which == 0 ? 3 : 4);
  return r;
}
// The ids lie above 4294967295, the largest 32-bit value, so a key narrowed to 32 bits on the way
// would no longer equal the id in the request.
std::unique_ptr<google::protobuf::Message> lookupReply(int which) {
  auto r = std::make_unique<BINFindUserByIdResponse>();
  r->set_responsecode(true);
  if (which >= 0) {
    r->mutable_userinfo()->set_userid(which == 0 ? 5000000007LL : 5000000008LL);
    r->mutable_userinfo()->set_username("u");
  }
  return r;
}

// One row of the key table. In the tests a is sent before b, and make(0) must carry a's keys and
// make(1) b's; swapping them would reverse what each check means.
struct KeyCase {
  const char* name;
  int typeId;
  Request a, b;
  Make make;
};

// Fills in the keys that the short brace form leaves out. In the table -1 stands for a key that
// the row does not use.
Request keyed(int type, int kind, int first, int zone, std::int64_t mail, std::int64_t user) {
  Request r{type, kind, first, zone};
  r.mailId = mail;
  r.userId = user;
  return r;
}

// The rows differ in which field separates a from b. The spin row shares zone 22, and its second
// request has kind and first row -1, so the contents of the reply decide. The event rows compare
// the reply's event id, 3 or 4, with the request's kind.
const KeyCase kKeyCases[] = {
    {"history by zone", kHistory, keyed(kHistory, 1, 0, 22, -1, -1), keyed(kHistory, 3, 0, 17, -1, -1),
     zoneReply},
    {"spin list and its detail", kHistory, keyed(kHistory, 1, 0, 22, -1, -1),
     keyed(kHistory, -1, -1, 22, -1, -1), detailReply},
    {"mail lists", kMail, keyed(kMail, 0, 0, -1, -1, -1), keyed(kMail, 1, 0, -1, -1, -1), mailListReply},
    {"mail delete", message_type::kDeleteMail, keyed(message_type::kDeleteMail, 0, 0, -1, 71, -1),
     keyed(message_type::kDeleteMail, 0, 0, -1, 72, -1), mailDeleteReply},
    {"event rule", message_type::kEventRacingRule, keyed(message_type::kEventRacingRule, 3, 0, -1, -1, -1),
     keyed(message_type::kEventRacingRule, 4, 0, -1, -1, -1), eventReply<BINEventRacingRuleResponse>},
    {"event registration", message_type::kEventRacingRegistration,
     keyed(message_type::kEventRacingRegistration, 3, 0, -1, -1, -1),
     keyed(message_type::kEventRacingRegistration, 4, 0, -1, -1, -1),
     eventReply<BINEventRacingRegistrationResponse>},
    {"user lookup", message_type::kFindUserById, keyed(message_type::kFindUserById, 0, 0, -1, -1, 5000000007LL),
     keyed(message_type::kFindUserById, 0, 0, -1, -1, 5000000008LL), lookupReply},
};

class KeyTable : public RequestBookTest {
 protected:
  // Pumps straight after the push, so the reply is routed or discarded before the next one arrives
  // and before an owner asks.
  void deliver(const KeyCase& c, int which) {
    NetworkManager::getInstance()->listEvent.push(QueuedReply{c.make(which), c.typeId, serial++});
    replies::book::pump();
  }
  // Takes as the base Message class, so one helper serves every reply class in the table. It uses
  // up whatever it finds: a timed-out result also gives false and is gone afterwards.
  static bool answered(RequestOwner& owner, int typeId) {
    auto answer = owner.take<google::protobuf::Message>(typeId);
    return answer && answer->answered();
  }
};

TEST_F(KeyTable, EachReplyAnswersTheRequestItsKeysName) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_STRNE(replies::book::keysOf(c.typeId), "");
    {
      SCOPED_TRACE("foreign keys, then its own");
      replies::book::reset();
      RequestOwner a;
      a.sent(c.a);
      // Only a is open, but the reply names b's keys. Being the sole open request of the type is
      // not enough to receive it; the reply is discarded and a keeps waiting.
      deliver(c, 1);
      EXPECT_FALSE(answered(a, c.typeId));
      EXPECT_TRUE(queueEmpty()) << "dropped";
      EXPECT_TRUE(a.waiting(c.typeId));
      deliver(c, 0);
      EXPECT_TRUE(answered(a, c.typeId));
    }
    {
      SCOPED_TRACE("out of order");
      replies::book::reset();
      RequestOwner a, b;
      a.sent(c.a);
      b.sent(c.b);
      deliver(c, 1);
      EXPECT_FALSE(answered(a, c.typeId));
      EXPECT_TRUE(answered(b, c.typeId));
      deliver(c, 0);
      EXPECT_TRUE(answered(a, c.typeId));
    }
    {
      SCOPED_TRACE("missing keys: the oldest");
      replies::book::reset();
      RequestOwner a, b;
      a.sent(c.a);
      b.sent(c.b);
      // A reply without keys cannot be matched by content, so it falls back to age and goes to a.
      // The request of b is still open when the block ends, and the reset of the next block
      // removes it.
      deliver(c, -1);
      EXPECT_TRUE(answered(a, c.typeId));
      EXPECT_TRUE(b.waiting(c.typeId));
    }
    {
      SCOPED_TRACE("twice");
      replies::book::reset();
      RequestOwner a, b;
      a.sent(c.a);
      b.sent(c.b);
      deliver(c, 0);
      // The second copy arrives while b is open and a is already answered. It still names a's
      // keys, so it must neither replace a's answer nor fall through to b.
      deliver(c, 0);
      EXPECT_TRUE(answered(a, c.typeId));
      EXPECT_FALSE(answered(a, c.typeId));
      EXPECT_FALSE(answered(b, c.typeId)) << "the copy is not b's";
      deliver(c, 1);
      EXPECT_TRUE(answered(b, c.typeId));
      EXPECT_EQ(replies::book::outstanding(), 0u);
    }
    {
      SCOPED_TRACE("after its request's time ran out");
      replies::book::reset();
      RequestOwner a, b;
      a.sent(c.a);
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
      auto told = a.take<google::protobuf::Message>(c.typeId);
      ASSERT_TRUE(told);
      EXPECT_EQ(told->outcome, Outcome::TimedOut);
      b.sent(c.b);
      // What happens to this reply depends on the type. A held request of a receives it as a
      // second result after the timeout; otherwise a has left the book and the reply matches
      // nobody. In both cases b stays open for its own.
      deliver(c, 0);
      EXPECT_FALSE(answered(b, c.typeId)) << "the late answer is not b's";
      // A request that changes state was held for its late answer, which
      // its screen hears of; a list's late page is nobody's.
      EXPECT_EQ(answered(a, c.typeId), replies::book::holdsOnTimeout(c.typeId));
      deliver(c, 1);
      EXPECT_TRUE(answered(b, c.typeId));
      EXPECT_EQ(replies::book::outstanding(), 0u);
    }
  }
}

// Replies that carry nothing to tell two requests apart, of requests that
// change state or money: past its time a request keeps its place, so the
// next reply is its late answer and never the answer of the one sent after
// it; a second copy of an answer is nobody's.
TEST_F(KeyTable, ARequestWhoseReplyCarriesNoKeyIsHeldPastItsTime) {
  namespace mt = message_type;
  // Each of these types must be held past its time and have an empty key list. The two go
  // together: without a key, order is all that links a reply to its request, so a place given up
  // early would shift later answers by one.
  const int types[] = {mt::kUpdateUserInfo, mt::kUpdateUserSetting, mt::kSendMail,      mt::kClaimAttachItem,
                       mt::kClaimQuestBonus, mt::kRedeemGiftCode,   mt::kPurchaseMoney, mt::kExchangeAsset,
                       mt::kCashTransfer,    mt::kPurchaseGold,     mt::kUsdtExchange,  mt::kCompleteIap};
  for (int type : types) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(replies::book::holdsOnTimeout(type));
    EXPECT_STREQ(replies::book::keysOf(type), "");
    auto reply = [&](const char* text) {
      auto r = std::make_unique<BINLookUpGameHistoryResponse>();  // any class: only the order counts
      r->set_responsecode(true);
      r->set_message(text);
      NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(r), type, serial++});
      replies::book::pump();
    };
    auto got = [&](RequestOwner& owner) -> std::string {
      auto answer = owner.take<BINLookUpGameHistoryResponse>(type);
      if (!answer) return "(none)";
      return answer->answered() ? answer->reply->message() : replies::toString(answer->outcome);
    };
    {
      SCOPED_TRACE("after its time ran out");
      replies::book::reset();
      NetworkManager::getInstance()->listEvent.clear();
      RequestOwner first, second;
      first.sent({type, 0, 0});
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs) + 100);
      // The same request reports twice: first that its time ran out, then, once the reply is in,
      // the late answer itself. The timeout result does not free its place.
      EXPECT_EQ(got(first), "timed out");
      EXPECT_TRUE(replies::book::heldBack(type));
      second.sent({type, 0, 0});
      reply("late");
      EXPECT_EQ(got(second), "(none)") << "the late answer is not the second's";
      EXPECT_EQ(got(first), "late");
      EXPECT_FALSE(replies::book::heldBack(type));
      reply("second's");
      EXPECT_EQ(got(second), "second's");
    }
    {
      SCOPED_TRACE("twice");
      replies::book::reset();
      NetworkManager::getInstance()->listEvent.clear();
      RequestOwner owner;
      owner.sent({type, 0, 0});
      reply("one");
      reply("copy");
      EXPECT_EQ(got(owner), "one");
      EXPECT_EQ(got(owner), "(none)");
      EXPECT_EQ(replies::book::outstanding(), 0u);
      // The copy may still lie in the queue, since pump leaves replies of a type that has no open
      // request. It is removed here so that it cannot meet the next type's checks.
      NetworkManager::getInstance()->listEvent.clear();
    }
  }
}

}  // namespace
