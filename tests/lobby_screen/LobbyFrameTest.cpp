// The lobby frame as drawn, the game icons and buttons, the Tien Len
// chooser, the headline strip, and a wireframe picture of the lobby.
#include <gtest/gtest.h>

#include <fstream>

#include "LobbyFixture.h"
#include "LobbyFrame.h"
#include "PopupSelectGame.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "enter_zone.pb.h"
#include "notification.pb.h"

namespace lobbytest {
namespace {

using Frame = LobbyTest;

// The expected opacity is derived from the icon's tag by way of its zone, and the loop runs over
// gameIcons itself, so an icon added there is covered without a change here.
TEST_F(Frame, IconsFadedUnlessTheirZoneIsEnabled) {
  const struct {
    const char* name;
    std::vector<int> enabled;
  } cases[] = {{"Some", {15, 3, 2}}, {"None", {}}, {"AllButTienLen", {15, 3, 2, 12, 11, 4, 1, 23}}};
  for (const auto& c : cases) {
    Common::getInstance()->setEnableGameIds(c.enabled);
    openLobby();
    for (const auto& icon : lobbyframe::gameIcons()) {
      engine::Node* node = h.find(lobby->getGameList(), icon.tag);
      ASSERT_NE(node, nullptr) << icon.tag;
      const bool on = Common::containInList(c.enabled, Common::zoneIdOfGameTag(icon.tag));
      EXPECT_EQ(node->getOpacity(), on ? 255 : lobbyframe::kDisabledIconOpacity) << c.name << " tag " << icon.tag;
    }
  }
}

// Icon i belongs to column i / 2 and row i % 2: even ones sit at 0.78 of the list height, odd ones
// at 0.305. Icon 5, for instance, is the lower one of column 2.
TEST_F(Frame, IconsFillTwoRowsColumnByColumnInsideTheList) {
  openLobby();
  engine::ui::ScrollView* list = lobby->getGameList();
  ASSERT_NE(list, nullptr);
  const engine::Size size = list->getContentSize();
  // With a height of 0 both row positions would be 0 and the checks below would pass without
  // proving anything.
  ASSERT_GT(size.height, 0);
  EXPECT_FLOAT_EQ(size.width, 0.75f * engine::Director::getInstance()->getVisibleSize().width);
  const auto& icons = lobbyframe::gameIcons();
  std::vector<engine::Vec2> at;
  for (const auto& icon : icons) at.push_back(h.find(list, icon.tag)->getPosition());
  for (std::size_t i = 0; i < at.size(); ++i) {
    const bool top = i % 2 == 0;
    EXPECT_FLOAT_EQ(at[i].y, (top ? 0.78f : 0.305f) * size.height) << i;
    if (i % 2 == 1) {
      EXPECT_FLOAT_EQ(at[i].x, at[i - 1].x) << i;  // same column
    }
    if (i >= 2) {
      EXPECT_GT(at[i].x, at[i - 2].x) << i;  // next column to the right
    }
  }
  // Columns stand one icon width plus one gap apart.
  const float w = lobby->getGameIconSize().width;
  // A fifth of the list width holds one icon with a gap g on either side, but neighbours share a
  // gap, so columns are w + g apart. For a list 960 wide and an icon 150 wide, g is (192 - 150) /
  // 2 = 21 and the step is 171.
  const float g = (size.width / 5 - w) / 2;
  EXPECT_NEAR(at[2].x - at[0].x, w + g, 1e-3);
  EXPECT_NEAR(lobby->getGameIconSize().height, 1.1f * w, 1e-3);
}

// The fourth tag depends on the purchase kinds: 85 if card or SMS is enabled, 84 if neither is.
// The variant decides the second and fifth: 77 and 99 in the lobby, 89 and 82 at login.
TEST_F(Frame, BottomBarTagsByVariantAndTopUpKind) {
  Common* c = Common::getInstance();
  const struct {
    bool card, sms;
    lobbyframe::Variant variant;
    std::array<int, 5> tags;
  } cases[] = {
      {true, false, lobbyframe::Variant::Lobby, {83, 77, 98, 85, 99}},
      {false, true, lobbyframe::Variant::Lobby, {83, 77, 98, 85, 99}},
      {false, false, lobbyframe::Variant::Lobby, {83, 77, 98, 84, 99}},
      {true, true, lobbyframe::Variant::Login, {83, 89, 98, 85, 82}},
      {false, false, lobbyframe::Variant::Login, {83, 89, 98, 84, 82}},
  };
  for (const auto& k : cases) {
    c->setEnablePurchaseCard(k.card);
    c->setEnablePurchaseSms(k.sms);
    EXPECT_EQ(lobbyframe::bottomBarTags(k.variant), k.tags);
  }
  // The same choice is now checked on a real bar, so the settings have to be made before openLobby
  // builds it.
  c->setEnablePurchaseCard(false);
  c->setEnablePurchaseSms(false);
  c->setEnableTopup(false);
  openLobby();
  engine::Node* bar = lobby->getChildByTag(ShowGame::kBottomBarTag);
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->getChildByTag(84), nullptr);
  EXPECT_EQ(bar->getChildByTag(85), nullptr);
  // The shop button is hidden rather than left out, so looking it up by tag still finds a node.
  EXPECT_FALSE(bar->getChildByTag(77)->isVisible());  // shop only with top-up
}

// An enabled icon sends one request for its zone, and a disabled one sends nothing but shows the
// coming-soon text. With a mini game open, even an enabled icon does nothing, and no text appears.
TEST_F(Frame, GameIconTapsSendOrRefuse) {
  openLobby();
  const struct {
    const char* name;
    int tag;
    bool miniGameOpen;
    int zoneSent;  // -1: nothing sent
    bool comingSoon;
  } cases[] = {{"EnabledXocDia", 64, false, 15, false},
               {"EnabledPoker", 63, false, 3, false},
               {"DisabledPhom", 59, false, -1, true},
               {"OverlayOpen", 64, true, -1, false}};
  for (const auto& c : cases) {
    // The cases share one lobby, so what the previous one left must go. The toast of DisabledPhom,
    // for example, would still be showing when OverlayOpen expects none.
    senders.sent.clear();
    lobby->removeChildByTag(BaseScene::kToastTag, true);
    Common* common = Common::getInstance();
    common->clearMiniGame();
    if (c.miniGameOpen) common->openMinigame(19);
    h.tap(h.find(lobby->getGameList(), c.tag));
    const auto sent = senders.all<BINEnterZoneRequest>(1005);
    if (c.zoneSent == -1) {
      EXPECT_TRUE(sent.empty()) << c.name;
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.name;
      EXPECT_EQ(sent[0]->zoneid(), c.zoneSent) << c.name;
    }
    EXPECT_EQ(harness::showsText(lobby, "MSG_COMING"), c.comingSoon) << c.name;
  }
}

TEST_F(Frame, SideButtonsOpenTopUsersQuestsAndTheHistoriesTab) {
  struct Opened {
    std::string title;
    int type = -1;
    int tab = -1;
  };
  std::vector<Opened> opened;
  // Notes the arguments and returns null, so the lobby has to cope with a missing popup, and
  // nothing covers the buttons for the next tap. It refers to the local list opened, which is gone
  // after the test body; TearDown resets the links that still hold it.
  auto factory = [&opened](const std::string& title, int type, int tab) -> UIPopup* {
    opened.push_back({title, type, tab});
    return nullptr;
  };
  ShowGameLinks& links = showGameLinks();
  links.topUserPopup = links.questPopup = links.personalInfoPopup = factory;
  openLobby();
  const struct {
    int tag;
    const char* title;
    int tab;
  } cases[] = {{ShowGame::kTopUserTag, "TABLE_TOP_USER", 0},
               {ShowGame::kQuestTag, "TITLE_POPUP_QUEST_INFO", 0},
               {ShowGame::kHistoriesTag, "PERSONAL_INFORMATION", 1}};
  for (const auto& c : cases) {
    opened.clear();
    engine::Node* button = h.find(lobby, c.tag);
    ASSERT_NE(button, nullptr) << c.title;
    // Above the slot icon and below the top bar, clear of both.
    auto bottomY = [](const engine::Node* n) { return n->convertToWorldSpace(engine::Vec2()).y; };
    // Edges are compared in world coordinates, because positions relative to different parents
    // could not be compared.
    auto topY = [](const engine::Node* n) {
      return n->convertToWorldSpace(engine::Vec2(0, n->getContentSize().height)).y;
    };
    EXPECT_GE(bottomY(button), topY(h.find(ShowGame::kSlotIconTag))) << c.title;
    EXPECT_LE(topY(button), bottomY(lobby->getChildByTag(ShowGame::kTopBarTag))) << c.title;
    h.tap(button);
    ASSERT_EQ(opened.size(), 1u) << c.title;
    EXPECT_EQ(opened[0].title, kit::text(c.title)) << c.title;
    EXPECT_EQ(opened[0].type, POPUP_TYPE_TAB) << c.title;
    EXPECT_EQ(opened[0].tab, c.tab) << c.title;
  }
}

// Unlike the game icons, these two are not held back by an open mini game: the requests for zones
// 18 and 25 go out in the order of the taps.
TEST_F(Frame, WheelAndSlotAskForTheirZonesEvenWithAnOverlayOpen) {
  openLobby();
  Common::getInstance()->openMinigame(19);
  senders.sent.clear();
  engine::Node* bar = lobby->getChildByTag(ShowGame::kBottomBarTag);
  h.tapBegan(bar->getChildByTag(ShowGame::kWheelTag));
  h.touchEnded(h.worldCenter(bar->getChildByTag(ShowGame::kWheelTag)));
  h.tapBegan(h.find(ShowGame::kSlotIconTag));
  h.touchEnded(h.worldCenter(h.find(ShowGame::kSlotIconTag)));
  const auto sent = senders.all<BINEnterZoneRequest>(1005);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]->zoneid(), 18);
  EXPECT_EQ(sent[1]->zoneid(), 25);
}

TEST_F(Frame, TienLenOpensTheChooserWhoseChoicesAskForTheirZones) {
  // The fixture registers no sizes for these two popup pictures; they give the chooser an extent
  // in the test.
  auto& sizes = engine::PictureSizes::getInstance();
  sizes.registerSize("04910a2468a41b03ffbbd060af6c3801/bg_popup_small.txt", engine::Size(700, 420));
  sizes.registerSize("04910a2468a41b03ffbbd060af6c3801/content_popup_small.txt", engine::Size(640, 320));
  // The enabled list does not hold back the chooser or its two choices: both zones are asked for
  // although only 15 is listed.
  Common::getInstance()->setEnableGameIds({15});  // zones 5 and 6 not enabled
  openLobby();
  h.tap(h.find(lobby->getGameList(), ShowGame::kTienLenTag));
  EXPECT_TRUE(senders.all<BINEnterZoneRequest>(1005).empty());
  auto choosers = h.findAll<PopupSelectGame>();
  ASSERT_EQ(choosers.size(), 1u);
  h.advance(500);  // slide-in
  const struct {
    int tag;
    int zone;
  } choices[] = {{PopupSelectGame::kSoloTag, 6}, {PopupSelectGame::kNormalTag, 5}};
  for (const auto& c : choices) {
    senders.sent.clear();
    // The same chooser is tapped for both choices and once more below, so the test relies on it
    // staying open after a choice.
    h.tap(h.find(choosers[0], c.tag));
    const auto sent = senders.all<BINEnterZoneRequest>(1005);
    ASSERT_EQ(sent.size(), 1u) << c.tag;
    EXPECT_EQ(sent[0]->zoneid(), c.zone);
    EXPECT_EQ(Common::getInstance()->getGameTag(), c.tag);
  }
  // An open mini game does block the choices: nothing at all is sent, not just no zone request.
  Common::getInstance()->openMinigame(19);
  senders.sent.clear();
  h.tap(h.find(choosers[0], PopupSelectGame::kNormalTag));
  EXPECT_TRUE(senders.sent.empty());
}

// An empty currency name means that the currency is missing. Without gold the gold box is hidden;
// without cash the top-up button is hidden, even though the fixture enables top-up.
TEST_F(Frame, MoneyTypeHidesTheMissingCurrencysControls) {
  Common* c = Common::getInstance();
  const struct {
    const char* cashName;
    const char* goldName;
    bool goldShown;
    bool topUpShown;
  } cases[] = {{"Zup", "Xu", true, true}, {"Zup", "", false, true}, {"", "Xu", true, false}};
  for (const auto& k : cases) {
    c->setCashMoneyName(k.cashName);
    c->setGoldMoneyName(k.goldName);
    openLobby();
    EXPECT_EQ(h.find(ShowGame::kGoldBoxTag)->isVisible(), k.goldShown) << k.cashName << "/" << k.goldName;
    EXPECT_EQ(h.find(ShowGame::kTopUpTag)->isVisible(), k.topUpShown) << k.cashName << "/" << k.goldName;
  }
}

TEST_F(Frame, HeadlinesLaidOutWithAndWithoutTagsAndScrollLeft) {
  openLobby();
  // Raw pointer on purpose: push takes it over, and the reply may not be touched once the frame
  // has run.
  auto* reply = new BINHeadLineResponse();
  reply->set_responsecode(true);
  const struct {
    const char* tag;
    const char* name;
  } news[] = {{"", "An"}, {"HOT", "Binh"}};
  for (const auto& n : news) {
    BINNews* item = reply->add_headlines();
    item->set_tag(n.tag);
    item->set_displayname(n.name);
    item->set_action("won");
    item->set_subject("100.000");
  }
  push(reply, 2222);
  h.frames(1);
  engine::Node* content = lobby->getTickerContent();
  std::vector<std::string> texts;
  for (engine::Node* child : content->getChildren()) {
    // Children that are not labels are skipped, so only the texts and their order are compared.
    if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
  }
  // A news item gives four labels: tag, name, action and subject. An empty tag keeps its empty
  // label and gets no brackets, so the second item starts at index 4 with "(HOT)".
  const std::vector<std::string> expected = {"", "An", "won", "100.000", "(HOT)", "Binh", "won", "100.000"};
  EXPECT_EQ(texts, expected);
  const float x = content->getPositionX();
  h.advance(1000);
  // The speed is in units per second, so one second moves the strip left by exactly that amount;
  // the tolerance of 1 allows for movement in whole frames.
  EXPECT_NEAR(content->getPositionX(), x - ShowGame::kHeadlineSpeed, 1.0);
}

// The flag picks the label, true for cash and false for gold, and thousands are separated by dots.
TEST_F(Frame, MiniGameBalanceReportsShowOnTheTopBar) {
  openLobby();
  lobby->onEventMoneyMiniGame(true, 1234567);
  lobby->onEventMoneyMiniGame(false, 42);
  EXPECT_EQ(lobby->getCashLabel()->getString(), "1.234.567");
  EXPECT_EQ(lobby->getGoldLabel()->getString(), "42");
}

TEST_F(Frame, WireframeScreenshotOfTheLobby) {
  Common::getInstance()->setNoticeText("Chao mung den voi Velkro");
  openLobby();
  // Gives the lobby time to run before the picture is taken.
  h.advance(1200);
  const std::string path = std::string(LOBBY_SCREENSHOT_DIR) + "/lobby.png";
  ASSERT_TRUE(harness::saveScreenshot(path));
  std::ifstream file(path, std::ios::binary);
  // Zeroed first, so a file that cannot be opened or is too short fails the comparison instead of
  // leaving stray bytes.
  char magic[4] = {};
  file.read(magic, 4);
  // A PNG file starts with one non-letter byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
}  // namespace lobbytest
