/*
 * Checks the display rules of the Mau Binh table and the timing of its arrangement requests. The
 * first two tests call the free functions of maubinh with fixed inputs and need no scene. The
 * timer test deals a hand through the fixture, steps the engine clock frame by frame and notes
 * when each turn request leaves. It then compares kinds and times with the deadline given at the
 * start, and looks inside the last request for the branches of the hand on the table.
 */
#include <cmath>

#include "MauBinhFixture.h"
#include "maubinh/MauBinhTableRules.h"

namespace {

using namespace mbtest;

TEST(MauBinhTableRules, OrderAndHighlight) {
  EXPECT_TRUE(maubinh::isWrongOrder(wrongOrderHand()));
  EXPECT_FALSE(maubinh::isWrongOrder(equalBranchesHand()));
  // Three cards are no full hand, so there is no order to be wrong and the answer is false.
  EXPECT_FALSE(maubinh::isWrongOrder({1, 2, 3}));
  const MauBinhCardHandler* rules = MauBinhCardHandler::getInstance();
  struct Case {
    const char* what;
    std::vector<int> cards;
    std::vector<int> lit;
  } cases[] = {
      {"pair lights the pair", {c(2, 0), c(2, 1), c(5, 0), c(7, 1), c(9, 2)}, {c(2, 0), c(2, 1)}},
      {"two pair lights both pairs", {c(3, 0), c(3, 1), c(4, 0), c(4, 1), c(13, 2)}, {c(3, 0), c(3, 1), c(4, 0), c(4, 1)}},
      {"three of a kind its three", {c(6, 0), c(6, 1), c(6, 2), c(9, 1), c(12, 0)}, {c(6, 0), c(6, 1), c(6, 2)}},
      {"four of a kind all but the kicker", {c(8, 0), c(8, 1), c(8, 2), c(8, 3), c(3, 0)}, {c(8, 0), c(8, 1), c(8, 2), c(8, 3)}},
      {"high card all", {c(2, 0), c(5, 1), c(7, 2), c(9, 3), c(12, 0)}, {c(2, 0), c(5, 1), c(7, 2), c(9, 3), c(12, 0)}},
      {"a pair of three cards", {c(10, 0), c(10, 1), c(3, 2)}, {c(10, 0), c(10, 1)}},
      {"not a branch: none", {c(2, 0), c(3, 0)}, {}},
  };
  for (const Case& k : cases) {
    std::vector<int> sorted = k.cards;
    // The evaluation and the highlight get the same sorted list. Both sides are sorted again
    // before the comparison, so a row fixes which cards light up and not their order.
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> lit = maubinh::litCards(rules->getValue(sorted), sorted);
    std::sort(lit.begin(), lit.end());
    std::vector<int> want = k.lit;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(lit, want) << k.what;
  }
}

TEST(MauBinhTableRules, ResultCodesSteerTheDisplay) {
  // The rows sit on the edges of the code ranges: 18 and 19 differ in banner set and in whether
  // the cards stay, 30 and 31 only in sign. 32, 33 and 34 each have a style of their own, and 99
  // shows what an unlisted code gets.
  struct Case {
    int code;
    bool stay, kept, dimmed, centre, positive;
    maubinh::BannerSet set;
  } cases[] = {
      {11, true, true, false, false, true, maubinh::BannerSet::SanhRong},
      {18, true, true, false, false, true, maubinh::BannerSet::SanhRong},
      {19, false, false, false, false, true, maubinh::BannerSet::CuLu},
      {30, false, false, false, false, true, maubinh::BannerSet::CuLu},
      {31, false, false, false, false, false, maubinh::BannerSet::CuLu},
      {32, true, true, true, true, false, maubinh::BannerSet::Lung},
      {33, false, false, false, false, true, maubinh::BannerSet::SanhRong},
      {34, false, false, false, true, true, maubinh::BannerSet::Lung},
      {99, false, false, false, false, true, maubinh::BannerSet::Lung},
  };
  for (const Case& k : cases) {
    const maubinh::ResultStyle s = maubinh::resultStyle(k.code);
    EXPECT_EQ(s.cardsStay, k.stay) << k.code;
    EXPECT_EQ(s.bannerKept, k.kept) << k.code;
    EXPECT_EQ(s.allDimmed, k.dimmed) << k.code;
    EXPECT_EQ(s.centreSprite, k.centre) << k.code;
    EXPECT_EQ(s.positive, k.positive) << k.code;
    EXPECT_EQ(s.set, k.set) << k.code;
  }
  EXPECT_EQ(maubinh::resultKeys().size(), 23u);
  EXPECT_EQ(maubinh::stepMs(false, 0), 2000);
  EXPECT_EQ(maubinh::stepMs(true, 3000), 3000);
  EXPECT_FLOAT_EQ(maubinh::fadeDelay(0, 3), 0);
  EXPECT_NEAR(maubinh::fadeDelay(2, 5), 1.7f, 1e-5);
  // Index 12 of thirteen cards lands in row 2, column 2, which fits rows of five, five and three:
  // 12 - 10 = 2.
  EXPECT_EQ(maubinh::fanSlot(13, 12).row, 2);
  EXPECT_EQ(maubinh::fanSlot(13, 12).column, 2);
  EXPECT_EQ(maubinh::fanSlot(5, 4).row, 0);
}

// The arrangement timer as the server sees it: the decoded turn requests and
// when they leave, measured from the start reply.
class ArrangementTimerTest : public MauBinhTest {
 protected:
  struct Sent {
    double at;
    std::string kind;
  };
  // Runs frames for the given seconds and returns the requests sent meanwhile, timed from the
  // call. A negative gapAt means no pause.
  std::vector<Sent> runFor(double seconds, double gapAt = -1, double gap = 0) {
    std::vector<Sent> out;
    const double t0 = engine::Clock::elapsedSeconds();
    // Requests already sent before the call are skipped, so only new ones are reported.
    std::size_t seen = turns().size();
    bool gapDone = false;
    while (engine::Clock::elapsedSeconds() - t0 < seconds) {
      // The jump happens once and the next frame sees it whole: 5 s becomes 13 s, so the ping due
      // at 10 s leaves at 13 s while the one at 15 s keeps its time.
      if (!gapDone && gapAt >= 0 && engine::Clock::elapsedSeconds() - t0 >= gapAt) {
        // The application in the background: time passes without frames.
        engine::Clock::advance(gap);
        gapDone = true;
      }
      h.frames(1);
      const auto now = turns();
      // One frame can send several requests; they then share a time, as both pings do in the 2 s
      // row.
      for (; seen < now.size(); ++seen) {
        const auto& pairs = now[seen];
        std::string kind = pairs.empty() ? "?" : pairs.front().second;
        out.push_back({engine::Clock::elapsedSeconds() - t0, kind});
      }
    }
    return out;
  }
};

TEST_F(ArrangementTimerTest, PingsAndTheDeadlineRequestFollowTheServersTime) {
  // The pings fall 10 s and 5 s before the deadline: 20 s gives 10 and 15. With 2 s both marks lie
  // before the start, so both leave at 0.
  struct Case {
    const char* what;
    bool withCountDown;
    int countDown;
    double gapAt, gap;
    std::vector<std::pair<double, std::string>> expected;
  } cases[] = {
      {"20 s", true, 20000, -1, 0, {{10.0, "pingArrange"}, {15.0, "pingArrange"}, {20.0, "isFinishArrange"}}},
      {"2 s: both pings at once", true, 2000, -1, 0, {{0.0, "pingArrange"}, {0.0, "pingArrange"}, {2.0, "isFinishArrange"}}},
      {"no deadline known", false, 0, -1, 0, {}},
      {"8 s in the background at 5 s", true, 20000, 5.0, 8.0,
       {{13.0, "pingArrange"}, {15.0, "pingArrange"}, {20.0, "isFinishArrange"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    senders.sent.clear();
    openTwo();
    start(wrongOrderHand(), k.countDown, k.withCountDown);
    // 25 s reaches past the longest deadline of 20 s, so a request repeated after it would show up
    // as an extra entry.
    const std::vector<Sent> sent = runFor(25, k.gapAt, k.gap);
    ASSERT_EQ(sent.size(), k.expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].kind, k.expected[i].second) << i;
      // Within the frame that crosses the mark.
      EXPECT_NEAR(sent[i].at, k.expected[i].first, 1.5 / 60) << i;
    }
    if (!sent.empty()) {
      // The finish request carries four pairs in fixed order: the status, then the first, centre
      // and last branch.
      const auto last = turns().back();
      ASSERT_EQ(last.size(), 4u);
      EXPECT_EQ(last[1], (std::pair<std::string, std::string>{"firstBranch", joined(maubinh::branchOf(table->getHand(), 0))}));
      EXPECT_EQ(last[2].first, "centerBranch");
      EXPECT_EQ(last[3], (std::pair<std::string, std::string>{"lastBranch", joined(maubinh::branchOf(table->getHand(), 2))}));
      EXPECT_EQ(table->getFinishTurn(), MauBinhScene::kDeadlinePassed);
    } else {
      // Without a deadline the finish button reports, once.
      h.advance(3100);
      table->buttonPressed(MauBinhScene::kFinishTag);
      h.frames(1);
      ASSERT_EQ(turns().size(), 1u);
      EXPECT_EQ(turns()[0].front(), (std::pair<std::string, std::string>{"arrangeStatus", "isFinishArrange"}));
      EXPECT_EQ(turns()[0].size(), 4u);
    }
  }
}

}  // namespace
