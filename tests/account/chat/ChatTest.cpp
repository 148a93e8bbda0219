/*
 * Tests the chat at a table, in the Tai Xiu panel and in the zone panel, from what is drawn to
 * what is sent. Some tests build a popup straight from a list of lines and measure its rows;
 * others run a scene, tap or type as a person would, and then read the recorded requests or queue
 * server replies. Type number 1215 marks a chat line in both directions and 1255 the history. The
 * small helpers find rows, labels and pictures by structure, so they depend on how a row is put
 * together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "MLabel.h"
#include "harness/SceneFixture.h"
#include "chat/ChatRows.h"
#include "chat/MiniChat.h"
#include "chat/PopupChat.h"
#include "chat/PopupChatZone.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "harness/WidgetHarness.h"
#include "instant_message.pb.h"

namespace accounttest {
namespace {

// Tests pass 42 as another player's id and `me` as the user's own; the two are named and coloured
// differently.
ItemChat line(std::int64_t sender, const std::string& name, const std::string& text, int emoticon = 0,
              const std::string& colour = "") {
  ItemChat item;
  item.setSenderUserId(sender);
  item.setSenderUserName(name);
  item.setMessageChat(text);
  item.setEmoticonId(emoticon);
  item.setColorCode(colour);
  return item;
}

std::vector<ItemChat> lines(int count, int first = 1) {
  std::vector<ItemChat> out;
  for (int i = first; i < first + count; ++i) out.push_back(line(42, "lan", "line " + std::to_string(i)));
  return out;
}

std::string emoticonPath(int n) {
  char path[128];
  // Two digits with a leading zero: picture 7 is "07.txt", picture 16 is "16.txt".
  std::snprintf(path, sizeof path, "9aeed3fec956683e45cc7dbe93b18662/a9f9d8e350078ddabbc6420dc08b5d57/%02d.txt", n);
  return path;
}

// Returns a copy of the child list. Rows added or dropped later do not show in it, so tests call
// this again after each change.
std::vector<engine::Node*> rowsOf(engine::ui::ScrollView* view) { return view->getInnerContainer()->getChildren(); }

// The labels of a row, the name first (the top one).
std::vector<engine::Label*> labelsOf(engine::Node* row) {
  std::vector<engine::Label*> out;
  for (engine::Node* n : row->getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l);
  }
  // The name has the highest z order, so it lands at index 0 and the body text follows. Labels of
  // equal z order come in no fixed order; a test that needs reading order sorts again by height.
  std::sort(out.begin(), out.end(), [](engine::Label* a, engine::Label* b) { return a->getLocalZOrder() > b->getLocalZOrder(); });
  return out;
}

// Takes the first child that is not a label and has a picture description. An empty string means
// the row shows no picture.
std::string pictureOf(engine::Node* row) {
  for (engine::Node* n : row->getChildren()) {
    if (dynamic_cast<engine::Label*>(n) == nullptr && !n->describeImage().empty()) return n->describeImage();
  }
  return std::string();
}

class ChatTest : public AccountTest {
 protected:
  // The table's chat button, as a person taps it.
  PopupChat* openChat() {
    // Keeps a table the test has already opened, along with the lines it has received.
    if (!table) openTable();
    h.tap(table->getChildByTag(PlayScene::kChatTag));
    h.advance(400);
    return dynamic_cast<PopupChat*>(table->getChildByTag(PlayScene::kChatPopupTag));
  }
  // The edit box carries the same tag in the table popup, the Tai Xiu panel and the zone panel, so
  // one lookup serves all three.
  engine::ui::EditBox* box(engine::Node* root) { return dynamic_cast<engine::ui::EditBox*>(h.find(root, 186)); }
  const BINInstantMessageRequest& lastChat() { return senders.last<BINInstantMessageRequest>(); }

  // Queues a line from another player. Zone 5 and room 7 match what SetUp and openTable set, so
  // the line is addressed to the open table.
  void tableChat(const std::string& text, int emoticon = 0) {
    auto* r = new BINInstantMessageResponse();
    r->set_responsecode(true);
    r->set_zoneid(5);
    r->set_scope(2);
    r->set_roomindex(7);
    r->set_senderuserid(42);
    r->set_senderusername("lan");
    r->set_instantmessage(text);
    r->set_textemoticonid(emoticon);
    reply(r, 1215);
  }
};

// Each part of the code is cut to a byte, so 300 becomes 300 - 256 = 44, and a part that is no
// number counts as 0. Fewer than three parts give the default colour, a fourth part is ignored,
// and the user's own lines keep their own colour whatever the code says.
TEST_F(ChatTest, NameColourByColourCode) {
  struct Case {
    std::int64_t sender;
    const char* code;
    engine::Color3B colour;
  } cases[] = {
      {42, "300,20,5", engine::Color3B(44, 20, 5)}, {42, "x,1,2", engine::Color3B(0, 1, 2)},
      {42, "1,2", chat::kOtherColor},               {42, "", chat::kOtherColor},
      {42, "9,8,7,6", engine::Color3B(9, 8, 7)},    {me, "10,20,30", chat::kOwnColor},
  };
  for (const Case& c : cases) {
    harness::Held<PopupChat> popup(PopupChat::createPopup(2, {line(c.sender, "lan", "hi", 0, c.code)}));
    engine::Node* row = rowsOf(popup->getHistoryView()).at(0);
    engine::Label* name = labelsOf(row).at(0);
    EXPECT_EQ(name->getColor(), c.colour) << c.code;
    EXPECT_EQ(name->getString(), std::string(c.sender == me ? "Tôi" : "lan") + ": ") << c.code;
  }
}

// Ids wrap in steps of sixteen: 17 - 16 = 1, 32 - 16 = 16, -1 + 16 = 15. Both popups must agree on
// the picture.
TEST_F(ChatTest, EmoticonIdsMapIntoTheSixteenPictures) {
  const std::pair<int, int> cases[] = {{1, 1}, {16, 16}, {17, 1}, {32, 16}, {-1, 15}};
  for (auto [id, picture] : cases) {
    harness::Held<PopupChat> popup(PopupChat::createPopup(2, {line(42, "lan", "", id)}));
    harness::Held<MiniChat> mini(MiniChat::createPopup(2, {line(42, "lan", "", id)}));
    EXPECT_EQ(pictureOf(rowsOf(popup->getHistoryView()).at(0)), emoticonPath(picture)) << id;
    EXPECT_EQ(pictureOf(rowsOf(mini->getHistoryView()).at(0)), emoticonPath(picture)) << id;
  }
}

TEST_F(ChatTest, TextStartsAfterTheNameAndWrapsUnderIt) {
  // The text is laid out from the name's measured edge, never by a run of
  // spaces (spaces are narrower on screen than the name they stand for).
  struct Case {
    const char* name;
    std::string text;
    bool wraps;
  } cases[] = {
      {"short line", "Tài lên", false},
      {"words that wrap under the name", "một hai ba bốn năm sáu bảy tám chín mười mười một mười hai", true},
      {"one word longer than the room", std::string(60, 'a'), true},
  };
  for (const Case& c : cases) {
    harness::Held<PopupChat> popup(PopupChat::createPopup(2, {line(42, "Nguyễn Văn Lan", c.text)}));
    harness::Held<MiniChat> mini(MiniChat::createPopup(2, {line(42, "Nguyễn Văn Lan", c.text)}));
    for (engine::ui::ScrollView* view : {popup->getHistoryView(), mini->getHistoryView()}) {
      engine::Node* row = rowsOf(view).at(0);
      auto labels = labelsOf(row);
      ASSERT_GE(labels.size(), 2u) << c.name;
      engine::Label* name = labels[0];
      // The name is cut after nine characters: six of "Nguyễn", the space, "V" and "ă". Counting
      // bytes instead would split the accented letters, which take more than one byte each.
      EXPECT_EQ(name->getString(), "Nguyễn Vă...: ") << "cut between characters";
      std::string shown;
      for (std::size_t i = 1; i < labels.size(); ++i) {
        engine::Label* body = labels[i];
        if (body->getString().empty()) continue;
        EXPECT_EQ(body->getString().find_first_not_of(' '), 0u) << c.name << ": no run of spaces";
        // The name's position is taken as its top left corner, so its height is subtracted to get
        // the bottom edge. The body's box is worked out from its real anchor, which may differ
        // between labels.
        const engine::Rect nameBox(name->getPosition().x, name->getPosition().y - name->getContentSize().height,
                                   name->getContentSize().width, name->getContentSize().height);
        const engine::Vec2 a = body->getAnchorPoint();
        const engine::Rect bodyBox(body->getPosition().x - a.x * body->getContentSize().width,
                                   body->getPosition().y - a.y * body->getContentSize().height,
                                   body->getContentSize().width, body->getContentSize().height);
        // A negative overlap is a gap between the boxes. Text covers the name only when both axes
        // overlap, and half a unit is allowed for rounding.
        const float overlapX = std::min(nameBox.getMaxX(), bodyBox.getMaxX()) - std::max(nameBox.getMinX(), bodyBox.getMinX());
        const float overlapY = std::min(nameBox.getMaxY(), bodyBox.getMaxY()) - std::max(nameBox.getMinY(), bodyBox.getMinY());
        EXPECT_FALSE(overlapX > 0.5f && overlapY > 0.5f) << c.name << ": text over the name";
        EXPECT_LE(bodyBox.getMaxX(), row->getContentSize().width + 0.5f) << c.name;
      }
      // The head line first, then what wraps under the name.
      std::vector<engine::Label*> bodies(labels.begin() + 1, labels.end());
      // The y axis points up, so the larger y is the higher label and comes first, which gives the
      // order a person reads in.
      std::sort(bodies.begin(), bodies.end(),
                [](engine::Label* x, engine::Label* y) { return x->getPositionY() > y->getPositionY(); });
      for (engine::Label* body : bodies) {
        if (body->getString().empty()) continue;
        // The space at the break between two labels is not drawn, so it is put back here. The word
        // of sixty letters matches only if it stays within one label, since a split would add a
        // space.
        if (!shown.empty()) shown += ' ';
        shown += body->getString();
      }
      EXPECT_EQ(shown, c.text) << c.name;
      int lines = 0;
      // Adds up the drawn lines over all body labels, as one label can wrap by itself. An empty
      // label counts as no line.
      for (engine::Label* body : bodies) lines += body->getString().empty() ? 0 : body->getStringNumLines();
      EXPECT_EQ(lines > 1, c.wraps) << c.name;
      const engine::Size area = view->getContentSize();
      // The row leaves a margin of a twentieth of the area's height on both sides, together a
      // tenth.
      EXPECT_FLOAT_EQ(row->getContentSize().width, area.width - area.height / 10);
    }
  }
}

TEST_F(ChatTest, TwentyRowsAtMostRenumberedFromTheOldest) {
  harness::Held<PopupChat> popup(PopupChat::createPopup(2, lines(20)));
  engine::ui::ScrollView* view = popup->getHistoryView();
  const float before = popup->getSummedHeight();
  // Measured before the next line is added, because that addition drops this row.
  const float oldest = rowsOf(view).front()->getContentSize().height;
  popup->showHistoryChat(line(42, "lan", "a longer twenty-first line that wraps onto a second row of the history"), 20);
  auto rows = rowsOf(view);
  ASSERT_EQ(rows.size(), 20u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->getTag(), static_cast<int>(i) + 1);
  EXPECT_EQ(labelsOf(rows.front()).at(1)->getString().substr(labelsOf(rows.front()).at(1)->getString().find('l')),
            "line 2");
  // The sum loses the dropped row's height and gains the new row's. A sum that only grew would
  // place later rows wrongly.
  EXPECT_FLOAT_EQ(popup->getSummedHeight(), before - oldest + rows.back()->getContentSize().height);
  // A history longer than twenty shows its last twenty.
  harness::Held<MiniChat> mini(MiniChat::createPopup(2, lines(25)));
  rows = rowsOf(mini->getHistoryView());
  ASSERT_EQ(rows.size(), 20u);
  // Of 25 lines the last 20 stay, so the first one kept is number 25 - 20 + 1 = 6.
  EXPECT_NE(labelsOf(rows.front()).at(1)->getString().find("line 6"), std::string::npos);
  EXPECT_EQ(rows.back()->getTag(), 20);
}

TEST_F(ChatTest, RowsFillFromTheTopThenScrollToTheNewest) {
  harness::Held<PopupChat> popup(PopupChat::create());
  engine::ui::ScrollView* view = popup->getHistoryView();
  const float H = view->getContentSize().height;
  const float W = view->getContentSize().width;
  // The gap kept around the rows, used below both as their left edge and as the space between
  // them.
  const float m = H / 20;
  int n = 0;
  // Adds one row at a time until the sum passes the area's height. Until then each new row must
  // sit directly at the running sum, measured down from the top.
  while (true) {
    ++n;
    popup->showHistoryChat(line(42, "lan", "line " + std::to_string(n)), n);
    if (popup->getSummedHeight() > H) break;
    engine::Node* last = rowsOf(view).back();
    EXPECT_FLOAT_EQ(last->getPositionX(), m);
    EXPECT_FLOAT_EQ(last->getPositionY(), H - popup->getSummedHeight());
  }
  // Past the area: the container grows and the view follows the newest row.
  EXPECT_FLOAT_EQ(view->getInnerContainerSize().width, W);
  EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, m + popup->getSummedHeight());
  // At y = 0 the container's bottom edge meets the view's, and the newest row lies at the bottom.
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.f);
  // Walks down from the container's top, taking one gap and one row height at each step, which
  // must land on each row's own position.
  float top = m + popup->getSummedHeight();
  for (engine::Node* r : rowsOf(view)) {
    top -= m + r->getContentSize().height;
    EXPECT_FLOAT_EQ(r->getPositionY(), top);
  }
  // Read back to the top: a new row far below keeps the reader where he is.
  for (int i = 0; i < 6; ++i) popup->showHistoryChat(line(42, "lan", "more"), ++n);
  view->jumpToTop();
  // Negative while the container's bottom hangs below the view. The check that follows makes sure
  // there is something to scroll.
  const float reading = view->getInnerContainerPosition().y;
  ASSERT_LT(reading, 0.f);
  popup->showHistoryChat(line(42, "lan", "one more"), ++n);
  const float newRow = rowsOf(view).back()->getContentSize().height;
  ASSERT_GT(popup->getSummedHeight() - H, newRow);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, std::min(0.f, reading + newRow));
}

TEST_F(ChatTest, TypedLineGoesToTheTableAndClosesThePopup) {
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  // Opening the popup sends one history request, so later checks count type 1215 alone instead of
  // everything recorded.
  EXPECT_EQ(senders.types(), (std::vector<int>{1255})) << "the history is asked for once";
  EXPECT_NE(h.find(popup, PopupChat::kEmoticonPanelTag), nullptr) << "opens on the emoticons";
  // Closing the keyboard on an empty box sends nothing.
  box(popup)->typeText("", true);
  h.advance(300);
  EXPECT_EQ(senders.count(1215), 0);
  // The popup also stays open, as only a line that was sent closes it here.
  EXPECT_EQ(table->getChildByTag(PlayScene::kChatPopupTag), popup);
  box(popup)->typeText("xin chào", true);
  ASSERT_EQ(senders.count(1215), 1);
  EXPECT_EQ(lastChat().scope(), 2);
  EXPECT_EQ(lastChat().zoneid(), 5);
  EXPECT_EQ(lastChat().textemoticonid(), 0);
  EXPECT_EQ(lastChat().instantmessage(), "xin chào");
  // Checks that the field is absent, not merely blank: the line goes to the table and names no
  // single receiver.
  EXPECT_FALSE(lastChat().has_receiverusername());
  h.advance(400);
  EXPECT_EQ(table->getChildByTag(PlayScene::kChatPopupTag), nullptr);
}

TEST_F(ChatTest, TypedTextKeepsAHundredCharacters) {
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  std::string typed;
  for (int i = 0; i < 120; ++i) typed += "ă";
  // The 120 letters make 240 bytes. A limit of a hundred counted in bytes would keep only 50 of
  // them.
  box(popup)->typeText(typed, true);
  ASSERT_EQ(senders.count(1215), 1);
  EXPECT_EQ(lastChat().instantmessage().size(), 200u) << "100 two-byte characters";
}

TEST_F(ChatTest, EmoticonAndPhrasePicks) {
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  engine::Node* emoticons = h.find(popup, PopupChat::kEmoticonPanelTag);
  ASSERT_NE(emoticons, nullptr);
  harness::expectButtonsReachable(popup);
  h.tap(h.find(emoticons, 5));
  ASSERT_EQ(senders.count(1215), 1);
  EXPECT_EQ(lastChat().textemoticonid(), 5);
  EXPECT_EQ(lastChat().instantmessage(), "");
  // The text is blank but still set, so an emoticon message carries the field explicitly.
  EXPECT_TRUE(lastChat().has_instantmessage());
  h.advance(400);
  EXPECT_EQ(table->getChildByTag(PlayScene::kChatPopupTag), nullptr);

  // The pick closed the first popup, so a new one is opened and the old pointers are not used
  // again.
  popup = openChat();
  ASSERT_NE(popup, nullptr);
  h.tap(h.find(popup, PopupChat::kPhraseTabTag));
  // The two panels exclude each other: opening the phrases takes the emoticons away.
  EXPECT_EQ(h.find(popup, PopupChat::kEmoticonPanelTag), nullptr);
  engine::Node* phrases = h.find(popup, PopupChat::kPhrasePanelTag);
  ASSERT_NE(phrases, nullptr);
  EXPECT_EQ(h.find(popup, PopupChat::kPhraseTabTag)->describeImage(), chat::popupPicture("popup_chat_active.txt"));
  h.tap(h.find(phrases, 3));
  // The recorder still holds the emoticon sent before, hence two. The phrase travels as ordinary
  // text with emoticon id 0.
  ASSERT_EQ(senders.count(1215), 2);
  EXPECT_EQ(lastChat().textemoticonid(), 0);
  EXPECT_EQ(lastChat().instantmessage(), "Chào cả nhà");
}

TEST_F(ChatTest, TappingTheOpenTabClosesItsPanel) {
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  // The tab node itself stays through both taps and only swaps its picture, so this pointer can be
  // used all along.
  engine::Node* tab = h.find(popup, PopupChat::kEmoticonTabTag);
  EXPECT_EQ(tab->describeImage(), chat::popupPicture("popup_smile_active.txt"));
  h.tap(tab);
  EXPECT_EQ(h.find(popup, PopupChat::kEmoticonPanelTag), nullptr);
  EXPECT_EQ(h.find(popup, PopupChat::kPhrasePanelTag), nullptr);
  EXPECT_EQ(tab->describeImage(), chat::popupPicture("popup_smile_deactive.txt"));
  h.tap(tab);
  EXPECT_NE(h.find(popup, PopupChat::kEmoticonPanelTag), nullptr);
  // A touch outside the frame closes the popup without sending.
  h.tapAt(engine::Vec2(1200, 400));
  h.advance(400);
  EXPECT_EQ(table->getChildByTag(PlayScene::kChatPopupTag), nullptr);
  EXPECT_EQ(senders.count(1215), 0);
}

// Shown on the screen: the node and every node above it are visible.
bool onScreen(const engine::Node* n) {
  for (; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

// The history's lines a person sees: none while a panel lies over them.
bool historyShown(PopupChat* popup, const std::string& text) {
  bool shown = false;
  for (engine::Node* row : rowsOf(popup->getHistoryView())) {
    // Looks for the text within a single label. A text that wraps over two labels would not be
    // found, so the tests use short lines.
    for (engine::Label* l : labelsOf(row)) shown = shown || (onScreen(l) && l->getString().find(text) != std::string::npos);
  }
  return shown;
}

TEST_F(ChatTest, AnOpenPanelHidesTheHistoryUnderIt) {
  openTable();
  // Arrives before the popup exists, so the popup gets it from the table's own list. The second
  // line below arrives with the popup open and takes the other path.
  tableChat("Chào bạn");
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(h.find(popup, PopupChat::kEmoticonPanelTag), nullptr);
  EXPECT_FALSE(historyShown(popup, "Chào bạn")) << "under the emoticons";
  tableChat("còn đây");
  EXPECT_FALSE(historyShown(popup, "còn đây")) << "a line that comes while the panel is open";
  h.tap(h.find(popup, PopupChat::kPhraseTabTag));
  ASSERT_NE(h.find(popup, PopupChat::kPhrasePanelTag), nullptr);
  EXPECT_FALSE(historyShown(popup, "Chào bạn")) << "under the phrases";
  // A second tap on the same tab closes the phrases without opening the emoticons, which leaves no
  // panel over the history.
  h.tap(h.find(popup, PopupChat::kPhraseTabTag));
  ASSERT_EQ(h.find(popup, PopupChat::kPhrasePanelTag), nullptr);
  EXPECT_TRUE(historyShown(popup, "Chào bạn")) << "back once no panel is open";
  EXPECT_TRUE(historyShown(popup, "còn đây"));
  h.tap(h.find(popup, PopupChat::kEmoticonTabTag));
  EXPECT_FALSE(historyShown(popup, "Chào bạn"));
  h.tap(h.find(popup, PopupChat::kEmoticonTabTag));
  EXPECT_TRUE(historyShown(popup, "Chào bạn"));
}

TEST_F(ChatTest, TheTableHandsItsLinesToTheOpenPopup) {
  openTable();
  tableChat("before");
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(rowsOf(popup->getHistoryView()).size(), 1u) << "a copy of the table's lines";
  tableChat("", 7);
  auto rows = rowsOf(popup->getHistoryView());
  ASSERT_EQ(rows.size(), 2u);
  // Rows are tagged from 1, so the line added to the one already there becomes number 2.
  EXPECT_EQ(rows.back()->getTag(), 2);
  EXPECT_EQ(pictureOf(rows.back()), emoticonPath(7));
  auto* history = new BINInstantMessageHistoryResponse();
  history->set_responsecode(true);
  history->set_zoneid(5);
  history->set_scope(2);
  // Deliberately more than the limit of twenty: with the two lines already there, an unlimited
  // list would hold 27. Both the popup and the table have to stop at 20.
  for (int i = 0; i < 25; ++i) {
    BINInstantMessage* m = history->add_instantmessages();
    m->set_senderuserid(me);
    m->set_instantmessage("old " + std::to_string(i));
  }
  reply(history, 1255);
  EXPECT_EQ(rowsOf(popup->getHistoryView()).size(), 20u);
  EXPECT_EQ(table->getChatHistory().size(), 20u);
}

TEST_F(ChatTest, WireframeOfTheChatPopupAtATable) {
  openTable();
  tableChat("Chào cả nhà, ván này ai thắng?");
  tableChat("", 3);
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  // Number 3 follows the two lines taken over from the table.
  popup->showHistoryChat(line(me, "me", "Mình đây"), 3);
  const std::string dir = CHAT_SCREENSHOT_DIR;
  // Comes before the first save, so that the target folder exists on a fresh build tree.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness::saveScreenshot(dir + "/chat_emoticons.png"));
  // The popup opens on the emoticons; tapping their tab closes them, so the second picture shows
  // the bare history.
  h.tap(h.find(popup, PopupChat::kEmoticonTabTag));
  ASSERT_TRUE(harness::saveScreenshot(dir + "/chat_popup.png"));
  h.tap(h.find(popup, PopupChat::kPhraseTabTag));
  ASSERT_TRUE(harness::saveScreenshot(dir + "/chat_phrases.png"));
}

// Emoticon n sits in column (n - 1) / 4 from the right, row (n - 1) % 4 from
// the top; the table popup spreads its rows by 1.1, the Tai Xiu panel not.
TEST_F(ChatTest, EmoticonGridFillsColumnsRightToLeftEachFromTheTop) {
  // The centre is (200, 150) and a button measures 100. Emoticon 5 is in column 1, row 0, so half
  // a step right and one and a half up: x = 200 + 0.5 * 95 = 247.5 and, with a spread of 1.1, y =
  // 150 + 1.5 * 110 = 315.
  const engine::Size panel(400, 300);
  const float b = 100;
  const struct {
    int id;
    float column, row;  // steps from the centre: column to the left, row down
  } cells[] = {{1, -1.5f, -1.5f}, {4, -1.5f, 1.5f}, {5, -0.5f, -1.5f}, {16, 1.5f, 1.5f}};
  for (float spread : {1.1f, 1.f}) {
    engine::Node* parent = engine::Node::create();
    chat::addEmoticonGrid(parent, panel, spread, [](engine::Ref*, engine::ui::Widget::TouchEventType, int) {});
    // One child for each emoticon and nothing else, so the tags 1 to 16 can be looked up directly.
    EXPECT_EQ(parent->getChildrenCount(), 16u);
    for (const auto& c : cells) {
      engine::Node* button = parent->getChildByTag(c.id);
      ASSERT_NE(button, nullptr) << c.id;
      EXPECT_FLOAT_EQ(button->getPositionX(), 200 - c.column * b * 0.95f) << c.id;
      EXPECT_FLOAT_EQ(button->getPositionY(), 150 - c.row * b * spread) << c.id << " spread " << spread;
      EXPECT_FLOAT_EQ(button->getContentSize().width, b);
    }
  }
}

TEST_F(ChatTest, TheTableSpreadsItsEmoticonRowsAndTheTaiXiuPanelDoesNot) {
  PopupChat* popup = openChat();
  ASSERT_NE(popup, nullptr);
  engine::Node* grid = h.find(popup, PopupChat::kEmoticonPanelTag);
  ASSERT_NE(grid, nullptr);
  engine::Node* first = h.find(grid, 1);
  engine::Node* second = h.find(grid, 2);
  ASSERT_TRUE(first && second);
  // Emoticons 1 and 2 are neighbours in the same column, so their distance is one row step,
  // measured in button heights.
  EXPECT_NEAR(first->getPositionY() - second->getPositionY(), 1.1f * first->getContentSize().height, 1e-3);
  MiniChat* mini = MiniChat::createPopup(2, {});
  ASSERT_NE(mini, nullptr);
  first = h.find(mini->getSmilePanel(), 1);
  second = h.find(mini->getSmilePanel(), 2);
  ASSERT_TRUE(first && second);
  EXPECT_NEAR(first->getPositionY() - second->getPositionY(), first->getContentSize().height, 1e-3);
}

// --- the Tai Xiu panel ---

class MiniChatTest : public ChatTest {
 protected:
  MiniChat* openPanel() {
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    scene->addChild(layer, 0, 2000);
    h.run(scene);
    // Goes through the installed hook instead of creating the panel directly, so the wiring is
    // tested too.
    ChatPanel* panel = chatPanelHooks().miniChat(2, lines(3));
    if (!panel) return nullptr;
    // The tag 345 lets a test ask later whether the panel is still in the scene.
    layer->addChild(panel->chatNode(), 0, 345);
    panel->setPosition(engine::Vec2(400, 100));
    panel->appear();
    h.frames(1);
    return dynamic_cast<MiniChat*>(panel);
  }
};

TEST_F(MiniChatTest, TypedLineKeepsThePanelOpen) {
  MiniChat* panel = openPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(rowsOf(panel->getHistoryView()).size(), 3u);
  EXPECT_FLOAT_EQ(panel->getWidth(), 300.f);
  harness::expectButtonsReachable(panel);
  // Sets a zone other than the expected one, so that 17 in the request cannot have come from the
  // user's current zone.
  Common::getInstance()->setZoneId(5);
  box(panel)->typeText("tài nhé", true);
  ASSERT_EQ(senders.count(1215), 1);
  EXPECT_EQ(lastChat().zoneid(), 17) << "always the Tai Xiu zone";
  EXPECT_EQ(lastChat().scope(), 2);
  EXPECT_EQ(lastChat().instantmessage(), "tài nhé");
  // The panel stays open after sending, so its box has to be emptied for the next line.
  EXPECT_EQ(box(panel)->getText(), "");
  h.advance(500);
  EXPECT_EQ(h.find(345), panel);
}

TEST_F(MiniChatTest, EmoticonGridHidesAfterAPick) {
  MiniChat* panel = openPanel();
  ASSERT_NE(panel, nullptr);
  // The grid exists from the start and is only hidden, so visibility is checked here, not
  // presence.
  EXPECT_FALSE(harness::Harness::visibleInTree(panel->getSmilePanel()));
  h.tap(h.find(panel, MiniChat::kSmileTag));
  EXPECT_TRUE(panel->isSmileShown());
  EXPECT_TRUE(harness::Harness::visibleInTree(panel->getSmilePanel()));
  h.tap(h.find(panel->getSmilePanel(), 12));
  ASSERT_EQ(senders.count(1215), 1);
  EXPECT_EQ(lastChat().textemoticonid(), 12);
  EXPECT_EQ(lastChat().zoneid(), 17);
  EXPECT_FALSE(panel->isSmileShown());
  EXPECT_FALSE(harness::Harness::visibleInTree(panel->getSmilePanel()));
  h.tap(h.find(panel, MiniChat::kSmileTag));
  EXPECT_TRUE(harness::Harness::visibleInTree(panel->getSmilePanel())) << "one press shows it again";
  h.tap(h.find(panel, MiniChat::kCloseTag));
  h.frames(1);
  // Closing takes the panel out of the scene, unlike the grid, which is hidden and shown again.
  EXPECT_EQ(h.find(345), nullptr);
}

// --- the zone panel (nothing opens it) ---

TEST_F(ChatTest, ZonePanelNamesOwnLinesTôiAndIgnoresColourCodes) {
  harness::Held<PopupChatZone> zone(PopupChatZone::create(2));
  // Both text lines carry a colour code, and neither may change the default colours. Emoticon 18
  // wraps to picture 2, as in the other panels.
  zone->showLstHistoryChat({line(me, "me", "hi", 0, "1,2,3"), line(42, "lan", "yo", 0, "10,20,30"),
                            line(42, "lan", "", 18)});
  auto rows = rowsOf(zone->getHistoryView());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(labelsOf(rows[0]).at(0)->getString(), "Tôi: ");
  EXPECT_EQ(labelsOf(rows[0]).at(0)->getColor(), chat::kOwnColor);
  EXPECT_EQ(labelsOf(rows[1]).at(0)->getColor(), chat::kOtherColor);
  EXPECT_EQ(pictureOf(rows[2]), emoticonPath(2));
  auto* scene = engine::Scene::create();
  scene->addChild(zone.get());
  h.run(scene);
  // The second argument is false here, so the text stays in the box and the button does the
  // sending.
  box(zone.get())->typeText("chào", false);
  h.tap(h.find(zone.get(), PopupChatZone::kSendTag));
  ASSERT_EQ(senders.count(1215), 1);
  // This panel uses the user's current zone, 5 from SetUp, and not the fixed zone of the Tai Xiu
  // panel.
  EXPECT_EQ(lastChat().zoneid(), 5);
  EXPECT_EQ(lastChat().instantmessage(), "chào");
  EXPECT_EQ(box(zone.get())->getText(), "");
}

}  // namespace
}  // namespace accounttest

namespace accounttest {
namespace {

// What each chat box sends of a line as typed or pasted: other players never
// get control characters, and a blank line goes nowhere.
TEST_F(MiniChatTest, EveryChatBoxSendsTheLineCleanAndNoBlankLine) {
  struct Case {
    const char* name;
    std::string typed;
    const char* sent;  // null: nothing goes
  };
  // Only the control bytes go: the escape character is dropped but the printable "[1m" after it
  // stays, and a tab vanishes without leaving a space. 0xC0 and 0xFF cannot occur in valid UTF-8.
  // Plain spaces are kept unless they are all there is.
  const Case cases[] = {
      {"escape codes and a bell", "R\x1b[1m\xE1\xBB\x93ng\x07 V\xC3\xA0ng\x7f", "R[1mồng Vàng"},
      {"a tab between words", "Tài\tlên", "Tàilên"},
      {"bytes that are not UTF-8", "hi\xC0\xAF there\xFF", "hi there"},
      {"spaces inside and around stay", "  ok  ", "  ok  "},
      {"spaces only", "    ", nullptr},
      {"control characters only", "\x01\x1b\x7f", nullptr},
  };
  // Each box brings its own way to open and to send, so the same cases run against all three.
  struct Box {
    const char* name;
    std::function<engine::ui::EditBox*()> open;
    std::function<void(engine::ui::EditBox*)> send;
  };
  harness::Held<PopupChatZone> zone(PopupChatZone::create(2));
  // The line goes out when the keyboard closes, so the keyboard is opened first and then closed.
  const auto closeKeyboard = [](engine::ui::EditBox* b) {
    b->openKeyboard();
    b->closeKeyboard();
  };
  const Box boxes[] = {
      {"table chat", [this] { return box(openChat()); }, closeKeyboard},
      {"Tai Xiu chat", [this] { return box(openPanel()); }, closeKeyboard},
      {"zone chat",
       [this, &zone] {
         auto* scene = engine::Scene::create();
         // The same zone panel serves every case and may still hang in the previous scene. A node
         // has one parent, so it is detached before it joins the new scene.
         zone->removeFromParent();
         scene->addChild(zone.get());
         h.run(scene);
         return box(zone.get());
       },
       [this, &zone](engine::ui::EditBox*) { h.tap(h.find(zone.get(), PopupChatZone::kSendTag)); }},
  };
  for (const Box& b : boxes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(b.name) + ": " + c.name);
      // Forgets the last case's table, so openChat builds a new one. A blank line leaves the popup
      // open, and reusing that table would start the next case with it.
      table = nullptr;
      engine::ui::EditBox* field = b.open();
      ASSERT_NE(field, nullptr);
      // Cleared after opening, because opening the table chat itself sends a request, and earlier
      // cases have left theirs.
      senders.sent.clear();
      field->setText(c.typed);  // pasted
      b.send(field);
      if (!c.sent) {
        EXPECT_EQ(senders.count(1215), 0);
        // Stops here because `sent` is null and must not reach the string comparison below.
        continue;
      }
      ASSERT_EQ(senders.count(1215), 1);
      EXPECT_EQ(lastChat().instantmessage(), c.sent);
    }
  }
}

}  // namespace
}  // namespace accounttest
