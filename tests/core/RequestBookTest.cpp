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
#include "harness/Harness.h"
#include "lookup_game_history.pb.h"
#include "mail.pb.h"

namespace {

using replies::Outcome;
using replies::Request;
using replies::RequestOwner;
constexpr int kHistory = message_type::kLookUpGameHistory;
constexpr int kMail = message_type::kFilterMail;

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
    auto answer = owner.take<BINLookUpGameHistoryResponse>(kHistory);
    if (!answer) return "(none)";
    if (!answer->answered()) return replies::toString(answer->outcome);
    return answer->reply->message();
  }
  static Request history(int zone = 17, int first = 0) { return Request{kHistory, 3, first, zone}; }
  // A scene polling a type of its own every frame for `ms`.
  void pollOtherTypeFor(double ms) {
    for (double t = 0; t < ms; t += 1000.0 / 60) {
      h.advance(1000.0 / 60);
      Common::getInstance()->takeEvent(message_type::kPing);
    }
  }
  bool queueEmpty() { return NetworkManager::getInstance()->listEvent.empty(); }

  harness::Harness h;
  std::uint64_t serial = 1;
};

TEST_F(RequestBookTest, RepliesGoToTheOwnersInTheOrderAsked) {
  RequestOwner a, b;
  a.sent(history());
  b.sent(history());
  a.sent(history());
  queue("a1");
  EXPECT_EQ(next(b), "(none)") << "not b's turn";
  EXPECT_EQ(next(a), "a1");
  queue("b1");
  queue("a2");
  EXPECT_EQ(next(a), "a2") << "b's answer waits for b in the book, not at the head of the queue";
  EXPECT_EQ(next(b), "b1");
  EXPECT_EQ(replies::book::outstanding(), 0u);
  queue("stray");
  EXPECT_EQ(next(a), "(none)") << "nobody asked for it";
  EXPECT_TRUE(queueEmpty()) << "and it is dropped";
}

TEST_F(RequestBookTest, RepliesOfAGoneOrGivingUpOwnerAreDroppedWithoutHoldingTheQueue) {
  RequestOwner tab;
  {
    RequestOwner closed;
    closed.sent(history());
  }
  tab.sent(history());
  tab.giveUp();
  tab.sent(history());
  queue("for the closed screen");
  queue("for the old list");
  queueMail();  // a reply of a type the book has not seen asked for
  replies::book::pump();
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
  RequestOwner lost, next;
  lost.sent(history());
  queue("lost");
  pollOtherTypeFor(2100);
  EXPECT_TRUE(queueEmpty());
  EXPECT_EQ(this->next(lost), "reply dropped");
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
    owner.sent(history(), [&](Outcome, const google::protobuf::Message* reply) {
      ++settled;
      EXPECT_EQ(reply, nullptr);
    });
    EXPECT_TRUE(owner.waiting(kHistory));
    h.advance(1000);
    EXPECT_EQ(next(owner), "(none)");
    if (row.close) {
      NetworkManager::getInstance()->closeConnection();
      NetworkManager::getInstance()->setListening(true);
    } else {
      h.advance(static_cast<double>(replies::book::kDefaultTimeoutMs));
    }
    EXPECT_EQ(next(owner), row.told);
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(owner.waiting());
    EXPECT_EQ(replies::book::outstanding(), 0u);
  }
}

TEST_F(RequestBookTest, AReplyNamingItsZoneAnswersTheOldestRequestOfThatZone) {
  RequestOwner slot, taixiu, other;
  slot.sent(history(22));
  taixiu.sent(history(17));
  queue("tai xiu", 17);
  EXPECT_EQ(next(taixiu), "tai xiu");
  EXPECT_EQ(next(slot), "reply dropped") << "the server answered a later request first";
  // A zone no request names (or none at all): the order decides.
  other.sent(history(22));
  slot.sent(history(23));
  queue("zone 5", 5);
  queue("no zone");
  EXPECT_EQ(next(slot), "no zone");
  EXPECT_EQ(next(other), "zone 5");
}

TEST_F(RequestBookTest, TheSettleHookRunsOnceWhetherTheOwnerStaysOrNot) {
  std::vector<std::string> settled;
  auto hook = [&](Outcome outcome, const google::protobuf::Message* reply) {
    const auto* r = dynamic_cast<const BINLookUpGameHistoryResponse*>(reply);
    settled.push_back(std::string(replies::toString(outcome)) + (r ? ":" + r->message() : ""));
  };
  RequestOwner staying;
  {
    RequestOwner closing;
    closing.sent(history(), hook);
  }
  staying.sent(history(), hook);
  queue("one");
  queue("two");
  replies::book::pump();
  EXPECT_EQ(settled, (std::vector<std::string>{"answered:one", "answered:two"}));
  EXPECT_TRUE(staying.waiting()) << "its answer waits to be taken";
  EXPECT_EQ(next(staying), "two");
  EXPECT_FALSE(staying.waiting());
  EXPECT_EQ(settled.size(), 2u);
}

TEST_F(RequestBookTest, KindsAreAskedAndTakenApart) {
  RequestOwner owner;
  owner.sent({kHistory, 5, 0, -1});
  owner.sent({kHistory, 6, 0, -1});
  EXPECT_TRUE(replies::book::waiting(kHistory, 5));
  EXPECT_FALSE(replies::book::waiting(kHistory, 1));
  queue("five");
  queue("six");
  auto six = owner.take<BINLookUpGameHistoryResponse>(kHistory, 6);
  ASSERT_TRUE(six && six->answered());
  EXPECT_EQ(six->reply->message(), "six");
  EXPECT_EQ(six->request.kind, 6);
  EXPECT_TRUE(owner.waiting(kHistory, 5));
  owner.giveUp(kHistory, 5);
  EXPECT_FALSE(owner.waiting());
}

}  // namespace
