// With the build's pictures, every button of the room list, the table
// creation popup and an invitation is the one a tap at its centre reaches,
// and the list's texts stand where a person can read them.
#include <algorithm>
#include <cmath>
#include <string>

#include "LanguageManager.h"
#include "NodeConfirm.h"
#include "PopupCreateRoom.h"
#include "RoomListFixture.h"
#include "filter_room.pb.h"
#include "harness/PicturePack.h"
#include "invite_to_play.pb.h"
#include "texts/GameTexts.h"

namespace roomtest {
namespace {

// Runs on the real picture sizes instead of the 100 x 50 default of the base fixture, because
// where a button's centre lies depends on them. The base set-up runs first, since it is the one
// that sets that default.
class RoomListReachability : public RoomListTest {
 protected:
  void SetUp() override {
    RoomListTest::SetUp();
    harness::installPicturePack();
  }
  // Opens the zone and answers its table query (1006) with tables numbered from 10, holding 0, 1
  // and 2 of 4 players in turn, so empty and part-filled tables both appear. Returns null when the
  // list did not open, so callers wrap it in ASSERT_TRUE.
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
    // The counts come before the reach check, which could otherwise pass on a list that built no
    // table buttons.
    ASSERT_EQ(list->getRooms().size(), 6u);
    ASSERT_GE(h.findAll<engine::ui::Button>(list).size(), 6u);
    harness::expectButtonsReachable(h.scene());
  }
}

// A node's box on the screen (no rotation on these screens).
engine::Rect screenBox(const engine::Node* n) {
  // Two opposite corners are converted and then sorted with min and abs, so the box keeps a
  // positive size even if a scale on the way mirrors the node.
  const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Size s = n->getContentSize();
  const engine::Vec2 b = n->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// More than a pixel of overlap; touching edges do not count.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  // The shared span on an axis is negative when the boxes are apart: 0..100 against 90..150 gives
  // 10, against 120..150 gives -20. Boxes overlap when both axes pass.
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float hgt = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > 1.f && hgt > 1.f;
}

// Allows one pixel of slack on each side, so a text that starts at -0.5 in a box starting at 0
// still counts as inside.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.getMinX() >= outer.getMinX() - 1.f && inner.getMaxX() <= outer.getMaxX() + 1.f &&
         inner.getMinY() >= outer.getMinY() - 1.f && inner.getMaxY() <= outer.getMaxY() + 1.f;
}

TEST_F(RoomListReachability, TheTopBarsNameAndIdClearTheAvatarAndEachBetStaysInItsCell) {
  // The real texts, so that the id line has its real length.
  ASSERT_TRUE(harness::loadGameTexts());
  // The texts sit in a singleton that outlives this test. The destructor swaps them for an empty
  // set on the way out, also when an ASSERT returns early.
  struct NoTextsAfter {
    ~NoTextsAfter() { LanguageManager::getInstance()->loadText("{}"); }
  } noTextsAfter;
  Common::getInstance()->setDisplayName("Khách Demo");
  ASSERT_TRUE(openWithTables(5, 6));
  const std::string id = std::to_string(Common::getInstance()->getUserId());
  std::vector<MButton*> avatars, moneyPanels;
  for (MButton* b : h.findAll<MButton>(list)) {
    if (b->getTag() == 76) avatars.push_back(b);
    if (b->getTag() == 43) moneyPanels.push_back(b);
  }
  ASSERT_EQ(avatars.size(), 1u);
  ASSERT_EQ(moneyPanels.size(), 1u);
  const engine::Rect avatar = screenBox(avatars[0]);
  const engine::Rect moneyPanel = screenBox(moneyPanels[0]);
  engine::Label* cash = list->getCashLabel();
  ASSERT_NE(cash, nullptr);
  int topTexts = 0;
  for (engine::Label* l : h.findAll<engine::Label>(list)) {
    const std::string t = l->getString();
    // The name is recognised by its start and the id line by "ID: 7" anywhere in it, 7 being the
    // user id the fixture sets. Other labels are passed over.
    if (t.rfind("Khách", 0) != 0 && t.find("ID: " + id) == std::string::npos) continue;
    ++topTexts;
    EXPECT_FALSE(overlaps(screenBox(l), avatar)) << t << " over the avatar";
    EXPECT_FALSE(overlaps(screenBox(l), moneyPanel)) << t << " over the money panel";
  }
  // Without this count the loop could match no label and the overlap checks would pass unused.
  EXPECT_EQ(topTexts, 2) << "the name and the id line";
  // The cash figure stays in its panel.
  EXPECT_TRUE(inside(screenBox(cash), screenBox(cash->getParent()))) << cash->getString();

  const auto cells = h.findAll<MButton>(list->getRoomGrid());
  ASSERT_EQ(cells.size(), 6u);
  for (MButton* cell : cells) {
    const engine::Rect box = screenBox(cell);
    for (engine::Label* l : h.findAll<engine::Label>(cell)) {
      EXPECT_TRUE(inside(screenBox(l), box)) << l->getString() << " runs out of table " << cell->getTag();
    }
  }
}

TEST_F(RoomListReachability, TheCreationPopupsButtonsAreReachable) {
  std::vector<BINRoomConfig> configs;
  // Five levels with groups 10 to 14 and minimum bets 100 to 500, stored before the popup is
  // created.
  for (int i = 0; i < 5; ++i) configs.push_back(level(10 + i, 100 * (i + 1), 4));
  Common::getInstance()->setCashRoomList(configs);
  ASSERT_TRUE(openWithTables(5, 2));
  PopupCreateRoom* popup = PopupCreateRoom::createPopup("t", POPUP_TYPE_SMALL, 0);
  ASSERT_TRUE(popup);
  popup->showPopup();
  // Time passes before the measuring, because a popup still on the move would not have its buttons
  // at their final places.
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
  // Looks for the node tagged 2000 and then the dialog under it; null means the invitation raised
  // no dialog.
  engine::Node* dialog = h.findPath({2000, NodeConfirm<BINRoomPlay>::kTag});
  ASSERT_NE(dialog, nullptr);
  ASSERT_GE(h.findAll<engine::ui::Button>(dialog).size(), 2u);
  harness::expectButtonsReachable(dialog);
}

}  // namespace
}  // namespace roomtest
