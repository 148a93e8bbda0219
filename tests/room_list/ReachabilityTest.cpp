// With the build's pictures, every button of the room list, the table
// creation popup and an invitation is the one a tap at its centre reaches.
#include "NodeConfirm.h"
#include "PopupCreateRoom.h"
#include "RoomListFixture.h"
#include "filter_room.pb.h"
#include "harness/PicturePack.h"
#include "invite_to_play.pb.h"

namespace roomtest {
namespace {

class RoomListReachability : public RoomListTest {
 protected:
  void SetUp() override {
    RoomListTest::SetUp();
    harness::installPicturePack();
  }
  SceneTable* openWithTables(int zone, int tables) {
    if (!openRoomList(zone)) return nullptr;
    BINFilterRoomResponse r;
    r.set_responsecode(true);
    for (int i = 0; i < tables; ++i) *r.add_roomplays() = room(10 + i, i % 3, 4);
    deliver(1006, r);
    h.frames(3);
    return list;
  }
};

TEST_F(RoomListReachability, TheListsButtonsAreReachable) {
  for (int zone : {4, 5}) {
    SCOPED_TRACE(zone);
    ASSERT_TRUE(openWithTables(zone, 6));
    ASSERT_EQ(list->getRooms().size(), 6u);
    ASSERT_GE(h.findAll<engine::ui::Button>(list).size(), 6u);
    harness::expectButtonsReachable(h.scene());
  }
}

TEST_F(RoomListReachability, TheCreationPopupsButtonsAreReachable) {
  std::vector<BINRoomConfig> configs;
  for (int i = 0; i < 5; ++i) configs.push_back(level(10 + i, 100 * (i + 1), 4));
  Common::getInstance()->setCashRoomList(configs);
  ASSERT_TRUE(openWithTables(5, 2));
  PopupCreateRoom* popup = PopupCreateRoom::createPopup("t", POPUP_TYPE_SMALL, 0);
  ASSERT_TRUE(popup);
  popup->showPopup();
  h.advance(400);
  ASSERT_GE(h.findAll<engine::ui::Button>(popup).size(), 2u);
  harness::expectButtonsReachable(popup);
}

TEST_F(RoomListReachability, AnInvitationsButtonsAreReachable) {
  Common::getInstance()->setDenyAll(false);
  Common::getInstance()->clearMiniGame();
  ASSERT_TRUE(openWithTables(5, 2));
  BINInviteToRoomResponse r;
  r.set_responsecode(true);
  r.set_inviterusername("an");
  *r.mutable_roomplay() = room(0, 1, 4, 2000);
  deliver(1028, r);
  h.advance(400);
  engine::Node* dialog = h.findPath({2000, NodeConfirm<BINRoomPlay>::kTag});
  ASSERT_NE(dialog, nullptr);
  ASSERT_GE(h.findAll<engine::ui::Button>(dialog).size(), 2u);
  harness::expectButtonsReachable(dialog);
}

}  // namespace
}  // namespace roomtest
