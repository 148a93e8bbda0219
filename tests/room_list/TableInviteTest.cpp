// The invitation popup of the room list's screens opened from a table, the
// way the composition root links them.
#include <gtest/gtest.h>

#include "PlayScene.h"
#include "PlaySceneHooks.h"
#include "PopupInviteToPlay.h"
#include "RoomListFixture.h"
#include "harness/WidgetHarness.h"
#include "invite_to_play.pb.h"

namespace roomtest {
namespace {

// Opens a table with the invitation popup linked in through the play scene hooks, taps its invite
// button and checks what follows. The fixture sets the hook before a table exists and resets the
// hooks on both sides of the test, so no link carries over. openTable then builds and runs the
// scene, and the test expects one popup and one lookup request, both naming the table's room.
class Table : public PlayScene {
 public:
  static Table* create() { return engine::createAutoreleased<Table>(); }
};

class TableInviteTest : public RoomListTest {
 protected:
  void SetUp() override {
    RoomListTest::SetUp();
    resetPlaySceneHooks();
    playSceneHooks().invitePopup = &PopupInviteToPlay::createForRoom;
  }
  void TearDown() override {
    resetPlaySceneHooks();
    RoomListTest::TearDown();
  }
  Table* openTable(int zone, bool vip) {
    Common::getInstance()->setZoneId(zone);
    auto* scene = engine::Scene::create();
    Table* table = Table::create();
    // The room index is static state of PlayScene, not of this table; 4 comes back from the popup
    // and in the lookup request.
    PlayScene::setRoomIndex(4);
    table->setVipRoom(vip);
    table->initMenu();
    scene->addChild(table);
    h.run(scene);
    return table;
  }
};

TEST_F(TableInviteTest, InviteButtonOpensTheRoomsInvitationPopup) {
  openTable(4, /*vip=*/false);
  engine::Node* invite = h.findByName("invite_play_1");
  ASSERT_NE(invite, nullptr);
  ASSERT_TRUE(h.tap(invite));

  auto popups = h.findAll<PopupInviteToPlay>(h.mainLayer());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getRoomIndex(), 4);
  EXPECT_TRUE(harness::showsText(popups[0], "TXT_INVITE_TITLE"));
  const auto asked = senders.of<BINLookUpUserToInviteRequest>(1027);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]->zoneid(), 4);
  EXPECT_EQ(asked[0]->roomindex(), 4);
  EXPECT_EQ(asked[0]->maxresult(), PopupInviteToPlay::kLookupMax);
}

}  // namespace
}  // namespace roomtest
