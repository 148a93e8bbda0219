/*
 * Fills the table scene registry for zones that have none, with a table that shows players and
 * their balances but plays no game. A registered factory runs createScene, which hands the room's
 * arguments to the table, initialises it and seats the players. From then on each frame's update
 * polls for a money push and writes the new balances onto the avatars made at seating. The say
 * callback travels from the installer into each table and reports seats and balance changes as
 * text lines.
 */
#include "TableStandIn.h"

#include "Common.h"
#include "ReplyPoll.h"
#include "engine/PictureSizes.h"
#include "engine/Scene.h"
#include "update_money.pb.h"

namespace runner {

namespace {
constexpr int kUpdateMoneyType = 1018;
}

// The arguments are set before init() and seatPlayers() run, as seating reads the player list,
// vipRoom and roomIndex. When init() fails the caller still gets the scene, only without a table
// in it.
engine::Scene* TableStandIn::createScene(const TableSceneArgs& args, Say say) {
  engine::Scene* scene = engine::Scene::create();
  auto* table = new TableStandIn();
  table->say_ = std::move(say);
  table->zone_ = Common::getInstance()->getZoneId();
  PlayScene::setRoomIndex(args.roomIndex);
  table->setPlayerList(args.playing);
  table->setWaitingPlayerList(args.waiting);
  table->setCreateRoom(args.createRoom);
  table->setDisplayRoomList(args.displayRoomList);
  table->setPassWordRequired(args.passwordRequired);
  table->setVipRoom(args.vipRoom);
  table->setMinBet(static_cast<int>(args.minBet));
  table->setEnterRoomResponse(args.reply);
  if (!scene || !table->init()) {
    // Not yet autoreleased here, so a plain delete is the right way to drop it.
    delete table;
    return scene;
  }
  table->autorelease();
  table->initMenu();
  table->seatPlayers();
  scene->addChild(table);
  return scene;
}

void TableStandIn::seatPlayers() {
  const std::int64_t me = Common::getInstance()->getUserId();
  // A pass of its own, so that myTableIndex is set before the first seat is worked out, wherever
  // the user stands in the list.
  for (const BINPlayer& p : playerList) {
    if (p.userid() == me) myTableIndex = p.tableindex();
  }
  for (const BINPlayer& p : playerList) {
    const int seat = seatOfTableIndex(p.tableindex());
    // A player without a seat gets no avatar, and so no "seat" line in onEnter either.
    if (seat < 0) continue;
    Avatar* avatar = Avatar::create();
    if (!avatar) continue;
    // Cash tables are the VIP ones.
    const std::int64_t balance = vipRoom ? p.cash() : p.gold();
    avatar->setIsCash(vipRoom);
    avatar->loadAvatar(p.avatarid(), seat, std::to_string(p.userid()), p.displayname(), std::to_string(balance),
                       roomIndex, true);
    avatar->setPosition(getPositionAvatar(seat));
    avatars.push_back(avatar);
    addChild(avatar);
    showBtnInvite(seat, false);
  }
}

void TableStandIn::onEnter() {
  PlayScene::onEnter();
  if (!say_) return;
  say_("table scene " + std::to_string(zone_));
  for (Avatar* a : avatars) {
    say_("seat " + std::to_string(a->getPositionIndex()) + ": " + a->getNameLabel()->getString() + " " +
         a->getMoneyLabel()->getString());
  }
}

void TableStandIn::update(float dt) {
  PlayScene::update(dt);
  moneyResponse();
}

// The table's money pushes: the seats' balances move; the user's own
// balance goes to Common as well.
void TableStandIn::moneyResponse() {
  auto reply = takeReply<BINUpdateMoneyResponse>(kUpdateMoneyType);
  // No push this frame, or one with a false response code, changes nothing.
  if (!reply || !reply->responsecode()) return;
  Common* common = Common::getInstance();
  for (const BINMoneyBox& box : reply->moneyboxes()) {
    // Done before the avatar lookup, so the user's balance reaches Common even when no avatar is
    // found. A box with iscash and 5000 sets cash to 5000 and leaves gold alone.
    if (box.userid() == common->getUserId()) {
      if (box.iscash()) {
        common->setCash(box.currentmoney());
      } else {
        common->setGold(box.currentmoney());
      }
    }
    Avatar* avatar = findAvatarOfPlayer(box.userid());
    if (!avatar) continue;
    avatar->setMoney(box.currentmoney());
    if (say_) say_("money " + avatar->getNameLabel()->getString() + " " + avatar->getMoneyLabel()->getString());
  }
}

void installTableStandIns(const std::vector<int>& zones, TableStandIn::Say say) {
  // Without the resource package every picture is a square placeholder, and
  // a square table puts the seats off the screen; a loaded picture's own
  // size still wins over this one.
  engine::PictureSizes& sizes = engine::PictureSizes::getInstance();
  if (!sizes.isRegistered("table.txt")) sizes.registerSize("table.txt", engine::Size(1000, 460));
  // The Tien Len chooser's two icons side by side, not on top of each other.
  for (const char* icon : {"85c6a3e464c3d8a9603d7e2074eda499/sub_ic_tlmn_normal.txt",
                           "85c6a3e464c3d8a9603d7e2074eda499/sub_ic_tlmn_solo.txt"}) {
    if (!sizes.isRegistered(icon)) sizes.registerSize(icon, engine::Size(80, 80));
  }
  auto& scenes = appRegistry().tableScenes;
  for (int zone : zones) {
    auto found = scenes.find(zone);
    // A zone listed with an empty function counts as having no scene and is filled in.
    if (found != scenes.end() && found->second) continue;
    // The factory keeps its own copy of say, since it runs long after this call has returned.
    scenes[zone] = [say](const TableSceneArgs& args) { return TableStandIn::createScene(args, say); };
  }
}

}  // namespace runner
