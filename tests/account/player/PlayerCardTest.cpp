/*
 * Drives the player card from a seat tap to its buttons and checks both what is sent and what is
 * drawn. A seat at the table raises request 1212, the test supplies the answer through viewReply,
 * and the card is then looked up among the table's children by tag. From there the tests press the
 * card's buttons and read the recorded requests, or feed in friendship answers and read which
 * elements are visible. Common is a shared singleton, so balances and money names are checked or
 * set on it directly. Each test opens the table before it does anything with seats or cards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Avatar.h"
#include "ProfileFixture.h"
#include "player/NodeContactUser.h"

namespace accounttest {
namespace {

// Cut to 32 bits this id would become 705032704 (5000000000 - 4294967296), so the id comparisons
// below fail if it is narrowed anywhere on the way.
constexpr std::int64_t kOther = 5000000000LL;  // above 2^32 on purpose

// A seat whose menu's information button the test presses (the menu's
// thrown-item pictures are the table's, not drawn here).
class Seat : public Avatar {
 public:
  static Seat* create() { return engine::createAutoreleased<Seat>(); }
  // Calls the button handler directly, with no touch involved, so it works even while a card
  // covers the seat.
  void pressInformation() { btnCallBack(kInfoButtonTag); }
};

class PlayerCardTest : public ProfileTest {
 protected:
  // A seat of the table for a player.
  Seat* seat(std::int64_t userId, int position) {
    Seat* a = Seat::create();
    a->loadAvatar(100005, position, std::to_string(userId), "player", "1234567", 7, true);
    // Spaces the seats 300 apart so they don't share a spot: position 0 lands at x = 200, position
    // 1 at x = 500.
    a->setPosition(engine::Vec2(200.f + 300.f * static_cast<float>(position), 300.f));
    h.mainLayer()->addChild(a);
    return a;
  }
  void tapOtherSeat(Seat* a) { a->pressInformation(); }
  // Looked up afresh on each call, so the result follows the card opening and closing. It is null
  // when no child has the tag or the child is of another type.
  NodeContactUser* card() { return dynamic_cast<NodeContactUser*>(table->getChildByTag(NodeContactUser::kTag)); }
  // False for a hidden element, a missing element and a missing card alike. A test expecting false
  // should first assert that card() is not null, or it passes without a card.
  bool shown(int tag) {
    engine::Node* n = card() ? h.find(card(), tag) : nullptr;
    return n && n->isVisible();
  }
};

TEST_F(PlayerCardTest, ASeatTapShowsThePlayersCardWithItsFriendshipActions) {
  openTable();
  Seat* other = seat(kOther, 1);
  tapOtherSeat(other);
  // The count is asserted first so that last() on the next line reads a request that was really
  // recorded.
  ASSERT_EQ(senders.count(1212), 1);
  EXPECT_EQ(senders.last<BINViewUserInfoRequest>().targetuserid(), kOther);

  BINUserInfo info = ownInfo(kOther);
  info.set_displayname("Đối Thủ");
  viewReply(info, true, 0, "xin chào");
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->getTargetUserId(), kOther);
  EXPECT_EQ(harness::Harness::text(h.find(card(), account::kIdTag)), "5000000000");
  EXPECT_EQ(harness::Harness::text(h.find(card(), NodeContactUser::kVipTag)), "0/10");
  EXPECT_EQ(harness::Harness::text(h.find(card(), NodeContactUser::kReliabilityTag)), "5000000123");
  EXPECT_EQ(harness::Harness::text(card()->getGoldLabel()), "89");
  EXPECT_EQ(harness::Harness::text(h.find(card(), account::kLostTag)), "-2");
  EXPECT_FALSE(shown(NodeContactUser::kPhoneTag)) << "another player's phone";
  EXPECT_TRUE(shown(NodeContactUser::kAddFriendTag));
  EXPECT_TRUE(toastShows("xin chào"));
  EXPECT_EQ(Common::getInstance()->getCash(), 10) << "another player's balance";

  harness::expectButtonsReachable(card());
  const std::string dir = PLAYER_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/player_card.png"));

  // The ids go whole into every friendship request.
  h.tap(h.find(card(), NodeContactUser::kAddFriendTag));
  ASSERT_EQ(senders.count(1208), 1);
  EXPECT_EQ(senders.last<BINAddFriendRequest>().targetuserid(), kOther);
  EXPECT_TRUE(shown(NodeContactUser::kAddFriendTag)) << "the card changes with the answer only";
  // Sets the state by hand, without a server answer: status 1 brings up the remove button, status
  // 3 the accept and refuse pair.
  card()->showFriendStatus(1);
  h.tap(h.find(card(), NodeContactUser::kRemoveFriendTag));
  EXPECT_EQ(senders.last<BINRemoveFriendRequest>().targetuserid(), kOther);
  card()->showFriendStatus(3);
  h.tap(h.find(card(), NodeContactUser::kAcceptFriendTag));
  EXPECT_EQ(senders.last<BINApproveAddFriendRequest>().senderuserid(), kOther);
  EXPECT_TRUE(senders.last<BINApproveAddFriendRequest>().accepted());
  // Accept and refuse send the same message type with the same sender; only the accepted flag
  // tells them apart.
  h.tap(h.find(card(), NodeContactUser::kRefuseFriendTag));
  EXPECT_FALSE(senders.last<BINApproveAddFriendRequest>().accepted());

  // A second seat tap opens no second card; nothing beneath takes the tap.
  const int before = senders.count(1212);
  // front() is read only if the tap reports true, because && stops at the first false operand.
  EXPECT_FALSE(h.tap(other) && h.lastClaimants().front() == other) << "the card's dim takes the seat's tap";
  EXPECT_EQ(senders.count(1212), before);
  // Goes round the dim by calling the handler directly, so the table itself must cope with a
  // second answer while a card is open.
  tapOtherSeat(other);
  viewReply(ownInfo(kOther));
  int cards = 0;
  // Each comparison adds 0 or 1, giving the number of children that carry the card's tag.
  for (engine::Node* child : table->getChildren()) cards += child->getTag() == NodeContactUser::kTag;
  EXPECT_EQ(cards, 1);

  h.tap(h.find(card(), NodeContactUser::kCloseTag));
  EXPECT_EQ(card(), nullptr);
}

TEST_F(PlayerCardTest, FriendshipAnswersChangeTheElements) {
  openTable();
  viewReply(ownInfo(kOther), true, 4);
  ASSERT_NE(card(), nullptr);
  const int buttons[] = {NodeContactUser::kAddFriendTag, NodeContactUser::kRemoveFriendTag,
                         NodeContactUser::kAcceptFriendTag, NodeContactUser::kRefuseFriendTag};
  for (int tag : buttons) EXPECT_FALSE(shown(tag)) << "status 4 at first shows nothing";
  // The rows run in order on one card, so each starts from the state the previous one left. The
  // last row depends on this: status 4 keeps the accept and refuse buttons that status 3 brought
  // up just before.
  const struct {
    int type;
    int status;
    bool add, remove, sent, accept;
  } cases[] = {
      {1208, 2, false, false, true, false}, {1213, 0, true, false, false, false},
      {1210, 1, false, true, false, false}, {1208, 3, false, false, false, true},
      {1213, 4, false, false, false, true},  // unknown: unchanged
  };
  for (const auto& k : cases) {
    google::protobuf::Message* r = nullptr;
    if (k.type == 1208) {
      auto* m = new BINAddFriendResponse();
      m->set_responsecode(true);
      m->set_friendstatus(k.status);
      r = m;
    } else if (k.type == 1213) {
      auto* m = new BINRemoveFriendResponse();
      m->set_responsecode(true);
      m->set_friendstatus(k.status);
      r = m;
    } else {
      auto* m = new BINApproveAddFriendResponse();
      m->set_responsecode(true);
      m->set_friendstatus(k.status);
      r = m;
    }
    reply(r, k.type);
    EXPECT_EQ(shown(NodeContactUser::kAddFriendTag), k.add) << k.type << " " << k.status;
    EXPECT_EQ(shown(NodeContactUser::kRemoveFriendTag), k.remove) << k.status;
    EXPECT_EQ(card()->getStatusLabel()->isVisible(), k.sent) << k.status;
    EXPECT_EQ(shown(NodeContactUser::kAcceptFriendTag), k.accept) << k.status;
    EXPECT_EQ(shown(NodeContactUser::kRefuseFriendTag), k.accept) << k.status;
  }
  // A refusal changes nothing and says nothing.
  auto* refused = new BINAddFriendResponse();
  refused->set_responsecode(false);
  // Status 0 in a successful answer shows the add button, as the second row proves, so accept
  // staying visible shows that the status of a refused answer is ignored.
  refused->set_friendstatus(0);
  refused->set_message("không được");
  reply(refused, 1208);
  EXPECT_TRUE(shown(NodeContactUser::kAcceptFriendTag));
  EXPECT_FALSE(toastShows("không được"));
}

TEST_F(PlayerCardTest, TheOwnSeatShowsThePhoneAndRefreshesTheBalances) {
  openTable();
  Avatar* mine = seat(me, 0);
  // A real tap this time, so the seat's own touch handling is covered too, unlike in the first
  // test.
  h.tap(mine);
  ASSERT_EQ(senders.count(1212), 1);
  EXPECT_EQ(senders.last<BINViewUserInfoRequest>().targetuserid(), me);
  viewReply(ownInfo(me), true, 0);
  ASSERT_NE(card(), nullptr);
  // The own card has target id 0, while another player's card holds that player's id;
  // getShownUserId() below still gives the own id.
  EXPECT_EQ(card()->getTargetUserId(), 0);
  EXPECT_TRUE(shown(NodeContactUser::kPhoneTag));
  EXPECT_EQ(harness::Harness::text(h.find(card(), NodeContactUser::kPhoneTag)), "0900000000");
  // The answer carried status 0, which offers the add button on another player's card; here it
  // must bring up none of the four.
  for (int tag : {NodeContactUser::kAddFriendTag, NodeContactUser::kRemoveFriendTag,
                  NodeContactUser::kAcceptFriendTag, NodeContactUser::kRefuseFriendTag}) {
    EXPECT_FALSE(shown(tag)) << tag;
  }
  EXPECT_FALSE(card()->getStatusLabel()->isVisible());
  EXPECT_EQ(Common::getInstance()->getCash(), 1234567);
  EXPECT_EQ(Common::getInstance()->getGold(), 89);
  // Another player's information does not refill the own card.
  BINUserInfo other = ownInfo(kOther);
  other.set_displayname("Ai Đó");
  auto* r = new BINViewUserInfoResponse();
  r->set_responsecode(true);
  *r->mutable_userinfo() = other;
  // The answer is queued before the card asks again, and it carries kOther's id, so the shown id
  // would change if the card took it over.
  harness::queueReply(r, 1212, serial);
  card()->viewUserInfoFromServer();
  EXPECT_EQ(card()->getShownUserId(), me);
}

TEST_F(PlayerCardTest, TheMoneyTypeHidesTheCashOrTheGoldBox) {
  Common* c = Common::getInstance();
  const struct {
    const char* cash;
    const char* gold;
    bool cashShown, goldShown;
  } cases[] = {{"Zup", "Xu", true, true}, {"Zup", "", true, false}, {"", "Xu", false, true}};
  openTable();
  for (const auto& k : cases) {
    // The names go in before create(), since the boxes are checked on the fresh card with no later
    // refresh. An empty name hides its box: "Zup" with "" leaves cash only.
    c->setCashMoneyName(k.cash);
    c->setGoldMoneyName(k.gold);
    NodeContactUser* n = NodeContactUser::create();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getCashBox()->isVisible(), k.cashShown) << k.cash << "/" << k.gold;
    EXPECT_EQ(n->getGoldBox()->isVisible(), k.goldShown) << k.cash << "/" << k.gold;
  }
  // The singleton outlives this test, so the names are cleared to keep the last row's "Xu" from
  // reaching later tests.
  c->setCashMoneyName("");
  c->setGoldMoneyName("");
}

}  // namespace
}  // namespace accounttest
