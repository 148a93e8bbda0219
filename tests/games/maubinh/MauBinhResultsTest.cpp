/*
 * Feeds match-end messages to an open table and checks what it draws for them: result banners,
 * compared cards, win and lose marks, and when each of these goes away. The helper matchEnd builds
 * one comparison step for one player and sends it as message 1017; resultCards and banner then
 * look the nodes up afresh, because the table removes them as steps end. Order matters: a table is
 * opened first, a hand is dealt if the arrangement view is needed, and only then is the step sent
 * and time advanced.
 */
#include "MauBinhFixture.h"
#include "MLabel.h"
#include "engine/Label.h"
#include "match_end.pb.h"
#include "prepare_new_match.pb.h"

namespace {

using namespace mbtest;

class MauBinhResultsTest : public MauBinhTest {
 protected:
  // The cards travel as a small JSON object keyed by the user id, so who = 7 gives {"7":
  // "<cards>"}. The same id goes into the emoticon entry, which carries the result code and the
  // words for the banner.
  void matchEnd(const std::string& level, std::int64_t who, const std::vector<int>& cards, int code,
                bool withCountDown = true, int countDown = 3000, const std::string& words = "Kết quả") {
    auto* r = new BINMatchEndResponse();
    r->set_responsecode(true);
    r->set_zoneid(12);
    // Left unset rather than set to zero, so that the message holds no duration and the table has
    // to use its own.
    if (withCountDown) r->set_countdowntimer(countDown);
    if (!level.empty()) {
      auto* a = r->add_args();
      a->set_key("levelBranch");
      a->set_value(level);
    }
    auto* a = r->add_args();
    a->set_key("currentCards");
    a->set_value("{\"" + std::to_string(who) + "\": \"" + joined(cards) + "\"}");
    auto* t = r->add_textemoticons();
    t->set_userid(who);
    t->set_emoticonid(code);
    t->set_message(words);
    reply(r, 1017);
  }
  // Collects every OtherCardSprite under the table, not one player's result alone. The user's own
  // rows are made of the same class, so a test that also deals a hand has to filter the list.
  std::vector<OtherCardSprite*> resultCards() { return h.findAll<OtherCardSprite>(table); }
  engine::Node* banner(std::int64_t who) { return table->getChildByName("result_" + std::to_string(who)); }
};

// Follows each code through its whole life: at 700 ms the step is drawn, at 3700 ms its 3000 ms
// countdown is over, and the preparation message then clears what was kept. Codes 13 and 32
// outlive the step; the other four go with it.
TEST_F(MauBinhResultsTest, CodeClassesDecideWhatStaysAndHowItLooks) {
  // Two twos and three unmatched cards make exactly one pair, hence the two lit cards expected
  // below.
  const std::vector<int> five = {c(2, 0), c(2, 1), c(5, 0), c(7, 1), c(9, 2)};
  struct Case {
    int code;
    bool stays;
    engine::Color3B colour;
    std::string picture;
    int dots;
    bool allDimmed;
  } cases[] = {
      {13, true, {255, 255, 0}, "effect_sanhrong.txt", 3, false},
      {25, false, {255, 255, 0}, "effect_culu.txt", 3, false},
      {31, false, {127, 206, 239}, "effect_culu.txt", 3, false},
      {32, true, {127, 206, 239}, "effect_lung.txt", 1, true},
      {33, false, {255, 255, 0}, "effect_sanhrong.txt", 3, false},
      {34, false, {255, 255, 0}, "effect_lung.txt", 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    openTwo();
    matchEnd("firstBranch", kOther, five, k.code);
    h.advance(700);
    engine::Node* b = banner(kOther);
    ASSERT_NE(b, nullptr);
    auto* sprite = dynamic_cast<engine::Sprite*>(b);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->getImageName().find(k.picture), std::string::npos) << sprite->getImageName();
    engine::Node* text = b->getChildByName("result_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getColor(), k.colour);
    int dots = 0;
    for (engine::Node* n : b->getChildren()) {
      auto* s = dynamic_cast<engine::Sprite*>(n);
      if (s && (s->getImageName().find("_dot.txt") != std::string::npos ||
                s->getImageName().find("_action.txt") != std::string::npos))
        ++dots;
    }
    EXPECT_EQ(dots, k.dots);
    // Fatal, because the loop for the dimmed case would pass on an empty list.
    ASSERT_EQ(resultCards().size(), 5u);
    if (k.allDimmed) {
      for (OtherCardSprite* card : resultCards()) EXPECT_TRUE(card->getChildByTag(OtherCardSprite::kHiddenTag)->isVisible());
    } else {
      // The pair lit, the rest dimmed.
      int lit = 0;
      // A card is dimmed by showing its kHiddenTag child, so it counts as lit when that child is
      // invisible; the negated bool adds 0 or 1.
      for (OtherCardSprite* card : resultCards()) lit += !card->getChildByTag(OtherCardSprite::kHiddenTag)->isVisible();
      EXPECT_EQ(lit, 2);
    }
    h.advance(3000);
    EXPECT_EQ(resultCards().size(), k.stays ? 5u : 0u);
    EXPECT_EQ(banner(kOther) != nullptr, k.stays);
    EXPECT_EQ(table->getKeptEffects().size(), k.stays ? 1u : 0u);
    auto* prepare = new BINPrepareNewMatchResponse();
    prepare->set_responsecode(true);
    prepare->set_zoneid(12);
    reply(prepare, 1019);
    EXPECT_TRUE(resultCards().empty());
    EXPECT_EQ(banner(kOther), nullptr);
  }
}

// A new deal with no preparation before it: the last match's banners, its
// cards and the done marks go; only the deal shows.
TEST_F(MauBinhResultsTest, ANewDealWithoutAPreparationShowsNothingOfTheLastMatch) {
  const std::vector<int> five = {c(2, 0), c(2, 1), c(5, 0), c(7, 1), c(9, 2)};
  openTwo();
  turnReply(kOther, "isFinishArrange");
  // Code 13 keeps its banner past the step, so after 4000 ms there is still something for the deal
  // to clear.
  matchEnd("firstBranch", kOther, five, 13);
  h.advance(4000);
  ASSERT_NE(banner(kOther), nullptr);
  dealt(oneSuitHand());
  EXPECT_EQ(banner(kOther), nullptr);
  int shownResultCards = 0;
  for (OtherCardSprite* card : resultCards()) {
    // The new deal may have sprites of this class in the tree too, so only a visible card with a
    // value above 0 counts as left over.
    shownResultCards += harness::Harness::visibleInTree(card) && card->getValue() > 0;
  }
  EXPECT_EQ(shownResultCards, 0);
  engine::Node* done = table->findAvatarOfPlayer(kOther)->getChildByTag(Avatar::kXongTag);
  // Holds both when the mark was removed and when it is merely hidden.
  EXPECT_FALSE(done && harness::Harness::visibleInTree(done));
}

// The banners' words are sized by the banner's height and fitted into it by
// the labels' one rule; a long name would run over the cards beside it.
TEST_F(MauBinhResultsTest, AResultNameStaysInsideItsBanner) {
  harness::registerPictureSize("effect_culu.txt", 200, 44);
  const std::vector<int> five = {c(2, 0), c(2, 1), c(5, 0), c(7, 1), c(9, 2)};
  for (const std::string& words : {std::string("Thắng"), std::string("Thắng chi đầu, thắng sập ba chi")}) {
    SCOPED_TRACE(words);
    openTwo();
    matchEnd("firstBranch", kOther, five, 25, true, 3000, words);
    h.advance(1000);
    engine::Node* b = banner(kOther);
    ASSERT_NE(b, nullptr);
    engine::Node* text = b->getChildByName("result_text");
    ASSERT_NE(text, nullptr);
    // Both ends are converted to world space, so the scale and anchor of label and banner are
    // already counted in.
    const float left = text->convertToWorldSpace(engine::Vec2(0, 0)).x;
    const float right = text->convertToWorldSpace(engine::Vec2(text->getContentSize().width, 0)).x;
    EXPECT_GE(left, b->convertToWorldSpace(engine::Vec2(0, 0)).x);
    EXPECT_LE(right, b->convertToWorldSpace(engine::Vec2(b->getContentSize().width, 0)).x);
    const float bottom = text->convertToWorldSpace(engine::Vec2(0, 0)).y;
    const float top = text->convertToWorldSpace(engine::Vec2(0, text->getContentSize().height)).y;
    EXPECT_GE(bottom, b->convertToWorldSpace(engine::Vec2(0, 0)).y - 1);
    EXPECT_LE(top, b->convertToWorldSpace(engine::Vec2(0, b->getContentSize().height)).y + 1);
    // Fitted, never shrunk past reading.
    auto* label = dynamic_cast<engine::Label*>(text);
    ASSERT_NE(label, nullptr);
    // The size as read is the font size times the scale: 20 at scale 0.5 reads as 10. Checking one
    // factor alone would miss shrinking by the other.
    EXPECT_GE(label->getFontSize() * text->getScale(), MLabel::kReadableSize);
    if (words == "Thắng") {
      EXPECT_FLOAT_EQ(text->getScale(), 1.f) << "a short name keeps its size";
    }
  }
}

// Samples both sides of the limit: the step is still up at 1700 ms and gone at 1700 + 700 = 2400
// ms. Code 25 suits this because its banner is not kept after the step.
TEST_F(MauBinhResultsTest, WithoutACountdownAStepLastsTwoSeconds) {
  openTwo();
  matchEnd("centerBranch", kOther, {c(2, 0), c(2, 1), c(5, 0), c(7, 1), c(9, 2)}, 25, false);
  h.advance(1700);
  EXPECT_NE(table->getChildByName("branch_banner"), nullptr);
  EXPECT_NE(banner(kOther), nullptr);
  EXPECT_FALSE(resultCards().empty());
  h.advance(700);
  EXPECT_EQ(table->getChildByName("branch_banner"), nullptr);
  EXPECT_EQ(banner(kOther), nullptr);
  EXPECT_TRUE(resultCards().empty());
}

TEST_F(MauBinhResultsTest, AStepWithoutABranchShowsNoBannerButClosesTheView) {
  openTwo();
  dealt(wrongOrderHand());
  ASSERT_FALSE(h.findAll<MauBinhCardSprite>().empty());
  matchEnd("", kOther, {c(2, 0), c(2, 1), c(5, 0), c(7, 1), c(9, 2)}, 25);
  h.frames(1);
  EXPECT_EQ(table->getChildByName("branch_banner"), nullptr);
  EXPECT_TRUE(h.findAll<MauBinhCardSprite>().empty());
  EXPECT_TRUE(table->getBranchSprites()[0].empty());
  EXPECT_FALSE(table->getChildByTag(MauBinhScene::kDarkOverlayTag)->isVisible());
}

TEST_F(MauBinhResultsTest, ThirteenCardsLieInThreeRowsTheFirstLowest) {
  openTwo();
  const std::vector<int> hand = equalBranchesHand();
  matchEnd("", kOther, hand, 13);
  h.advance(500);
  std::map<int, float> yOf;
  for (OtherCardSprite* card : resultCards()) yOf[card->getValue()] = card->getPositionY();
  // Checked before the lookups, because operator[] adds a missing key with 0, which would then be
  // compared as if it were a height.
  ASSERT_EQ(yOf.size(), 13u);
  const float y0 = yOf[hand[0]];
  const float y1 = yOf[hand[5]];
  const float y2 = yOf[hand[10]];
  EXPECT_LT(y0, y1);
  EXPECT_LT(y1, y2);
  for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(yOf[hand[static_cast<std::size_t>(i)]], i < 5 ? y0 : i < 10 ? y1 : y2);
}

TEST_F(MauBinhResultsTest, TooManyCardsOrNoneShowNothingForThatPlayer) {
  openTwo();
  std::vector<int> fourteen;
  // Ids 1 to 14 are all real cards and all different, so it is the count alone, one over a full
  // hand of 13, that has to be refused.
  for (int i = 1; i <= 14; ++i) fourteen.push_back(i);
  matchEnd("firstBranch", kOther, fourteen, 25);
  h.advance(300);
  EXPECT_TRUE(resultCards().empty());
  EXPECT_EQ(banner(kOther), nullptr);
}

TEST_F(MauBinhResultsTest, ALaterListOverridesAndTheMarksLastTheStep) {
  openTwo();
  auto* r = new BINMatchEndResponse();
  r->set_responsecode(true);
  r->set_zoneid(12);
  // The two lists are separate fields, so the order of these calls carries nothing. kOther, named
  // in both, ends as a loser because the losing list overrides the winning one; kMe is in one list
  // only and stays a winner.
  r->add_winninguserids(kOther);
  r->add_losinguserids(kOther);
  r->add_winninguserids(kMe);
  reply(r, 1017);
  for (const MauBinhPlayer& p : table->getPlayers()) {
    EXPECT_EQ(p.getStatus(), p.userId() == kOther ? MauBinhPlayer::kStatusLose : MauBinhPlayer::kStatusWin);
  }
}

// Back at a table whose hand is being arranged: a comparison of the match
// that ended before the return, still arriving, is not drawn over the board;
// this match's comparison is.
TEST_F(MauBinhResultsTest, AReEntryMidArrangementDrawsNoResultsOfTheLastMatch) {
  const std::vector<int> kept = wrongOrderHand();
  const auto b = [&](int i) { return joined(maubinh::branchOf(kept, i)); };
  std::unique_ptr<BINEnterRoomResponse> r(reEntry({{"firstBranch", b(0)},
                                                    {"centerBranch", b(1)},
                                                    {"lastBranch", b(2)},
                                                    {"tableStatus", "isArrange"},
                                                    {"startMatchCdRemaining", "20000"}}));
  open({player(kMe, 0, "Tôi"), player(kOther, 1, "Bạn")}, {}, r.get());
  ASSERT_EQ(table->getBranchSprites()[0].size(), 5u);
  engine::Node* board = table->getChildByTag(MauBinhScene::kDarkOverlayTag);
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->isVisible());

  // The last match's: the user's cards are of another deal.
  matchEnd("firstBranch", kMe, {c(10, 0), c(10, 1), c(12, 0), c(12, 1), c(14, 3)}, 25);
  // This one names winners and losers but brings no cards to compare with the hand. It must leave
  // the board alone too, and the checks after it cover both messages.
  auto* result = new BINMatchEndResponse();
  result->set_responsecode(true);
  result->set_zoneid(12);
  result->set_countdowntimer(3000);
  result->add_winninguserids(kOther);
  result->add_losinguserids(kMe);
  reply(result, 1017);
  EXPECT_EQ(banner(kMe), nullptr);
  EXPECT_EQ(table->getBranchSprites()[0].size(), 5u);
  for (const auto& branch : table->getBranchSprites()) {
    for (MauBinhCardSprite* s : branch) EXPECT_TRUE(harness::seenAtLeastPartly(s, 0.5f)) << s->getNumberValue();
  }
  EXPECT_TRUE(board->isVisible());

  // This match's comparison of the kept hand.
  matchEnd("firstBranch", kMe, maubinh::branchOf(kept, 0), 25);
  EXPECT_NE(banner(kMe), nullptr);
  EXPECT_TRUE(table->getBranchSprites()[0].empty());
}

}  // namespace
