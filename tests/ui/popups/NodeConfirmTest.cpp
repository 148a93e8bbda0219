// The confirm dialog: which button tells the listener what, the layouts,
// the message font rule, and who keeps the listener alive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NodeConfirm.h"
#include "PopupFixture.h"
#include "engine/EditBox.h"

using namespace engine;
using popuptest::Held;

namespace {

// One record of a listener call. The op field tells which overload was used, so a test can
// distinguish a plain event from one with text even when code and value are equal.
struct Call {
  std::string op;
  int code;
  int value;
  std::string text;
  bool operator==(const Call& o) const { return op == o.op && code == o.code && value == o.value && text == o.text; }
};

// Lets a failed comparison print the calls in readable form. It stands in the same namespace as
// Call, where the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << c.op << "(" << c.code << ", " << c.value << ", '" << c.text << "')";
}

// Notes each call in a list that belongs to the test. Only the pointer is kept, so the list has to
// outlive the recorder, including one that is freed late together with its dialog.
class Recorder : public OnEvenListener<int> {
 public:
  explicit Recorder(std::vector<Call>* calls) : calls_(calls) {}
  void onEvent(int code, int value) override { calls_->push_back({"onEvent", code, value, ""}); }
  void onEvent(int code, int value, std::string text) override { calls_->push_back({"onEventText", code, value, text}); }
  // The three texts are joined without a separator, so "a", "b", "c" is recorded as "abc".
  void onEvent(int code, int value, std::string a, std::string b, std::string c) override {
    calls_->push_back({"onEvent3", code, value, a + b + c});
  }
  void onEventX(int code, int value) override { calls_->push_back({"onEventX", code, value, ""}); }

 private:
  std::vector<Call>* calls_;
};

// Counts its own destruction, to show who frees it.
class OwnedRecorder : public Recorder {
 public:
  OwnedRecorder(std::vector<Call>* calls, int* destroyed) : Recorder(calls), destroyed_(destroyed) {}
  // Adds one for each destruction: 0 means the listener is still alive, and 2 would mean it was
  // freed twice.
  ~OwnedRecorder() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

using Dialog = NodeConfirm<int>;

class NodeConfirmTest : public popuptest::SceneTest {
 protected:
  // The tags used with it are 224 for OK, 225 for cancel, 226 for the third button and 321 for
  // close. The result is null when the frame has no such child, which the layout test relies on.
  Node* button(Dialog* dialog, int tag) { return dialog->getFrame()->getChildByTag(tag); }
  // A point at 5% of the width and half the height of the frame, clear of the buttons. It is
  // converted to world coordinates because tapAt works on the screen, not within the frame.
  Vec2 frameInsideAwayFromButtons(Dialog* dialog) {
    Node* frame = dialog->getFrame();
    return frame->convertToWorldSpace(Vec2(frame->getContentSize().width * 0.05f, frame->getContentSize().height * 0.5f));
  }
  std::vector<Call> calls;
};

// --- buttons and codes -----------------------------------------------------

enum class Press { Ok, Cancel, Close, Third, Outside, InsideFrame };

// One press in one layout. An empty expected list means that the dialog must close, or stay,
// without telling the listener anything.
struct ButtonCase {
  const char* name;
  int layout;
  int replacedOkCode;  // 0: keep the copied one
  Press press;
  std::vector<Call> expected;
};

class ConfirmButtonTest : public NodeConfirmTest, public ::testing::WithParamInterface<ButtonCase> {};

// Each case opens a dialog over a touch witness, presses one place and then checks three things:
// the exact calls, that no touch fell through, and whether the dialog closed.
TEST_P(ConfirmButtonTest, DeliversTheRightCodeAndCloses) {
  const ButtonCase& c = GetParam();
  int below = 0;
  // The witness is in the main layer before the dialog is shown, so it lies underneath and counts
  // any touch the dialog lets through.
  popuptest::addTouchWitness(main, &below);
  Recorder listener(&calls);
  Dialog* dialog = Dialog::create(&listener, "Title", "Message");
  ASSERT_NE(dialog, nullptr);
  // The dialog leaves its parent when it closes. This extra reference keeps the object valid so
  // that its parent can still be read afterwards.
  Held<Dialog> keep(dialog);
  // An arbitrary value that has to come back unchanged in the event, as in onEvent(1000, 77).
  dialog->value = 77;
  dialog->setType(c.layout);
  // Assigned after create and setType, so it overrides the code those calls left in place. In
  // layout 0 with 1002 the OK button then reports 1002 instead of 1000.
  if (c.replacedOkCode) dialog->okCode = c.replacedOkCode;
  dialog->showDlg(true);
  EXPECT_EQ(dialog->getParent(), main);

  switch (c.press) {
    case Press::Ok: h.tap(button(dialog, 224)); break;
    case Press::Cancel: h.tap(button(dialog, 225)); break;
    case Press::Close: h.tap(button(dialog, 321)); break;
    case Press::Third: h.tap(button(dialog, 226)); break;
    case Press::Outside: h.tapAt(screenCorner()); break;
    case Press::InsideFrame: h.tapAt(frameInsideAwayFromButtons(dialog)); break;
  }
  EXPECT_EQ(calls, c.expected);
  EXPECT_EQ(below, 0) << "nothing below the dialog is touched";
  // Both sides are booleans: every press except the one inside the frame must detach the dialog.
  EXPECT_EQ(dialog->getParent() == nullptr, c.press != Press::InsideFrame);
}

// The codes count up from 1000, so the first is 1000 and the thirteenth is 1012. Replacing the OK
// code by 1002 changes what OK reports but not the third button. The case names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ConfirmButtonTest,
    ::testing::Values(
        ButtonCase{"ok_reports_the_copied_first_code", 0, 0, Press::Ok, {{"onEvent", 1000, 77, ""}}},
        ButtonCase{"ok_reports_the_openers_code", 0, 1002, Press::Ok, {{"onEvent", 1002, 77, ""}}},
        ButtonCase{"ok_in_layout_one", 1, 0, Press::Ok, {{"onEvent", 1000, 77, ""}}},
        ButtonCase{"ok_alone", 2, 0, Press::Ok, {{"onEvent", 1000, 77, ""}}},
        ButtonCase{"third_reports_the_thirteenth_code", 3, 0, Press::Third, {{"onEvent", 1012, 77, ""}}},
        ButtonCase{"third_ignores_a_replaced_ok_code", 3, 1002, Press::Third, {{"onEvent", 1012, 77, ""}}},
        ButtonCase{"ok_in_three_button_layout", 3, 0, Press::Ok, {{"onEvent", 1000, 77, ""}}},
        ButtonCase{"cancel_is_silent", 0, 0, Press::Cancel, {}},
        ButtonCase{"close_is_silent", 0, 0, Press::Close, {}},
        ButtonCase{"cancel_in_three_button_layout", 3, 0, Press::Cancel, {}},
        ButtonCase{"outside_touch_is_silent", 0, 0, Press::Outside, {}},
        ButtonCase{"inside_frame_does_nothing", 0, 0, Press::InsideFrame, {}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// Layout 3 is chosen because it is the one among the tested layouts that has the third button, tag
// 226. Both buttons must cope with a null listener and still close the dialog.
TEST_F(NodeConfirmTest, WithoutAListenerOkAndThirdOnlyClose) {
  for (int tag : {224, 226}) {
    Dialog* dialog = Dialog::create(nullptr, "Title", "Message");
    ASSERT_NE(dialog, nullptr);
    Held<Dialog> keep(dialog);
    dialog->setType(3);
    dialog->showDlg(true);
    h.tap(button(dialog, tag));
    EXPECT_EQ(dialog->getParent(), nullptr) << tag;
    h.frames(1);
  }
}

// Passing a unique_ptr hands the listener to the dialog. No Held is used here, since an extra
// reference would keep both alive and the count would stay at 0.
TEST_F(NodeConfirmTest, OwnsASingleUseListenerAndFreesItWithTheDialog) {
  int destroyed = 0;
  {
    Dialog* dialog = Dialog::create(std::make_unique<OwnedRecorder>(&calls, &destroyed), "Title", "Message", 1);
    ASSERT_NE(dialog, nullptr);
    dialog->value = 5;
    dialog->showDlg(true);
    h.frames(2);
    EXPECT_EQ(destroyed, 0) << "alive while the dialog is shown";
    // The listener has to survive until its own event has been delivered, and is freed only when
    // the closed dialog is released in the frames that follow.
    h.tap(button(dialog, 224));
  }
  EXPECT_EQ(calls, (std::vector<Call>{{"onEvent", 1000, 5, ""}}));
  h.frames(2);
  EXPECT_EQ(destroyed, 1);
}

// Ownership is tied to the life of the dialog object and not to its closing, so a dialog that
// never gets a parent frees its listener just the same.
TEST_F(NodeConfirmTest, OwnedListenerOfADialogNeverShownIsFreed) {
  int destroyed = 0;
  h.run(Scene::create());  // no main layer: the dialog cannot be shown
  Dialog* dialog = Dialog::create(std::make_unique<OwnedRecorder>(&calls, &destroyed), "Title", "Message");
  ASSERT_NE(dialog, nullptr);
  dialog->showDlg(true);
  EXPECT_EQ(dialog->getParent(), nullptr);
  h.frames(2);
  EXPECT_EQ(destroyed, 1);
}

// A screen that opened the dialog and hears it (a node of the scene).
class Screen : public Node, public Recorder {
 public:
  explicit Screen(std::vector<Call>* calls) : Recorder(calls) {}
  // The screen starts with the pool's reference only. Once the scene lets it go, the next drain of
  // the pool can destroy it.
  static Screen* create(std::vector<Call>* calls) { return createAutoreleased<Screen>(calls); }
};

// The opener may leave first (a mini-game closed by the server): the dialog
// closes with it, and a tap that comes before it has gone tells nobody.
TEST_F(NodeConfirmTest, ClosesWithTheScreenThatOpenedItAndNeverCallsItAfter) {
  // Both ways of leaving are tried: the screen is destroyed, or it is kept alive outside the
  // scene. A check that only notices destruction would fail the second round.
  for (bool freed : {false, true}) {
    SCOPED_TRACE(freed ? "the screen freed" : "the screen left the scene");
    calls.clear();
    Screen* screen = Screen::create(&calls);
    main->addChild(screen);
    Dialog* dialog = Dialog::create(screen, "Title", "Message");
    ASSERT_NE(dialog, nullptr);
    Held<Dialog> keep(dialog);
    dialog->showDlg(true);
    h.frames(1);
    ASSERT_NE(dialog->getParent(), nullptr);
    {
      // Holds nothing in the round where the screen must really be freed. In the other round it
      // keeps the screen alive, so leaving the scene is the only change.
      Held<Screen> kept(freed ? nullptr : screen);
      screen->removeFromParent();
      if (freed) h.frames(1);  // the pool lets it go
      h.tap(button(dialog, 224));
      // Calls the handler directly, past the touch dispatch, so that an event arriving late is
      // covered as well as a tap on the screen.
      dialog->menuPopupCallBack(button(dialog, 226), ui::Widget::TouchEventType::ENDED);
      EXPECT_TRUE(calls.empty());
      h.frames(1);
      EXPECT_EQ(dialog->getParent(), nullptr) << "closed with its screen";
    }
    h.frames(1);
  }
}

// A listener that closes the dialog from outside while it is told (as the
// base scene's dismissal does) must not pull the dialog away under itself.
class ClosingRecorder : public OnEvenListener<int> {
 public:
  using OnEvenListener<int>::onEvent;
  // Removes the dialog by its tag in the middle of its own event. Whatever the dialog does after
  // this call returns, it does without a parent and perhaps without its last outside reference.
  void onEvent(int code, int) override {
    ++heard;
    if (Node* layer = Director::getInstance()->getRunningScene()->getChildByTag(2000)) layer->removeChildByTag(5020);
    (void)code;
  }
  int heard = 0;
};

TEST_F(NodeConfirmTest, ListenerMayDismissTheDialogWhileBeingTold) {
  auto owned = std::make_unique<ClosingRecorder>();
  // Taken before std::move leaves owned empty. The pointer is usable only while the dialog, which
  // now owns the listener, is alive.
  ClosingRecorder* listener = owned.get();
  Dialog* dialog = Dialog::create(std::move(owned), "Title", "Message");
  dialog->showDlg(true);
  h.tap(button(dialog, 224));
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(main->getChildByTag(5020), nullptr);
  // Two more frames let pending releases run inside the test, where a dialog released once too
  // often would show.
  h.frames(2);
}

// --- showing -----------------------------------------------------------------

TEST_F(NodeConfirmTest, ShowDlgDimsOnlyWhenAskedButAlwaysBlocksTouches) {
  for (bool dim : {true, false}) {
    int below = 0;
    Node* witness = popuptest::addTouchWitness(main, &below);
    Dialog* dialog = Dialog::create(nullptr, "Title", "Message");
    dialog->showDlg(dim);
    EXPECT_EQ(dialog->getTag(), 5020);
    EXPECT_EQ(dialog->getLocalZOrder(), 54);
    // The dimming layer must be the first child, so that it is drawn below the frame. It exists
    // even when no dimming was asked for, with opacity 0 instead of 160.
    auto* dimLayer = dynamic_cast<LayerColor*>(dialog->getChildren().front());
    ASSERT_NE(dimLayer, nullptr);
    EXPECT_EQ(dimLayer->getOpacity(), dim ? 160 : 0);
    h.tapAt(frameInsideAwayFromButtons(dialog));
    EXPECT_EQ(below, 0) << dim;
    EXPECT_EQ(dialog->getParent(), main);
    // Dialog and witness are removed before the next round, so that it starts with one witness and
    // no other dialog above it.
    dialog->dissappear();
    witness->removeFromParent();
    h.frames(1);
  }
}

TEST_F(NodeConfirmTest, WithoutMainLayerTheDialogIsNotShown) {
  // Replaces the running scene by an empty one, so the dialog finds no layer to attach itself to.
  h.run(Scene::create());
  Dialog* dialog = Dialog::create(nullptr, "Title", "Message");
  Held<Dialog> keep(dialog);
  dialog->showDlg(true);
  EXPECT_EQ(dialog->getParent(), nullptr);
}

// --- layouts -----------------------------------------------------------------

struct LayoutCase {
  int layout;
  bool cancelVisible;
  bool closeVisible;
  bool hasThird;
};

class ConfirmLayoutTest : public NodeConfirmTest, public ::testing::WithParamInterface<LayoutCase> {};

// Here the layout goes in through create rather than setType. Cancel and close are present in each
// layout and only hidden, while the third button is missing unless the layout is 3, hence the null
// check for it.
TEST_P(ConfirmLayoutTest, ButtonsOfTheLayout) {
  const LayoutCase& c = GetParam();
  Dialog* dialog = Dialog::create(nullptr, "Title", "Message", c.layout);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->type, c.layout);
  EXPECT_TRUE(button(dialog, 224)->isVisible());
  EXPECT_EQ(button(dialog, 225)->isVisible(), c.cancelVisible);
  EXPECT_EQ(button(dialog, 321)->isVisible(), c.closeVisible);
  EXPECT_EQ(button(dialog, 226) != nullptr, c.hasThird);
}

// Layout 7 stands for an unknown number and shows the same buttons as layout 0.
INSTANTIATE_TEST_SUITE_P(Layouts, ConfirmLayoutTest,
                         ::testing::Values(LayoutCase{0, true, true, false}, LayoutCase{1, true, false, false},
                                           LayoutCase{2, false, false, false}, LayoutCase{3, true, true, true},
                                           LayoutCase{7, true, true, false}));

TEST_F(NodeConfirmTest, OkAloneIsCentred) {
  Dialog* dialog = Dialog::create(nullptr, "Title", "Message", 2);
  Node* ok = button(dialog, 224);
  const float frameMid = 0.5f * dialog->getFrame()->getContentSize().width;
  // The bounding box takes anchor and scale into account, so its middle is the visible centre
  // whatever the anchor of the button is.
  EXPECT_FLOAT_EQ(ok->getBoundingBox().getMidX(), frameMid);
}

// An unknown number is still stored as the type, but the buttons stay where create put them.
TEST_F(NodeConfirmTest, UnknownLayoutMovesNoButton) {
  Dialog* dialog = Dialog::create(nullptr, "Title", "Message");
  const Vec2 ok = button(dialog, 224)->getPosition();
  const Vec2 cancel = button(dialog, 225)->getPosition();
  dialog->setType(7);
  EXPECT_EQ(dialog->type, 7);
  EXPECT_EQ(button(dialog, 224)->getPosition(), ok);
  EXPECT_EQ(button(dialog, 225)->getPosition(), cancel);
}

// The layout step is run once more by hand after setType(3). Counting children by tag shows
// whether a second button was stacked on the first, which a lookup by tag would hide.
TEST_F(NodeConfirmTest, ThreeButtonLayoutAppliedTwiceMakesOneThirdButton) {
  Dialog* dialog = Dialog::create(nullptr, "Title", "Message");
  dialog->setType(3);
  dialog->getLayoutThreeBtnType();
  int third = 0;
  for (Node* child : dialog->getFrame()->getChildren()) third += child->getTag() == 226 ? 1 : 0;
  EXPECT_EQ(third, 1);
}

// From left to right the order is cancel, third, OK. The comparisons are strict, so touching edges
// also count as overlap.
TEST_F(NodeConfirmTest, ThreeButtonsDoNotOverlap) {
  Dialog* dialog = Dialog::create(nullptr, "Title", "Message");
  dialog->setType(3);
  const Rect cancel = button(dialog, 225)->getBoundingBox();
  const Rect third = button(dialog, 226)->getBoundingBox();
  const Rect ok = button(dialog, 224)->getBoundingBox();
  EXPECT_LT(cancel.getMaxX(), third.getMinX());
  EXPECT_LT(third.getMaxX(), ok.getMinX());
  EXPECT_FLOAT_EQ(third.getMidX(), 0.5f * dialog->getFrame()->getContentSize().width);
}

// --- message font rule -------------------------------------------------------

struct FontCase {
  const char* name;
  int lines;
  bool usdt;
  double divisor;
};

class ConfirmFontTest : public NodeConfirmTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(ConfirmFontTest, LongMessagesAndTheAddressBoxShrinkTheFont) {
  const FontCase& c = GetParam();
  // The loop starts at 1 because the first line is already there: four lines become "x\nx\nx\nx",
  // with three line breaks.
  std::string message = "x";
  for (int i = 1; i < c.lines; ++i) message += "\nx";
  Dialog* dialog = c.usdt ? Dialog::createUSDT(nullptr, "Title", message, true) : Dialog::create(nullptr, "Title", message);
  ASSERT_NE(dialog, nullptr);
  Label* messageLabel = nullptr;
  // The message label is recognised by its text, which differs from the title.
  for (Node* child : dialog->getFrame()->getChildren()) {
    auto* label = dynamic_cast<Label*>(child);
    if (label && label->getString() == message) messageLabel = label;
  }
  ASSERT_NE(messageLabel, nullptr);
  const double H = dialog->getFrame()->getContentSize().height;  // 400
  EXPECT_FLOAT_EQ(messageLabel->getSystemFontSize(), static_cast<float>(H / c.divisor));
}

// The step lies between four and five lines, and the address box moves each of the two one size
// down. Four lines with the box therefore get the same font as five without it.
INSTANTIATE_TEST_SUITE_P(Messages, ConfirmFontTest,
                         ::testing::Values(FontCase{"four_lines", 4, false, 12.5}, FontCase{"five_lines", 5, false, 15.5},
                                           FontCase{"four_lines_with_box", 4, true, 15.5},
                                           FontCase{"five_lines_with_box", 5, true, 18.0}),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

// --- the address box ---------------------------------------------------------

TEST_F(NodeConfirmTest, AddressBoxSendsTheTypedText) {
  Recorder listener(&calls);
  Dialog* dialog = Dialog::createUSDT(&listener, "Title", "Message", true);
  ASSERT_NE(dialog, nullptr);
  dialog->value = 3;
  dialog->showDlg(true);
  auto boxes = h.findAll<ui::EditBox>(dialog);
  // Must stop the test if no box was found, since the next line uses the first element.
  ASSERT_EQ(boxes.size(), 1u);
  boxes[0]->setText("TXabc123");
  h.tap(button(dialog, 224));
  // With the box the answer arrives through the overload that takes a text, so a listener that
  // implements only the plain event would miss it.
  EXPECT_EQ(calls, (std::vector<Call>{{"onEventText", 1000, 3, "TXabc123"}}));
}

// The same factory without the box falls back to the plain event and sends no text.
TEST_F(NodeConfirmTest, WithoutTheAddressBoxOkSendsThePlainEvent) {
  Recorder listener(&calls);
  Dialog* dialog = Dialog::createUSDT(&listener, "Title", "Message", false);
  dialog->value = 3;
  dialog->showDlg(true);
  EXPECT_TRUE(h.findAll<ui::EditBox>(dialog).empty());
  h.tap(button(dialog, 224));
  EXPECT_EQ(calls, (std::vector<Call>{{"onEvent", 1000, 3, ""}}));
}

// --- a class value -------------------------------------------------------------

struct Room {
  int id = 0;
  std::string name;
};

class RoomRecorder : public OnEvenListener<Room> {
 public:
  using OnEvenListener<Room>::onEvent;
  // The room arrives by value, so the recorder can store it without depending on the dialog's
  // copy.
  void onEvent(int code, Room room) override {
    codes.push_back(code);
    rooms.push_back(room);
  }
  std::vector<int> codes;
  std::vector<Room> rooms;
};

// Uses the dialog with a class instead of an int, and presses the third button to cover its code,
// 1012, for that type too.
TEST_F(NodeConfirmTest, HandsBackACopyOfTheValue) {
  RoomRecorder listener;
  auto* dialog = NodeConfirm<Room>::create(&listener, "Invite", "Join?");
  dialog->value = Room{12, "VIP"};
  dialog->setType(3);
  dialog->showDlg(true);
  h.tap(dialog->getFrame()->getChildByTag(226));
  ASSERT_EQ(listener.rooms.size(), 1u);
  EXPECT_EQ(listener.codes[0], 1012);
  EXPECT_EQ(listener.rooms[0].id, 12);
  EXPECT_EQ(listener.rooms[0].name, "VIP");
}

}  // namespace
