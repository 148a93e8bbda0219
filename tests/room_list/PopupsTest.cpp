// The popups of the room list family: table creation, the rule picker, the
// players outside a dice table and the invitation popup.
#include "MButton.h"
#include "NodeChangeRule.h"
#include "PopupCreateRoom.h"
#include "PopupInviteToPlay.h"
#include "PopupViewPlayerOutsite.h"
#include "RoomListFixture.h"
#include "harness/WidgetHarness.h"
#include "create_room.pb.h"
#include "invite_to_play.pb.h"

namespace roomtest {
namespace {

using TouchEventType = engine::ui::Widget::TouchEventType;

TEST_F(RoomListTest, CreateRoomPreselectsTheThirdLevelAndSendsThePickedOne) {
  struct Case {
    int levels;
    int preselected;
  };
  // The popup's own pictures, so that its close button keeps off OK.
  harness::registerPictureSizes({
      {"bg_popup_small.txt", 600, 400},
      {"content_popup_small.txt", 560, 300},
      {"top_popup.txt", 600, 40},
      {"btn_blue.txt", 120, 50},
      {"btn_close.txt", 60, 60},
      {"bgr_xu_deactive.txt", 120, 60},
      {"bgr_xu_active.txt", 120, 60},
      {"ic_mon.txt", 30, 30},
  });
  // The third level is preselected only if there is one: 3 and 5 levels give index 2, while 0 and
  // 2 levels fall back to index 0.
  for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 2}, Case{5, 2}}) {
    SCOPED_TRACE(c.levels);
    std::vector<BINRoomConfig> configs;
    // Group ids count from 10 and minimum bets from 100, so both tell which level was sent: index
    // 1 is group 11 with a minimum bet of 200.
    for (int i = 0; i < c.levels; ++i) configs.push_back(level(10 + i, 100 * (i + 1), 4));
    Common::getInstance()->setCashRoomList(configs);
    ASSERT_TRUE(openRoomList(5));
    senders.sent.clear();
    PopupCreateRoom* popup = PopupCreateRoom::createPopup("t", POPUP_TYPE_SMALL, 0);
    ASSERT_TRUE(popup);
    // Pressing OK may close the popup and free it. The extra reference is given back at the end of
    // the round.
    popup->retain();
    popup->showPopup();
    // Lets the popup finish appearing, so that the taps below meet its buttons in their final
    // places.
    h.advance(400);
    EXPECT_EQ(popup->getSelectedIndex(), c.preselected) << c.levels;
    // One to eight levels fill exactly the list's height.
    EXPECT_FLOAT_EQ(popup->getLevelList()->getInnerContainerSize().height,
                    popup->getLevelList()->getContentSize().height);
    engine::Node* ok = harness::Harness::find(popup, PopupCreateRoom::kOkTag);
    ASSERT_TRUE(ok);
    if (c.levels > 1) {
      // The levels in the list are tagged with their index, so tag 1 is the second one.
      engine::Node* second = harness::Harness::find(popup->getLevelList(), 1);
      EXPECT_TRUE(h.tap(second));
      // Tapping the level that is already picked must keep it picked, not clear the choice.
      EXPECT_TRUE(h.tap(second));
      EXPECT_EQ(popup->getSelectedIndex(), 1);
      EXPECT_EQ(popup->getSelectionMarker()->getPosition().x, second->getPosition().x);
    }
    EXPECT_TRUE(h.tap(ok));
    const auto sent = senders.of<BINCreateRoomRequest>(1007);
    // With no levels to choose from, OK must send nothing. The check is fatal because the lines
    // below read the first request.
    ASSERT_EQ(sent.size(), c.levels ? 1u : 0u);
    if (c.levels) {
      // Follows the taps above: with more than one level the second was tapped over the
      // preselected one.
      const int picked = c.levels > 1 ? 1 : 0;
      EXPECT_EQ(sent[0]->zoneid(), 5);
      EXPECT_EQ(sent[0]->roomgroupid(), 10 + picked);
      EXPECT_EQ(sent[0]->minbet(), 100 * (picked + 1));
      EXPECT_EQ(sent[0]->playersize(), 4);
      EXPECT_TRUE(sent[0]->viproom());
      EXPECT_EQ(sent[0]->password(), "");
      // The name is left out of the request altogether, while the password is present to read as
      // empty text.
      EXPECT_FALSE(sent[0]->has_roomname());
    }
    popup->release();
  }
}

// Records the reports in order as pairs of rule code and new state, so a test can check both how
// many came and what they said.
class Listener : public OnEvenListener<bool> {
 public:
  void onEvent(int code, bool state) override { events.emplace_back(code, state); }
  std::vector<std::pair<int, bool>> events;
};

// Pictures of a real panel: the placeholder default would make the scroll
// view as tall as nothing, hiding the rows.
void registerRulePickerPictures() {
  harness::registerPictureSizes({
      {"bg_popup.txt", 300, 250},
      {"icon_arrow.txt", 30, 20},
      {"btn_clicked.txt", 280, 90},
      {"bg_checkbox.txt", 40, 40},
      {"btn_cyan.txt", 150, 60},
  });
}

TEST_F(RoomListTest, RulePickerTogglesAndReportsEachTap) {
  ASSERT_TRUE(openRoomList(5));
  registerRulePickerPictures();
  Listener l;
  // Codes that differ from the row numbers, so a report carrying the row instead of its code would
  // fail.
  const int codes[] = {7, 9};
  const bool ticked[] = {true, false};
  auto* panel = new NodeChangeRule(&l, {"a", "b"}, {"A", "B"}, codes, ticked, 2);
  // The panel is made with new, so its first reference goes to the autorelease pool. From addChild
  // on, the parent keeps it alive.
  panel->autorelease();
  ASSERT_TRUE(panel->isBuilt());
  // Two rows fill no more than the view.
  EXPECT_FLOAT_EQ(panel->getList()->getInnerContainerSize().height, panel->getList()->getContentSize().height);
  const auto rows = h.findAll<MButton>(panel->getList());
  ASSERT_EQ(rows.size(), 2u);
  struct Tap {
    int row;
    int code;
    bool state;
  };
  // Row 0 starts ticked: false then true; row 1: true.
  const Tap taps[] = {{0, 7, false}, {0, 7, true}, {1, 9, true}};
  list->addChild(panel, 53, 700);
  // The panel is tapped only after appear() and some time to move into place; before that its rows
  // may not be where a touch would land.
  panel->appear();
  h.advance(400);
  // The faded-in panel stands on the screen, not a screen below it.
  const engine::Rect screen(engine::Director::getInstance()->getVisibleOrigin(),
                            engine::Director::getInstance()->getVisibleSize());
  EXPECT_TRUE(screen.containsPoint(harness::Harness::worldCenter(panel->getFrame())));
  // The rows are looked up again now that the panel is on screen, for the taps that follow.
  const auto live = h.findAll<MButton>(panel->getList());
  for (const Tap& t : taps) {
    SCOPED_TRACE(t.row);
    l.events.clear();
    EXPECT_TRUE(h.tap(live[static_cast<std::size_t>(t.row)]));
    // One tap must give exactly one report. The log is emptied before each tap, and a fatal check
    // guards the read of the first entry.
    ASSERT_EQ(l.events.size(), 1u);
    EXPECT_EQ(l.events[0], std::make_pair(t.code, t.state));
  }
  // Tapping rows changes ticks only; the panel stays open until it is touched outside.
  EXPECT_FALSE(panel->isClosed());
  EXPECT_EQ(panel->getParent(), list);
}

TEST_F(RoomListTest, RulePickerClosesOnAnOutsideTouchThatNothingElseGets) {
  ASSERT_TRUE(openRoomList(5));
  Listener l;
  const int codes[] = {1, 2, 3, 4};
  const bool ticked[] = {false, false, false, false};
  auto* panel = new NodeChangeRule(&l, {"a", "b", "c", "d"}, {"A", "B", "C", "D"}, codes, ticked, 4);
  panel->autorelease();
  // Four rows scroll: 4 x frame height / 2.5.
  EXPECT_FLOAT_EQ(panel->getList()->getInnerContainerSize().height, 1.6f * panel->getFrame()->getContentSize().height);
  list->addChild(panel, 53, 700);
  panel->appear();
  h.advance(400);
  // Closing takes the panel off its parent, which may hold the last reference, and the checks
  // below still ask the panel for its state.
  panel->retain();
  // From here on, a quick-play request could only come from the touch below.
  senders.sent.clear();
  // The quick-play button lies outside the panel.
  engine::Node* quick = h.find(SceneTable::kQuickPlayTag);
  ASSERT_TRUE(quick);
  // The touch is accepted, yet the button under it must send nothing: the panel keeps the touch
  // for itself and uses it to close.
  EXPECT_TRUE(h.tapBegan(quick));
  h.touchEnded(harness::Harness::worldCenter(quick));
  EXPECT_EQ(senders.count(1026), 0);
  h.advance(400);
  EXPECT_TRUE(panel->isClosed());
  EXPECT_EQ(panel->getParent(), nullptr);
  // Closing is not an answer, so the listener hears nothing.
  EXPECT_TRUE(l.events.empty());
  panel->release();
}

// A dice table's own player record, as the Xoc Dia tables extend Player.
class DicePlayer : public Player {
 public:
  DicePlayer(std::string name, std::string id, std::int64_t cash, std::int64_t gold, int avatar, int tableIndex)
      : Player(std::move(name), std::move(id), cash, gold, avatar), tableIndex(tableIndex) {}
  // The name has to be spelled as in Player; with override, any other spelling would not compile.
  void setPostion(int p) override { position = p; }
  int getTableIndex() override { return tableIndex; }

 private:
  int position = 0;
  int tableIndex = -1;
};

TEST_F(RoomListTest, PlayersOutsideShowTheTableBasesPlayers) {
  PopupViewPlayerOutsite* popup = PopupViewPlayerOutsite::createPopup("t", POPUP_TYPE_SMALL, 0);
  ASSERT_TRUE(popup);
  popup->retain();
  // The table's own player type is handed over as it is, so the popup must accept a list of a type
  // derived from Player. Cash and gold differ for each player, which lets the text show which of
  // them was used.
  const std::vector<DicePlayer> room = {{"an", "11", 1500, 70, 100005, 2}, {"binh", "12", 2500, 80, 12, -1}};
  // Both kinds of room run on the same popup, so the second pass also shows that a new list
  // replaces the old rows; otherwise four pictures would be found.
  for (bool vip : {true, false}) {
    SCOPED_TRACE(vip ? "cash room" : "gold room");
    popup->setVipRoom(vip);
    popup->setLstUserOutsite(room);
    ASSERT_EQ(popup->getPlayers().size(), 2u);
    std::vector<std::string> pictures;
    harness::Harness::walk(popup->getPlayerGrid(), [&pictures](engine::Node* n) {
      auto* s = dynamic_cast<engine::Sprite*>(n);
      // The slash keeps a picture such as bg_avatar.txt out of the count, since only a file name
      // that starts with "avatar" matches.
      if (s && s->getImageName().find("/avatar") != std::string::npos) pictures.push_back(s->getImageName());
    });
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0].find("/avatar100005.txt"), std::string::npos);
    EXPECT_NE(pictures[1].find("/avatar0.txt"), std::string::npos) << "no real picture id: the first picture";
    EXPECT_TRUE(harness::showsText(popup->getPlayerGrid(), "binh"));
    // Exactly one of the two amounts may show: 2500 in the cash room and 80 in the gold room.
    EXPECT_EQ(harness::showsText(popup->getPlayerGrid(), Common::convertLongToMoneyView(2500)), vip);
    EXPECT_EQ(harness::showsText(popup->getPlayerGrid(), Common::convertLongToMoneyView(80)), !vip);
  }
  popup->release();
}

TEST_F(RoomListTest, PlayersOutsideGridRowsAndHostMark) {
  PopupViewPlayerOutsite* popup = PopupViewPlayerOutsite::createPopup("t", POPUP_TYPE_SMALL, 0);
  ASSERT_TRUE(popup);
  popup->retain();
  // The grid's visible height, used as the unit for the expected content heights.
  const float CH = popup->getPlayerGrid()->getContentSize().height;
  struct Case {
    int players;
    long long host;
    float inner;  // in content heights
    int marks;
  };
  // Five players fit in the view and nine need one and a half views; an empty list still fills
  // one. Host 99 is not among the two players, so nobody is marked.
  const Case cases[] = {{0, 0, 1.f, 0}, {5, 3, 1.f, 1}, {9, 0, 1.5f, 0}, {2, 99, 1.f, 0}};
  for (const Case& c : cases) {
    std::vector<PlayerRecord> players;
    // Ids are the texts "0", "1" and so on, so host 3 is found among five players. In the row with
    // nine, a player with id "0" meets host 0 and must stay unmarked.
    for (int i = 0; i < c.players; ++i) players.emplace_back("p", std::to_string(i), 10, 20, 100000 + i);
    // The host and the kind of room are set before the players, because the grid is checked
    // straight after the list is given.
    popup->setHostId(c.host);
    popup->setVipRoom(true);
    popup->setLstUserOutsite(players);
    EXPECT_FLOAT_EQ(popup->getPlayerGrid()->getInnerContainerSize().height, c.inner * CH) << c.players;
    int marks = 0;
    harness::Harness::walk(popup->getPlayerGrid(), [&marks](engine::Node* n) {
      auto* s = dynamic_cast<engine::Sprite*>(n);
      if (s && s->getImageName() == PopupViewPlayerOutsite::kHostMark) ++marks;
    });
    EXPECT_EQ(marks, c.marks) << c.players;
  }
  // A player whose id text is "0" is no host when there is none.
  popup->setHostId(0);
  popup->setLstUserOutsite(std::vector<PlayerRecord>{PlayerRecord("z", "0", 0, 0, 0)});
  int marks = 0;
  harness::Harness::walk(popup->getPlayerGrid(), [&marks](engine::Node* n) {
    auto* s = dynamic_cast<engine::Sprite*>(n);
    if (s && s->getImageName() == PopupViewPlayerOutsite::kHostMark) ++marks;
  });
  EXPECT_EQ(marks, 0);
  popup->release();
}

// Only the id and the avatar vary between tests; the names and amounts are fillers that no check
// here reads.
BINUserInfo user(std::int64_t id, int avatar) {
  BINUserInfo u;
  u.set_userid(id);
  u.set_username("u");
  u.set_displayname("d");
  u.set_avatarid(avatar);
  u.set_cash(5);
  u.set_gold(6);
  return u;
}

TEST_F(RoomListTest, InvitationSelectionSequences) {
  // This is 34359738369, whose low 32 bits are 1. An id cut to 32 bits anywhere on the way would
  // turn into user 1, who is also in the list.
  const std::int64_t big = (std::int64_t(1) << 35) + 1;
  // Select-all is a real tap on its button, while ticking and unticking call the popup's selection
  // methods directly with an id; the id of a select-all step is not used.
  struct Step {
    enum Kind { SelectAll, Tick, Untick } kind;
    std::int64_t id;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::int64_t> sent;  // empty: nothing sent
  };
  const Case cases[] = {
      {"select all then untick one", {{Step::SelectAll, 0}, {Step::Untick, 2}}, {1, big}},
      {"select all twice", {{Step::SelectAll, 0}, {Step::SelectAll, 0}}, {}},
      {"tick twice", {{Step::Tick, big}, {Step::Untick, big}, {Step::Tick, 1}}, {1}},
      {"nobody", {}, {}},
  };
  // The popup's own pictures, so that its close button keeps off its buttons.
  harness::registerPictureSizes({
      {"bg_popup.txt", 900, 560},
      {"content_popup.txt", 840, 420},
      {"top_popup.txt", 900, 40},
      {"btn_blue.txt", 120, 50},
      {"btn_yellow.txt", 120, 50},
      {"btn_close.txt", 60, 60},
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openRoomList(5));
    senders.sent.clear();
    PopupInviteToPlay* popup = PopupInviteToPlay::createPopup("t", POPUP_TYPE_NORMAL, 0);
    ASSERT_TRUE(popup);
    popup->showPopup();
    h.advance(400);
    // Asks whom to invite into room 4. The same index must come back in the invitation sent at the
    // end.
    popup->getLookupUserToInviteFromServer(4);
    ASSERT_EQ(senders.of<BINLookUpUserToInviteRequest>(1027).size(), 1u);
    EXPECT_EQ(senders.of<BINLookUpUserToInviteRequest>(1027)[0]->maxresult(), 20);
    BINLookUpUserToInviteResponse found;
    found.set_responsecode(true);
    *found.add_suggestusers() = user(1, 0);
    *found.add_suggestusers() = user(2, 0);
    *found.add_suggestusers() = user(big, 0);
    // The three users are queued and the handler is called by hand, so the popup has its
    // candidates before any selecting starts. Selecting all would otherwise have nobody to pick.
    queue(1027, found);
    popup->lookupUserToInviteResponse();
    engine::Node* selectAll = harness::Harness::find(popup, PopupInviteToPlay::kSelectAllTag);
    ASSERT_TRUE(selectAll);
    for (const Step& s : c.steps) {
      if (s.kind == Step::SelectAll) {
        EXPECT_TRUE(h.tap(selectAll));
      }
      if (s.kind == Step::Tick) popup->addItemSelected(s.id);
      if (s.kind == Step::Untick) popup->removeItemSelected(s.id);
    }
    // The invite button may close and free the popup, so it is held until the end of the round.
    popup->retain();
    EXPECT_TRUE(h.tap(harness::Harness::find(popup, PopupInviteToPlay::kInviteTag)));
    const auto invites = senders.of<BINInviteToRoomRequest>(1028);
    // With nobody selected no request goes out at all, not one with an empty list.
    if (c.sent.empty()) {
      EXPECT_TRUE(invites.empty());
    } else {
      ASSERT_EQ(invites.size(), 1u);
      EXPECT_EQ(invites[0]->roomindex(), 4);
      // Compares the order as well as the ids: after selecting all and unticking user 2, the rest
      // must keep the order of the lookup reply.
      EXPECT_EQ(std::vector<std::int64_t>(invites[0]->targetuserids().begin(), invites[0]->targetuserids().end()),
                c.sent);
    }
    popup->release();
  }
}

TEST_F(RoomListTest, InvitationRowTickAndAvatar) {
  struct Case {
    int avatar;
    const char* picture;
  };
  // Ids from 100000 up have a picture of their own: 100000 does and 99999 does not. Anything
  // lower, negative numbers and the smallest int included, shows picture 0.
  for (const Case c : {Case{100005, "avatar100005.txt"}, Case{12, "avatar0.txt"}, Case{99999, "avatar0.txt"},
                       Case{100000, "avatar100000.txt"}, Case{-1, "avatar0.txt"}, Case{INT32_MIN, "avatar0.txt"}}) {
    ItemInviteToPlay* row = ItemInviteToPlay::create(engine::Size(400, 60), user(3, c.avatar), true, false, nullptr);
    ASSERT_TRUE(row);
    const std::string& p = row->getAvatarPicture();
    // Only the end of the path is compared, so the folder the pictures lie in doesn't matter.
    EXPECT_EQ(p.substr(p.size() - std::string(c.picture).size()), c.picture);
    EXPECT_FALSE(row->isTicked());
    // Despite its name this is a toggle: the first call ticks the row and the second unticks it.
    row->setRadioChecked();
    EXPECT_TRUE(row->isTicked());
    row->setRadioChecked();
    EXPECT_FALSE(row->isTicked());
  }
}

// Compares positions in world coordinates, so the two nodes may have different parents, sizes and
// anchor points. The small tolerance absorbs float rounding.
void expectSameCentre(const engine::Node* a, const engine::Node* b) {
  // A fatal check leaves only the function it stands in and needs that function to return void. A
  // picture that was not found thus fails here without a null being read, and the calling test
  // goes on.
  ASSERT_TRUE(a && b);
  const engine::Vec2 ca = harness::Harness::worldCenter(a), cb = harness::Harness::worldCenter(b);
  EXPECT_NEAR(ca.x, cb.x, 0.01f);
  EXPECT_NEAR(ca.y, cb.y, 0.01f);
}

// Gives the first sprite in walking order whose picture name ends with the suffix, or null.
// Callers begin the suffix with a slash so that it has to match a whole file name.
engine::Node* findPicture(engine::Node* root, const std::string& suffix) {
  engine::Node* found = nullptr;
  harness::Harness::walk(root, [&](engine::Node* n) {
    auto* s = dynamic_cast<engine::Sprite*>(n);
    // The length is checked before the subtraction below, which would wrap around for a name
    // shorter than the suffix. The walk is not cut short, so the test on found is what keeps the
    // first match.
    if (!found && s && s->getImageName().size() >= suffix.size() &&
        s->getImageName().compare(s->getImageName().size() - suffix.size(), suffix.size(), suffix) == 0)
      found = n;
  });
  return found;
}

TEST_F(RoomListTest, InvitationRowCentresItsAvatarAndTick) {
  // Pictures of different sizes, so a corner placed at a centre shows.
  harness::registerPictureSizes({
      {"bg_avatar.txt", 100, 100},
      {"avatar100005.txt", 80, 80},
      {"sprite_otrong.txt", 40, 40},
      {"sprite_tich.txt", 30, 24},
  });
  // A tick can be placed in two ways, when the row is built and when it is toggled later, and both
  // must centre it.
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "built ticked" : "ticked by a tap");
    ItemInviteToPlay* row = ItemInviteToPlay::create(engine::Size(400, 60), user(3, 100005), true, ticked, nullptr);
    ASSERT_TRUE(row);
    expectSameCentre(findPicture(row, "/avatar100005.txt"), findPicture(row, "/bg_avatar.txt"));
    engine::Node* box = row->getChildByTag(ItemInviteToPlay::kBoxTag);
    ASSERT_TRUE(box);
    // Only for the row built without a tick; on the other one this call would take the tick away
    // again.
    if (!ticked) row->setRadioChecked();
    expectSameCentre(box->getChildByTag(ItemInviteToPlay::kTickTag), box);
  }
}

TEST_F(RoomListTest, RulePickerCentresItsTicks) {
  ASSERT_TRUE(openRoomList(5));
  registerRulePickerPictures();
  // A size unlike that of the 40 by 40 checkbox, so that a tick placed by its corner would be off
  // centre.
  harness::registerPictureSize("sprite_tich.txt", 30, 24);
  Listener l;
  const int codes[] = {7, 9};
  const bool ticked[] = {true, false};
  auto* panel = new NodeChangeRule(&l, {"a", "b"}, {"A", "B"}, codes, ticked, 2);
  panel->autorelease();
  list->addChild(panel, 53, 700);
  panel->appear();
  h.advance(400);
  const auto rows = h.findAll<MButton>(panel->getList());
  ASSERT_EQ(rows.size(), 2u);
  // Each row has a checkbox picture, so the search starts from the row and not from the panel,
  // which would give the first row's box both times.
  engine::Node* firstBox = findPicture(rows[0], "/bg_checkbox.txt");
  engine::Node* secondBox = findPicture(rows[1], "/bg_checkbox.txt");
  ASSERT_TRUE(firstBox && secondBox);
  // Row 0 got its tick when the panel was built. Row 1 gets its tick only from the tap below, so
  // both ways of placing it are checked.
  expectSameCentre(firstBox->getChildByTag(NodeChangeRule::kTickTag), firstBox);
  EXPECT_TRUE(h.tap(rows[1]));
  expectSameCentre(secondBox->getChildByTag(NodeChangeRule::kTickTag), secondBox);
}

}  // namespace
}  // namespace roomtest
