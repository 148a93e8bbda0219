// The book of money requests that go out one at a time per reply type,
// without a screen: what ends a request, what the next one in line does,
// and what is held back meanwhile.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PendingRequests.h"
#include "engine/Clock.h"

namespace {

// Two different reply types, used to show that each has a line of its own.
constexpr int kTransfer = 1235;
constexpr int kRedeem = 1217;

// Holds a book, the connection number it watches and a log of what went out. The helpers and
// fields are public because the lambdas in the case tables reach them through a plain
// PendingRequestsTest reference, which protected access would not allow from a derived test.
class PendingRequestsTest : public ::testing::Test {
 protected:
  // The clock is shared by the process; time advanced in one test must not age the requests of
  // another.
  void SetUp() override { engine::Clock::reset(); }
  void TearDown() override { engine::Clock::reset(); }

 public:
  // A request that notes its name in `sent` when it goes out.
  PendingRequests::Request request(const std::string& name, std::int64_t amount = 0, std::uint64_t owner = 0,
                                   std::string key = {}) {
    PendingRequests::Request r;
    // The name is copied into the lambda because a queued request is sent by a later update, long
    // after the arguments of this call are gone.
    r.send = [this, name] { sent.push_back(name); };
    r.amount = amount;
    r.owner = owner;
    r.key = std::move(key);
    return r;
  }
  // Moves the engine clock, which counts in seconds, without sleeping: 500 becomes 0.5.
  static void wait(std::int64_t ms) { engine::Clock::advance(static_cast<double>(ms) / 1000.0); }

  // Raising this number stands for the connection having closed. The book reads it through its
  // callback, so it is declared first and has a value by the time the book is built.
  std::uint64_t epoch = 1;
  PendingRequests book{[this] { return epoch; }};
  std::vector<std::string> sent;
};

TEST_F(PendingRequestsTest, WhatEndsARequestAndWhatTheNextInLineDoes) {
  struct Case {
    const char* name;
    // Runs with the first request out and the second queued, before the poll whose effects the
    // fields below describe.
    std::function<void(PendingRequestsTest&)> end;
    std::vector<std::string> sentAfter;  // once the poll ran again
    bool secondWaits;                    // the second is out and pending
    std::uint64_t unseen;                // ended with nobody seeing the answer
    std::int64_t heldAfter;              // money held back from the balance
  };
  const Case cases[] = {
      {"its reply is taken", [](PendingRequestsTest& t) { t.book.replyTaken(kTransfer); }, {"first", "second"},
       true, 0, 200},
      {"the queue drops its reply unclaimed", [](PendingRequestsTest& t) { t.book.replyDropped(kTransfer); },
       {"first", "second"}, true, 1, 200},
      // Its late answer may still come: it keeps its place and the second
      // waits behind it, so that answer cannot pass for the second's.
      {"its time runs out",
       [](PendingRequestsTest& t) {
         t.book.setTimeoutMs(500);
         // The limit is inclusive: at 499 ms the request is still in time, at 500 it is overdue.
         // heldBack follows the clock by itself, as no update runs in between.
         wait(499);
         EXPECT_FALSE(t.book.heldBack(kTransfer));
         wait(1);
         EXPECT_TRUE(t.book.heldBack(kTransfer));
       },
       {"first"}, true, 1, 300},
      {"its time runs out, then its late answer is taken",
       [](PendingRequestsTest& t) {
         t.book.setTimeoutMs(500);
         wait(600);
         // This poll notes the timeout, which is the one unseen end expected below. The late
         // answer then frees the place without adding another.
         t.book.update();
         EXPECT_EQ(t.sent, std::vector<std::string>{"first"}) << "nothing goes while it is held";
         t.book.replyTaken(kTransfer);
         EXPECT_EQ(t.book.lastAnswer(kTransfer).amount, 100) << "the late answer is the first's";
         EXPECT_FALSE(t.book.heldBack(kTransfer));
       },
       {"first", "second"}, true, 1, 200},
      {"its time runs out, then its connection closes",
       [](PendingRequestsTest& t) {
         // A close adds one unseen end whether or not the timeout already did: 1 for a close
         // alone, 1 + 1 = 2 here. It also empties the line, so nothing is held and the second
         // never goes.
         t.book.setTimeoutMs(500);
         wait(600);
         t.book.update();
         ++t.epoch;
       },
       {"first"}, false, 2, 0},
      {"its connection closes", [](PendingRequestsTest& t) { ++t.epoch; }, {"first"}, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Besides the two transfers, each round leaves a "card" request out. Without this reset the
    // sendOnce at the end of the next round would be refused.
    book.reset();
    sent.clear();
    engine::Clock::reset();
    EXPECT_EQ(book.submit(kTransfer, request("first", 100)), PendingRequests::Outcome::Sent);
    EXPECT_EQ(book.submit(kTransfer, request("second", 200)), PendingRequests::Outcome::Queued);
    EXPECT_EQ(sent, std::vector<std::string>{"first"});
    // Money counts from the moment it is submitted, sent or not: 100 + 200 = 300.
    EXPECT_EQ(book.heldAmount(kTransfer), 300);
    c.end(*this);
    book.update();
    EXPECT_EQ(sent, c.sentAfter);
    EXPECT_EQ(book.isPending(kTransfer), c.secondWaits);
    EXPECT_EQ(book.heldAmount(kTransfer), c.heldAfter);
    EXPECT_EQ(book.unseenEnds(kTransfer), c.unseen);
    // Another type is never held up by this one.
    EXPECT_EQ(book.sendOnce(kRedeem, request("card")), PendingRequests::Outcome::Sent);
  }
}

TEST_F(PendingRequestsTest, TheNextGoesOnlyOnThePollAfterTheAnswerWasTaken) {
  book.submit(kTransfer, request("first", 100));
  book.submit(kTransfer, request("second", 200));
  book.replyTaken(kTransfer);
  // The screen that took the answer acts on it before the next one goes.
  EXPECT_EQ(sent, std::vector<std::string>{"first"});
  EXPECT_EQ(book.heldAmount(kTransfer), 200) << "the second is still held back";
  // replyTaken only frees the place; the sending happens in update. The second poll below finds
  // the request already out and must not send it again.
  book.update();
  EXPECT_EQ(sent, (std::vector<std::string>{"first", "second"}));
  book.update();
  EXPECT_EQ(sent.size(), 2u) << "sent once";
}

TEST_F(PendingRequestsTest, SendOnceRefusesWhileOneWaitsAndGoesAfterItsAnswer) {
  struct Case {
    const char* name;
    std::function<void(PendingRequestsTest&)> between;
    bool secondGoes;
  };
  const Case cases[] = {
      {"same frame", [](PendingRequestsTest&) {}, false},
      {"another type answered between",
       [](PendingRequestsTest& t) {
         // Nothing of this type is out, and its replies must leave the waiting card request alone.
         t.book.replyTaken(kTransfer);
         t.book.replyDropped(kTransfer);
         t.book.update();
       },
       false},
      {"after its answer", [](PendingRequestsTest& t) { t.book.replyTaken(kRedeem); }, true},
      {"after a timeout: its answer may still come",
       [](PendingRequestsTest& t) {
         t.book.setTimeoutMs(1000);
         // Exactly the limit, so the request is overdue, yet it still keeps its place.
         wait(1000);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    book.reset();
    sent.clear();
    EXPECT_EQ(book.sendOnce(kRedeem, request("card")), PendingRequests::Outcome::Sent);
    c.between(*this);
    // Where submit would queue, sendOnce refuses and keeps nothing: the request does not go later
    // by itself, and the caller has to ask again.
    EXPECT_EQ(book.sendOnce(kRedeem, request("card")),
              c.secondGoes ? PendingRequests::Outcome::Sent : PendingRequests::Outcome::Refused);
    EXPECT_EQ(sent.size(), c.secondGoes ? 2u : 1u);
    // True in every case: either the first still waits, or the second has just gone out.
    EXPECT_TRUE(book.isPending(kRedeem));
  }
}

TEST_F(PendingRequestsTest, TheAnswerTellsWhichRequestItEnded) {
  book.submit(kTransfer, request("first", 100, 7));
  book.submit(kTransfer, request("second", 200, 8));
  book.replyTaken(kTransfer);
  // lastAnswer describes only the latest reply, so it is read before the next one is taken. Amount
  // and owner are those given at submit.
  PendingRequests::Answer answer = book.lastAnswer(kTransfer);
  EXPECT_TRUE(answer.matched);
  EXPECT_EQ(answer.amount, 100);
  EXPECT_EQ(answer.owner, 7u);
  // A reply taken before the second went out answers nothing of ours.
  book.replyTaken(kTransfer);
  EXPECT_FALSE(book.lastAnswer(kTransfer).matched);
  book.update();
  book.replyTaken(kTransfer);
  answer = book.lastAnswer(kTransfer);
  EXPECT_TRUE(answer.matched);
  EXPECT_EQ(answer.amount, 200);
  EXPECT_EQ(answer.owner, 8u);
  // One past its time: its late reply is still its own, and the one
  // queued behind it is not what that reply answers.
  book.setTimeoutMs(100);
  // The line is empty again, so the third goes out at once and the fourth queues behind it. After
  // 100 ms the third is overdue, and the reply must still report 300, not 400.
  book.submit(kTransfer, request("third", 300, 9));
  book.submit(kTransfer, request("fourth", 400, 9));
  wait(100);
  book.update();
  book.replyTaken(kTransfer);
  answer = book.lastAnswer(kTransfer);
  EXPECT_TRUE(answer.matched);
  EXPECT_EQ(answer.amount, 300);
}

TEST_F(PendingRequestsTest, AScreenThatGoesWithdrawsOnlyWhatItHasNotSent) {
  // Keeps the id beyond the life of its owner. Ids must not be reused, or an answer to a closed
  // screen's request could be taken for one of the new screen's.
  std::uint64_t gone = 0;
  {
    PendingRequests::Owner screen(book);
    gone = screen.id();
    book.submit(kTransfer, request("mine, out", 100, screen.id()));
    book.submit(kTransfer, request("mine, queued", 200, screen.id()));
  }
  PendingRequests::Owner other(book);
  book.submit(kTransfer, request("other", 50, other.id()));
  EXPECT_NE(gone, other.id());
  EXPECT_EQ(book.waiting(kTransfer), 2u) << "the one out still waits for its answer";
  // The one out and the other screen's remain, 100 + 50; the queued 200 went when the first owner
  // was destroyed. What is already sent cannot be called back, so its money stays held.
  EXPECT_EQ(book.heldAmount(kTransfer), 150);
  book.replyTaken(kTransfer);
  book.update();
  EXPECT_EQ(sent, (std::vector<std::string>{"mine, out", "other"}));
}

TEST_F(PendingRequestsTest, TheSameRequestWhileItWaitsIsNotSentAgain) {
  book.submit(kTransfer, request("purchase A", 0, 0, "token-a"));
  // Amount and owner are alike in all of these, so the key alone decides. It is compared with the
  // request that is out and, for purchase B, with one still queued.
  EXPECT_EQ(book.submit(kTransfer, request("purchase A again", 0, 0, "token-a")), PendingRequests::Outcome::Refused);
  EXPECT_EQ(book.submit(kTransfer, request("purchase B", 0, 0, "token-b")), PendingRequests::Outcome::Queued);
  EXPECT_EQ(book.submit(kTransfer, request("purchase B again", 0, 0, "token-b")), PendingRequests::Outcome::Refused);
  book.replyTaken(kTransfer);
  book.update();
  // Answers purchase B as well, which leaves the line empty. Otherwise the last submit would be
  // queued instead of sent.
  book.replyTaken(kTransfer);
  book.update();
  EXPECT_EQ(sent, (std::vector<std::string>{"purchase A", "purchase B"}));
  // Once answered it is a new report and goes.
  EXPECT_EQ(book.submit(kTransfer, request("purchase A later", 0, 0, "token-a")), PendingRequests::Outcome::Sent);
}

TEST_F(PendingRequestsTest, RequestsQueuedBeforeAConnectionClosedAreNotSentOnTheNextOne) {
  book.submit(kTransfer, request("first", 100));
  book.submit(kTransfer, request("before the close", 200));
  // Each request belongs to the connection it was submitted on. Of the 100 + 200 + 300 submitted,
  // only the 300 from after the close is still held, and it does not wait for an answer to
  // "first".
  ++epoch;
  book.submit(kTransfer, request("after the close", 300));
  book.update();
  EXPECT_EQ(sent, (std::vector<std::string>{"first", "after the close"}));
  EXPECT_EQ(book.heldAmount(kTransfer), 300);
}

TEST_F(PendingRequestsTest, HeldAmountsSaturate) {
  const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 1;
  book.submit(kTransfer, request("a", big));
  book.submit(kTransfer, request("b", big));
  // The plain sum would overflow a signed 64-bit integer, which is undefined and could come out
  // negative, so the total stops at the maximum.
  EXPECT_EQ(book.heldAmount(kTransfer), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
