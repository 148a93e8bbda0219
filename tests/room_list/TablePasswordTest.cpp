// The table-password prompts and the creation item: what the user sees and
// what reaches the server as they type and tap.
#include <functional>

#include "ItemCreateRoom.h"
#include "MButton.h"
#include "PasswordPopup.h"
#include "PopupLockTable.h"
#include "RoomListFixture.h"
#include "engine/Ref.h"
#include "enter_room.pb.h"
#include "lock_room.pb.h"

namespace roomtest {
namespace {

// Drives the enter and lock prompts and the creation item with simulated taps and typing, then
// checks the screen and the recorded requests. Prompt cases are rows of user actions: show puts a
// fresh prompt on the main layer, act plays the row, and the test compares the passwords sent and
// whether the prompt is still there. Those rows share one room list and one recorder, so the
// recorder is emptied before a row and a prompt left open is removed after it.
constexpr int kZone = 5;
constexpr int kRoomIndex = 3;
constexpr int kEnterRoom = 1008;
constexpr int kLockRoom = 1022;

// What the user does to a prompt: types (and presses return, or not), or
// taps one of its buttons.
enum Step { TypeCommit, TypeOnly, TapOk, TapCancel };
// The text is read for the two typing steps; tap steps carry an empty string that is ignored.
struct Action {
  Step step;
  const char* text;
};
// What the user does, the passwords that reach the server and whether the
// prompt is still up after it.
struct PromptCase {
  const char* name;
  std::vector<Action> actions;
  std::vector<std::string> sent;
  bool stillOpen;
};

// A prompt on top of a shown room list, where the list would put it.
class TablePasswordTest : public RoomListTest {
 protected:
  void SetUp() override {
    RoomListTest::SetUp();
    engine::PictureSizes& sizes = engine::PictureSizes::getInstance();
    sizes.registerSize(TablePasswordForm::kFramePicture, engine::Size(600, 360));
    sizes.registerSize(TablePasswordForm::kOkPicture, engine::Size(160, 60));
    sizes.registerSize(TablePasswordForm::kCancelPicture, engine::Size(160, 60));
    sizes.registerSize(PopupLockTable::kIconPicture, engine::Size(30, 30));
    ASSERT_TRUE(openRoomList(kZone));
    // Whatever opening the list sent is dropped, so that later counts cover the prompt alone.
    senders.sent.clear();
  }

  // Puts the prompt on the main layer under tag 336, which onScreen looks up, and advances the
  // harness by 400 so that it can finish appearing. A null popup fails the test without leaving
  // it, and null is returned for the caller's own assertion to stop on.
  template <class P>
  P* show(P* popup) {
    EXPECT_TRUE(popup);
    if (!popup) return nullptr;
    mainLayer()->addChild(popup, 53, 336);
    popup->appear();
    h.advance(400);
    return popup;
  }

  // Compares the pointer as well as the tag, so another node under the same tag doesn't count. The
  // popup itself is not dereferenced.
  bool onScreen(engine::Node* popup) const { return mainLayer()->getChildByTag(336) == popup; }

  // The user taps the field and types; `commit` presses return.
  void type(engine::ui::EditBox* field, const std::string& text, bool commit) {
    ASSERT_TRUE(h.tap(field));
    ASSERT_TRUE(field->isEditing());
    field->replaceText(text, commit);
  }

  // Works for both prompts because they offer the same getPasswordField and getForm. A failed
  // assertion in here or in type leaves just that helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to end the test as well.
  template <class P>
  void act(P* popup, const std::vector<Action>& actions) {
    for (const Action& a : actions) {
      switch (a.step) {
        case TypeCommit:
        case TypeOnly:
          type(popup->getPasswordField(), a.text, a.step == TypeCommit);
          break;
        case TapOk:
          ASSERT_TRUE(h.tap(popup->getForm().ok));
          break;
        case TapCancel:
          ASSERT_TRUE(h.tap(popup->getForm().cancel));
          break;
      }
    }
  }

  // Checks the zone and room of each recorded join on the way, then returns the passwords in
  // sending order, so that a repeated join shows up as an extra element.
  std::vector<std::string> enterPasswords() const {
    std::vector<std::string> out;
    for (const BINEnterRoomRequest* r : senders.of<BINEnterRoomRequest>(kEnterRoom)) {
      EXPECT_EQ(r->zoneid(), kZone);
      EXPECT_EQ(r->roomindex(), kRoomIndex);
      out.push_back(r->password());
    }
    return out;
  }
};

// Both prompts hide what is typed, everywhere it could be read off.
TEST_F(TablePasswordTest, PromptsMaskThePasswordAndCapItsLength) {
  struct Case {
    const char* name;
    std::function<Popup*()> make;
    // Takes the base type so that both prompts fit one table; the downcast in a row holds because
    // it receives the popup made by that same row.
    std::function<engine::ui::EditBox*(Popup*)> field;
    const char* title;
  };
  const Case cases[] = {
      {"enter", [] { return PasswordPopup::create(kRoomIndex); },
       [](Popup* p) { return static_cast<PasswordPopup*>(p)->getPasswordField(); }, "TXT_GO_TO_TABLE"},
      {"lock", [] { return PopupLockTable::create(kRoomIndex); },
       [](Popup* p) { return static_cast<PopupLockTable*>(p)->getPasswordField(); }, "TXT_LOCK_TABLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Popup* popup = show(c.make());
    ASSERT_TRUE(popup);
    engine::ui::EditBox* field = c.field(popup);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isPassword());
    EXPECT_EQ(field->getDisplayedText(), "CR_ROOM_INPUT_PASSWORD");

    const std::string tree = popup->dumpTree();
    EXPECT_NE(tree.find(c.title), std::string::npos);
    EXPECT_NE(tree.find("TXT_OK"), std::string::npos);
    EXPECT_NE(tree.find("TXT_CANCEL_"), std::string::npos);
    // The field and both buttons sit apart, all within the frame.
    const engine::Node* frame = field->getParent();
    const engine::Rect frameBox(engine::Vec2(0, 0), frame->getContentSize());
    // Bounding boxes are in the parent's coordinates, and the field and buttons share the frame as
    // parent, so they can be compared with each other and with a frame box starting at 0,0.
    std::vector<engine::Rect> boxes{field->getBoundingBox()};
    for (int tag : {TablePasswordForm::kOkTag, TablePasswordForm::kCancelTag}) {
      engine::Node* button = frame->getChildByTag(tag);
      ASSERT_TRUE(button) << tag;
      boxes.push_back(button->getBoundingBox());
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(frameBox.containsPoint(boxes[i].origin)) << i;
      EXPECT_TRUE(frameBox.containsPoint(boxes[i].origin + engine::Vec2(boxes[i].size.width, boxes[i].size.height)));
      for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << j;
    }

    // Sixteen characters go in and twelve stay: the cap cuts off "tXYZ".
    type(field, "hunter2secretXYZ", true);
    EXPECT_EQ(field->getText(), "hunter2secre");
    EXPECT_EQ(field->getDisplayedText().find("hunter"), std::string::npos);
    EXPECT_EQ(popup->dumpTree().find("hunter"), std::string::npos);
    EXPECT_EQ(h.dump().find("hunter"), std::string::npos);
    EXPECT_FALSE(h.logged("hunter"));
    // The next row's prompt uses the same tag on the same layer.
    popup->removeFromParent();
  }
}

// A join goes out on return or on OK, but one typed password is sent once: abc, return, xyz,
// return, OK gives abc and xyz, and the last OK adds nothing. The prompt stays open after sending,
// and of these rows only cancel closes it.
TEST_F(TablePasswordTest, EnterPromptSendsEachTypedPasswordOnce) {
  const PromptCase cases[] = {
      {"return sends", {{TypeCommit, "abc"}}, {"abc"}, true},
      {"OK after return sends no second join", {{TypeCommit, "abc"}, {TapOk, ""}}, {"abc"}, true},
      {"OK while typing sends", {{TypeOnly, "abc"}, {TapOk, ""}}, {"abc"}, true},
      {"OK with nothing typed", {{TapOk, ""}}, {}, true},
      {"empty return", {{TypeCommit, ""}, {TapOk, ""}}, {}, true},
      {"typed again after a refusal", {{TypeCommit, "abc"}, {TypeCommit, "xyz"}, {TapOk, ""}}, {"abc", "xyz"}, true},
      {"cancel sends nothing", {{TypeOnly, "abc"}, {TapCancel, ""}}, {}, false},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    senders.sent.clear();
    // Held, so that a closed popup can still be asked about.
    const engine::RefPtr<PasswordPopup> popup = show(PasswordPopup::create(kRoomIndex));
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getRoomIndex(), kRoomIndex);
    ASSERT_NO_FATAL_FAILURE(act(popup.get(), c.actions));
    h.advance(300);
    EXPECT_EQ(enterPasswords(), c.sent);
    EXPECT_EQ(onScreen(popup.get()), c.stillOpen);
    if (onScreen(popup.get())) popup->removeFromParent();
  }
}

// Unlike in the enter prompt, return merely commits the text here, and OK sends it and closes the
// prompt. A second OK during the slide-out still lands on the button, yet must not send pw12
// again.
TEST_F(TablePasswordTest, LockPromptSendsTheTypedPasswordAndCloses) {
  const PromptCase cases[] = {
      {"return then OK", {{TypeCommit, "pw12"}, {TapOk, ""}}, {"pw12"}, false},
      {"return alone sends nothing", {{TypeCommit, "pw12"}}, {}, true},
      {"OK while typing", {{TypeOnly, "pw12"}, {TapOk, ""}}, {"pw12"}, false},
      {"OK twice during the slide-out", {{TypeCommit, "pw12"}, {TapOk, ""}, {TapOk, ""}}, {"pw12"}, false},
      {"empty password refused", {{TypeCommit, ""}, {TapOk, ""}}, {}, true},
      {"cancel", {{TypeCommit, "pw12"}, {TapCancel, ""}}, {}, false},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    senders.sent.clear();
    const engine::RefPtr<PopupLockTable> popup = show(PopupLockTable::create(kRoomIndex));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->getIcon());
    EXPECT_EQ(popup->getIcon()->getParent(), popup->getForm().title->getParent());
    ASSERT_NO_FATAL_FAILURE(act(popup.get(), c.actions));
    h.advance(300);
    std::vector<std::string> sent;
    for (const BINLockRoomRequest* r : senders.of<BINLockRoomRequest>(kLockRoom)) {
      EXPECT_EQ(r->zoneid(), kZone);
      EXPECT_EQ(r->roomindex(), kRoomIndex);
      EXPECT_TRUE(r->lock());
      sent.push_back(r->password());
    }
    EXPECT_EQ(sent, c.sent);
    // Counts requests of all types, so a stray one besides the lock request fails too.
    EXPECT_EQ(senders.sent.size(), c.sent.size());
    EXPECT_EQ(onScreen(popup.get()), c.stillOpen);
    // The lock flag is the table's business, not the prompt's.
    EXPECT_FALSE(popup->isLocked());
    if (onScreen(popup.get())) popup->removeFromParent();
  }
}

// A node that claims every touch, standing below the item.
class Backdrop : public engine::Node {
 public:
  static Backdrop* create() {
    auto* b = new Backdrop();
    b->init();
    b->autorelease();
    auto* l = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; the count shows how many got past the item.
    l->onTouchBegan = [b](engine::Touch*, engine::Event*) {
      ++b->touches;
      return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, b);
    return b;
  }
  int touches = 0;
};

TEST_F(TablePasswordTest, CreationItemHoldsItsButtonInItsSlotAndSwallowsTouchesOnIt) {
  struct Case {
    int index;
    engine::Vec2 itemAt;
  };
  for (const Case c : {Case{0, {100, 100}}, Case{1, {300, 400}}}) {
    SCOPED_TRACE(c.index);
    engine::Node* root = engine::Node::create();
    h.scene()->addChild(root, 100);
    Backdrop* below = Backdrop::create();
    root->addChild(below);
    ItemCreateRoom* item = ItemCreateRoom::create("pic.txt", "icon.txt", "Phong", 77, c.index, 200, 80);
    ASSERT_TRUE(item);
    item->setPosition(c.itemAt);
    root->addChild(item);

    EXPECT_EQ(item->getContentSize().width, 200);
    EXPECT_EQ(item->getContentSize().height, 80);
    MButton* button = item->getButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getTag(), 77);
    // The button is centred in its slot: (0 + 0.5) * 200 = 100 for slot 0 and 300 for slot 1,
    // which is beyond the item's own width of 200.
    EXPECT_FLOAT_EQ(button->getPosition().x, (c.index + 0.5f) * 200);
    EXPECT_FLOAT_EQ(button->getPosition().y, 40);
    EXPECT_NE(item->dumpTree().find("Phong"), std::string::npos);

    // Inside the item's own box (clear of the button in slot 1): the item
    // takes it; outside: it reaches what lies below.
    const engine::Vec2 inside = c.itemAt + engine::Vec2(10, 10);
    ASSERT_TRUE(h.touchBegan(inside));
    h.touchEnded(inside);
    EXPECT_EQ(below->touches, 0);
    const engine::Vec2 outside = c.itemAt + engine::Vec2(-20, -20);
    h.touchBegan(outside);
    h.touchEnded(outside);
    EXPECT_EQ(below->touches, 1);
    // Hidden, the item must let go of the point it took before, so the count goes from 1 to 2.
    item->setVisible(false);
    h.touchBegan(inside);
    h.touchEnded(inside);
    EXPECT_EQ(below->touches, 2);
    root->removeFromParent();
  }
}

}  // namespace
}  // namespace roomtest
