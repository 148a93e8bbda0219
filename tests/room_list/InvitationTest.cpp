// Receiving invitations: when one is shown, when it is dropped, what an
// open confirmation suffers, and what each answer sends.
#include "LanguageManager.h"
#include "NodeConfirm.h"
#include "RoomListFixture.h"
#include "engine/Ref.h"
#include "harness/WidgetHarness.h"
#include "invite_to_play.pb.h"

namespace roomtest {
namespace {

// Builds a successful invitation from "an" into a room with one of its four seats taken and a bet
// of 2000. The text test relies on that name and bet; the other tests vary the room index or strip
// fields.
BINInviteToRoomResponse invitation(int roomIndex) {
  BINInviteToRoomResponse r;
  r.set_responsecode(true);
  r.set_inviterusername("an");
  *r.mutable_roomplay() = room(roomIndex, 1, 4, 2000);
  return r;
}

class InvitationTest : public RoomListTest {
 protected:
  void SetUp() override {
    RoomListTest::SetUp();
    // The dialog's own pictures, so that its buttons lie apart as on a device.
    harness::registerPictureSizes({
        {"bg_popup_small.txt", 600, 400},
        {"btn_blue.txt", 120, 50},
        {"btn_cyan.txt", 120, 50},
        {"btn_yellow.txt", 120, 50},
        {"btn_close.txt", 60, 60},
    });
  }
  // Null both when nothing hangs under that path and when the node found there is of another type,
  // so the tests use it as the yes-or-no answer to whether an invitation is open.
  NodeConfirm<BINRoomPlay>* dialog() const {
    return dynamic_cast<NodeConfirm<BINRoomPlay>*>(h.findPath({2000, NodeConfirm<BINRoomPlay>::kTag}));
  }
  // An unrelated confirmation the user is looking at.
  engine::Node* openOtherConfirm() {
    // A different template instantiation from the one dialog() casts to, so this confirmation
    // can't be mistaken for an invitation.
    auto* other = NodeConfirm<int>::create(nullptr, "t", "m");
    other->showDlg(true);
    return other;
  }
};

TEST_F(InvitationTest, ShownOrDroppedWithoutHarmingAnOpenConfirmation) {
  struct Case {
    const char* what;
    bool responseCode;
    bool withRoom;
    bool denyAll;
    bool rulesOpen;
    bool overlayOpen;
    bool shown;
  };
  const Case cases[] = {
      {"plain", true, true, false, false, false, true},
      {"refused", false, true, false, false, false, false},
      {"no room", true, false, false, false, false, false},
      {"deny all", true, true, true, false, false, false},
      {"rules popup", true, true, false, true, false, false},
      {"overlay", true, true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Common is a singleton and keeps its state from row to row, so the deny flag and the open
    // overlay are set afresh here before the list opens.
    Common::getInstance()->setDenyAll(c.denyAll);
    Common::getInstance()->clearMiniGame();
    if (c.overlayOpen) Common::getInstance()->openMinigame(19);
    ASSERT_TRUE(openRoomList(5));
    if (c.rulesOpen) {
      // An empty node under the rules popup's tag is enough to make the list drop the invitation.
      engine::Node* rules = engine::Node::create();
      list->addChild(rules, 53, SceneTable::kRulesPopupTag);
    }
    // Held, so that it can still be asked for its parent once it is closed.
    const engine::RefPtr<engine::Node> other = openOtherConfirm();
    BINInviteToRoomResponse r = invitation(0);
    r.set_responsecode(c.responseCode);
    if (!c.withRoom) r.clear_roomplay();
    deliver(1028, r);
    EXPECT_EQ(dialog() != nullptr, c.shown);
    // The other confirmation closes only for an invitation that is shown.
    EXPECT_EQ(other->getParent() == nullptr, c.shown);
    // A dropped invitation must still be taken off the queue, not left waiting for a later poll.
    EXPECT_EQ(NetworkManager::getInstance()->listEvent.size(), 0u);
  }
}

TEST_F(InvitationTest, AnswersSendOnlyOnConfirm) {
  struct Case {
    int button;
    int answers;
    bool denyAllAfter;
  };
  const Case cases[] = {{NodeConfirm<BINRoomPlay>::kOkTag, 1, false},
                        {NodeConfirm<BINRoomPlay>::kCancelTag, 0, false},
                        {NodeConfirm<BINRoomPlay>::kCloseTag, 0, false},
                        {NodeConfirm<BINRoomPlay>::kThirdTag, 0, true}};
  for (const Case& c : cases) {
    // The last row's button switches the deny flag on, and while it is on no invitation opens, so
    // each row starts with it off.
    Common::getInstance()->setDenyAll(false);
    // Requests sent by the previous row would otherwise be counted as this row's answers.
    senders.sent.clear();
    ASSERT_TRUE(openRoomList(5));
    deliver(1028, invitation(3));
    ASSERT_TRUE(dialog()) << c.button;
    engine::Node* button = harness::Harness::find(dialog(), c.button);
    ASSERT_TRUE(button) << c.button;
    EXPECT_TRUE(h.tap(button));
    const auto answers = senders.of<BINRelyInvitationRequest>(1029);
    // Fatal on a mismatch, because the checks below index the first answer. Cancel, close and the
    // third button must send nothing at all, not a refusal.
    ASSERT_EQ(static_cast<int>(answers.size()), c.answers) << c.button;
    if (c.answers) {
      // The zone is the one the list was opened for and the room is the one in the invitation: 5
      // and 3.
      EXPECT_EQ(answers[0]->zoneid(), 5);
      EXPECT_EQ(answers[0]->roomindex(), 3);
      EXPECT_TRUE(answers[0]->accept());
    }
    EXPECT_EQ(Common::getInstance()->getDenyAll(), c.denyAllAfter);
    EXPECT_FALSE(dialog());
  }
}

// The third button is pressed in zone 5 and the list is then opened for zone 4. The second
// invitation must still be dropped, so the choice can't be kept in the list itself.
TEST_F(InvitationTest, DenyAllOutlivesTheRoomList) {
  ASSERT_TRUE(openRoomList(5));
  deliver(1028, invitation(1));
  EXPECT_TRUE(h.tap(harness::Harness::find(dialog(), NodeConfirm<BINRoomPlay>::kThirdTag)));
  ASSERT_TRUE(openRoomList(4));
  deliver(1028, invitation(2));
  EXPECT_FALSE(dialog());
}

TEST_F(InvitationTest, TextNumbersTheRoomFromOne) {
  // Bars between the fields let the checks below match whole numbers: "|1|2000|" can't match
  // inside "|11|2000|".
  LanguageManager::getInstance()->loadText(R"({"TXT_INVITE": "%s|%s|%d|%d|%s"})");
  Common::getInstance()->setCashMoneyName("Zup");
  // Given a name of its own so that a cash room shown with the gold currency would fail the match
  // on "Zup".
  Common::getInstance()->setGoldMoneyName("Xu");
  struct Case {
    int roomIndex;
    const char* shown;
  };
  // The last index a room can have counts on past the 32-bit range.
  const Case cases[] = {{0, "|1|2000|Zup"}, {41, "|42|2000|Zup"}, {2147483647, "|2147483648|2000|Zup"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roomIndex);
    ASSERT_TRUE(openRoomList(5));
    deliver(1028, invitation(c.roomIndex));
    ASSERT_TRUE(dialog());
    // The inviter is matched apart from the rest, which leaves the second field of the text
    // unchecked.
    EXPECT_NE(h.dump().find("an|"), std::string::npos);
    EXPECT_NE(h.dump().find(c.shown), std::string::npos) << h.dump();
  }
}

}  // namespace
}  // namespace roomtest
