/*
 * Opens the lobby without a real screen or server and puts the shared state around it at a known
 * start. SetUp hooks in the recording senders, empties the reply queue, registers picture sizes
 * and fills Common. A test then calls openLobby, queues replies with push and lets frames pass on
 * the harness so that they are read; requests made by the lobby are found in senders. TearDown
 * matters because Common, the queue and the picture sizes are singletons that outlive a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "AppRegistry.h"
#include "Common.h"
#include "MiniGameInterfaces.h"
#include "NetworkManager.h"
#include "RequestSenders.h"
#include "ShowGame.h"
#include "engine/Engine.h"
#include "engine/PictureSizes.h"
#include "harness/RecordingSenders.h"
#include "harness/Harness.h"
#include "harness/RecordingOverlay.h"
#include "harness/WidgetHarness.h"

namespace lobbytest {

using harness::RecordingSenders;

// An overlay stand-in: records the replies handed to it.
using StubOverlay = harness::RecordingOverlay;

// Cut to a signed 32-bit int this becomes -1294967295, so a narrowed id no longer matches.
constexpr std::int64_t kUserId = 3000000001LL;  // above 2^31 on purpose

// The lobby running on the virtual clock, its requests recorded, replies
// pushed straight into the reply queue, Common back at known values.
class LobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be in place before the lobby opens, since the jar request goes out within its first
    // frame.
    setLobbySenders(&senders);
    resetShowGameLinks();
    resetAppRegistry();
    // A reply left from an earlier test would otherwise be handed to this test's lobby.
    queue().clear();
    registerPictures();
    Common* c = Common::getInstance();
    c->setUserId(kUserId);
    c->setUserName("player1");
    c->setDisplayName("Player One");
    c->setCash(100);
    c->setGold(200);
    c->setZoneId(-1);
    c->setGameTag(0);
    c->setRequestRoomType(0);
    c->setMiniGameZoneId(-1);
    c->clearMiniGame();
    // Tests of refused taps rely on the gaps in this list, so adding an id here can change their
    // outcome.
    c->setEnableGameIds({15, 3, 2, 12, 11, 1, 17, 18, 19, 25});
    c->setEnableTaixiu(false);
    c->setEnableEvent(false);
    c->setEnablePurchaseCard(true);
    c->setEnablePurchaseSms(false);
    c->setEnablePurchaseCash(true);
    c->setEnableTopup(true);
    c->setAccountVerify(true);
    c->setCashMoneyName("Zup");
    c->setGoldMoneyName("Xu");
    c->setUpdateMessage("");
    c->setHeadLineNotify({});
    c->setServerAppVersion(1);
  }
  void TearDown() override {
    queue().clear();
    // The recorder is a member of this fixture; a pointer to it left behind would dangle once the
    // test object is destroyed.
    setLobbySenders(nullptr);
    resetShowGameLinks();
    resetAppRegistry();
    // Also drops sizes that a single test registered for itself.
    engine::PictureSizes::getInstance().reset();
    Common* c = Common::getInstance();
    c->clearMiniGame();
    c->setMiniGameZoneId(-1);
    c->setZoneId(-1);
    c->setGameTag(0);
    c->setUserId(0);
  }

  static ReplyQueue& queue() { return NetworkManager::getInstance()->listEvent; }

  // Takes ownership of the reply, which must therefore come from new and must not be deleted by
  // the test. The serial grows by one per reply, starting at 1 in each test.
  void push(google::protobuf::Message* reply, int typeId) {
    queue().push(QueuedReply{std::unique_ptr<google::protobuf::Message>(reply), typeId, ++serial});
  }

  // Some plausible picture sizes, so that the layout has extent headless.
  static void registerPictures() {
    harness::registerPictureSizes({
        {"85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt", 1280, 720},
        {"85c6a3e464c3d8a9603d7e2074eda499/bottom_menu.txt", 1280, 96},
        {"85c6a3e464c3d8a9603d7e2074eda499/top_menu.txt", 1280, 92},
        {"85c6a3e464c3d8a9603d7e2074eda499/sg_homthu.txt", 84, 80},
        {"533929e24532729ec403143a6cdd1998/btn_cuahang.txt", 84, 80},
        {"533929e24532729ec403143a6cdd1998/btn_showgame_vongquay.txt", 120, 110},
        {"533929e24532729ec403143a6cdd1998/btn_gift.txt", 84, 80},
        {"533929e24532729ec403143a6cdd1998/btn_thongbao.png", 84, 80},
        {"533929e24532729ec403143a6cdd1998/btn_top_user.txt", 84, 80},
        {"85c6a3e464c3d8a9603d7e2074eda499/showgame_bg_money.txt", 220, 44},
        {"85c6a3e464c3d8a9603d7e2074eda499/icon_nongtrai.txt", 240, 260},
        {"50c999c80dda9d1475c8e52348d86e06/sprite_thongtin_hidden.txt", 860, 40},
        {"50c999c80dda9d1475c8e52348d86e06/sprite_thongtin.txt", 860, 40},
        {"533929e24532729ec403143a6cdd1998/btn_back_tlmn.txt", 60, 60},
        {"bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/under_avatar.txt", 80, 80},
        {"533929e24532729ec403143a6cdd1998/btn_event.txt", 64, 64},
        {"533929e24532729ec403143a6cdd1998/btn_dolar.txt", 64, 64},
        {"533929e24532729ec403143a6cdd1998/btn_fanpage.txt", 64, 64},
        {"533929e24532729ec403143a6cdd1998/btn_caidat.txt", 64, 64},
        {"bb67766e4be5b9df88cdb2b5ada2b0b4/bg_songuoixem.txt", 28, 28},
        {"bb67766e4be5b9df88cdb2b5ada2b0b4/ic_napxu.txt", 40, 40},
        {"50c999c80dda9d1475c8e52348d86e06/ic_mon.txt", 40, 40},
        {"85c6a3e464c3d8a9603d7e2074eda499/sub_ic_tlmn_normal.txt", 200, 200},
        {"85c6a3e464c3d8a9603d7e2074eda499/sub_ic_tlmn_solo.txt", 200, 200},
    });
    auto& sizes = engine::PictureSizes::getInstance();
    // The last avatar id is included.
    for (int id = Common::kFirstAvatarId; id <= Common::kLastAvatarId; ++id) {
      sizes.registerSize("bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/avatar" +
                             std::to_string(id) + ".txt",
                         engine::Size(80, 80));
    }
  }

  // Can be called repeatedly in one test, for example after changing Common. Each call runs a new
  // scene and updates lobby, so nodes fetched before it have to be looked up again. The result is
  // null if the running layer is not a ShowGame.
  ShowGame* openLobby(const std::string& message = "", bool afterLogin = false) {
    h.run(ShowGame::createScene(message, afterLogin));
    lobby = dynamic_cast<ShowGame*>(h.mainLayer());
    return lobby;
  }

  // An overlay stand-in on the lobby under the zone's tag.
  StubOverlay* addOverlay(int zone) {
    // Needs openLobby first, as lobby is null until then. The lobby's children own the overlay, so
    // the returned pointer is for looking only.
    StubOverlay* overlay = StubOverlay::create();
    lobby->addChild(overlay, BaseScene::kMiniGameZOrder, miniGameOverlayTag(zone));
    return overlay;
  }

  // Gives an empty string when no layer is running, so a comparison fails instead of crashing.
  std::string runningKind() const {
    engine::Node* layer = h.mainLayer();
    return layer ? layer->kind() : std::string();
  }

  // Members are destroyed in reverse order, so the harness outlives senders; this is why TearDown
  // unhooks the recorder beforehand.
  harness::Harness h;
  RecordingSenders senders;
  ShowGame* lobby = nullptr;
  std::uint64_t serial = 0;
};

}  // namespace lobbytest
