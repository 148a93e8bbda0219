// With the build's pictures, every button of the lobby is the one a tap at
// its centre reaches: mail is not under the lucky wheel.
#include "LobbyFixture.h"
#include "LobbyFrame.h"
#include "PopupSelectGame.h"
#include "harness/PicturePack.h"

namespace lobbytest {
namespace {

TEST_F(LobbyTest, LobbyButtonsAreReachableWithThePictures) {
  harness::installPicturePack();
  ShowGame* shown = openLobby();
  ASSERT_NE(shown, nullptr);
  h.frames(3);
  ASSERT_GE(h.findAll<engine::ui::Button>(shown).size(), 10u);
  harness::expectButtonsReachable(h.scene());

  engine::Node* mail = h.find(lobbyframe::kMailTag);
  engine::Node* wheel = h.find(lobbyframe::kWheelTag);
  ASSERT_NE(mail, nullptr);
  ASSERT_NE(wheel, nullptr);
  const auto reached =
      engine::Director::getInstance()->getEventDispatcher()->probeTouch(harness::Harness::worldCenter(mail));
  ASSERT_FALSE(reached.empty());
  EXPECT_EQ(reached.front(), mail);
}

TEST_F(LobbyTest, TheChoosersButtonsAreReachableWithThePictures) {
  harness::installPicturePack();
  ASSERT_NE(openLobby(), nullptr);
  h.tap(h.find(lobby->getGameList(), ShowGame::kTienLenTag));
  const auto choosers = h.findAll<PopupSelectGame>();
  ASSERT_EQ(choosers.size(), 1u);
  h.advance(500);  // slide-in
  ASSERT_GE(h.findAll<engine::ui::Button>(choosers[0]).size(), 3u);
  harness::expectButtonsReachable(choosers[0]);
}

}  // namespace
}  // namespace lobbytest
