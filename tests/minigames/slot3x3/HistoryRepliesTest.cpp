// Game-history replies reach only the screen whose request they answer.
#include <memory>

#include "HistoryReplies.h"
#include "SlotFixture.h"

namespace slottest {
namespace {

// The event queue and the reply order are shared by the whole process, so both are cleared before
// and after each test.
class HistoryRepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetworkManager::getInstance()->listEvent.clear();
    Common::getInstance()->setIdle(false);
    history_replies::reset();
  }
  void TearDown() override {
    NetworkManager::getInstance()->listEvent.clear();
    history_replies::reset();
  }
  void queue(const std::string& message) {
    auto r = std::make_unique<BINLookUpGameHistoryResponse>();
    r->set_responsecode(true);
    r->set_message(message);
    // Static, so the number goes on rising from test to test and no two queued replies share one.
    static std::uint64_t serial = 1;
    NetworkManager::getInstance()->listEvent.push(QueuedReply{std::move(r), message_type::kLookUpGameHistory, serial++});
  }
  static std::string text(const Reply<BINLookUpGameHistoryResponse>& r) { return r ? r->message() : "(none)"; }
  harness::Harness h;
};

TEST_F(HistoryRepliesTest, InTheOrderAsked) {
  HistoryReplyOwner a, b;
  a.noteSent();
  b.noteSent();
  a.noteSent();
  queue("a1");
  EXPECT_EQ(text(b.take()), "(none)") << "not b's turn";
  EXPECT_EQ(text(a.take()), "a1");
  queue("b1");
  queue("a2");
  EXPECT_EQ(text(a.take()), "(none)");
  EXPECT_EQ(text(b.take()), "b1");
  EXPECT_EQ(text(a.take()), "a2");
  EXPECT_EQ(history_replies::outstanding(), 0u);
  queue("stray");
  EXPECT_EQ(text(a.take()), "(none)") << "nobody asked for it";
}

TEST_F(HistoryRepliesTest, RepliesOfAGoneOrForgettingOwnerAreDropped) {
  HistoryReplyOwner tab;
  {
    // `closed` is destroyed with its request unanswered. That reply still comes and must use up
    // its place, so the one take below passes over two replies before it returns "mine".
    HistoryReplyOwner closed;
    closed.noteSent();
  }
  tab.noteSent();
  tab.forget();
  tab.noteSent();
  queue("for the closed screen");
  queue("for the old list");
  queue("mine");
  EXPECT_EQ(text(tab.take()), "mine");
  EXPECT_EQ(tab.outstanding(), 0u);
}

TEST_F(HistoryRepliesTest, AnUnansweredRequestStopsHoldingTheLine) {
  HistoryReplyOwner lost, next;
  lost.noteSent();
  h.advance(1000);
  next.noteSent();
  queue("next");
  EXPECT_EQ(text(next.take()), "(none)");
  // By now the lost request is kDefaultExpiryMs + 500 old and has given up its place, while the
  // second, sent 1000 ms later, is 500 ms short of its own expiry.
  h.advance(history_replies::kDefaultExpiryMs - 500);
  EXPECT_EQ(text(next.take()), "next");
}

}  // namespace
}  // namespace slottest
