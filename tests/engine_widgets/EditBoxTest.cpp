/*
 * Types into EditBox fields through the harness and checks the text kept, the text displayed and
 * the calls the delegate receives. Recorder writes those calls into one list, so a single
 * comparison covers content, order and missing or extra calls. A committed session runs begin,
 * changed, end, return; an uncommitted one stays open after the change. Limits count code points,
 * not bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::ui::EditBox;

// Records the delegate calls in order.
class Recorder : public engine::ui::EditBoxDelegate {
 public:
  void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
  void editBoxTextChanged(EditBox* box, const std::string& text) override {
    calls.push_back("changed:" + text);
    // The change is logged before the rewrite, so a callback caused by setText() would leave a
    // second "changed:" entry in the list.
    if (rewrite) box->setText(rewriteTo);  // must not call back again
  }
  // Reads the field again instead of remembering the change, so the entry shows the text after a
  // rewrite.
  void editBoxEditingDidEnd(EditBox* box) override { calls.push_back("end:" + box->getText()); }
  void editBoxReturn(EditBox*) override { calls.push_back("return"); }

  std::vector<std::string> calls;
  bool rewrite = false;
  std::string rewriteTo;
};

class EditBoxTest : public ::testing::Test {
 protected:
  EditBox* makeBox() {
    EditBox* box = EditBox::create(engine::Size(300, 50), engine::ui::Scale9Sprite::create("ui/field.png"));
    // The box reports to the fixture's recorder, so boxes made in the same test share one list.
    box->setDelegate(&recorder);
    return box;
  }

  harness::Harness h;
  Recorder recorder;
};

struct MaxLengthCase {
  const char* name;
  int maxLength;
  std::string typed;
  std::string kept;
};

class EditBoxMaxLength : public EditBoxTest, public ::testing::WithParamInterface<MaxLengthCase> {};

TEST_P(EditBoxMaxLength, TypingStopsAtTheLimitInCodePoints) {
  const MaxLengthCase& c = GetParam();
  EditBox* box = makeBox();
  // Set before typing, so the limit acts on the incoming text.
  box->setMaxLength(c.maxLength);
  harness::typeInto(box, c.typed);
  EXPECT_EQ(box->getText(), c.kept);
}

// "Nguyễ" is 5 code points but 7 bytes, as "ễ" takes three; a limit in bytes would cut that letter
// apart. A limit of 0 means none.
INSTANTIATE_TEST_SUITE_P(Lengths, EditBoxMaxLength,
                         ::testing::Values(MaxLengthCase{"ascii", 6, "12345678", "123456"},
                                           // Each Vietnamese letter is one character however many bytes it takes.
                                           MaxLengthCase{"vietnamese", 5, "Nguyễn Văn", "Nguyễ"},
                                           MaxLengthCase{"shorter_than_limit", 12, "abc", "abc"},
                                           MaxLengthCase{"no_limit", 0, "một trăm ký tự", "một trăm ký tự"}),
                         [](const ::testing::TestParamInfo<MaxLengthCase>& info) {
                           // The name becomes part of the test's name, so it may hold just
                           // letters, digits and underscores and must be unique in the suite.
                           return std::string(info.param.name);
                         });

TEST_F(EditBoxTest, TypingMoreAfterTheLimitChangesNothing) {
  EditBox* box = makeBox();
  box->setMaxLength(3);
  harness::typeInto(box, "abc");
  // Drops the first session's calls, so the list below describes the second one alone.
  recorder.calls.clear();
  harness::typeInto(box, "d");
  EXPECT_EQ(box->getText(), "abc");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "end:abc", "return"})) << "no change reported";
}

TEST_F(EditBoxTest, DelegateSeesBeginChangeEndReturnInOrder) {
  EditBox* box = makeBox();
  harness::typeInto(box, "user1");
  // The typed text arrives as one change, not one per letter.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "changed:user1", "end:user1", "return"}));
  EXPECT_FALSE(box->isEditing());
}

TEST_F(EditBoxTest, SetTextInsideTextChangedDoesNotLoop) {
  EditBox* box = makeBox();
  recorder.rewrite = true;
  recorder.rewriteTo = "1,000";
  harness::typeInto(box, "1000");
  EXPECT_EQ(box->getText(), "1,000");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "changed:1000", "end:1,000", "return"}));
}

TEST_F(EditBoxTest, SingleLineFieldCommitsAtALineBreak) {
  EditBox* box = makeBox();
  box->setInputMode(EditBox::InputMode::SINGLE_LINE);
  // Without a commit from the harness, the end of editing can come from the line break alone. What
  // follows the break, "def", is dropped.
  harness::typeInto(box, "abc\ndef", /*commit=*/false);
  EXPECT_EQ(box->getText(), "abc");
  EXPECT_EQ(recorder.calls.back(), "return") << "the line break is the return key";
}

TEST_F(EditBoxTest, UncommittedTypingKeepsEditing) {
  EditBox* box = makeBox();
  harness::typeInto(box, "ab", /*commit=*/false);
  EXPECT_TRUE(box->isEditing());
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "changed:ab"}));
}

TEST_F(EditBoxTest, PasswordIsNeverShownOrDescribed) {
  auto* scene = engine::Scene::create();
  EditBox* box = makeBox();
  // Set before typing, so the secret is masked from its first character.
  box->setInputFlag(EditBox::InputFlag::PASSWORD);
  box->setPlaceHolder("Mật khẩu");
  scene->addChild(box);
  h.run(scene);

  EXPECT_EQ(box->getDisplayedText(), "Mật khẩu") << "placeholder while empty";
  harness::typeInto(box, "bímật9");
  EXPECT_TRUE(box->isPassword());
  EXPECT_EQ(box->getText(), "bímật9");
  // "bímật9" has 6 code points in more bytes, and a mask counted in bytes would be longer.
  EXPECT_EQ(box->getDisplayedText(), "******") << "one mask per character";
  // The plain text must also stay out of the scene dump and the box's description, which may end
  // up in logs.
  EXPECT_EQ(h.dump().find("bímật9"), std::string::npos) << h.dump();
  EXPECT_EQ(box->describe().find("bímật9"), std::string::npos);
  EXPECT_EQ(harness::texts(scene), (std::vector<std::string>{"******"}));
}

TEST_F(EditBoxTest, SensitiveFlagIsKeptApartFromPassword) {
  EditBox* box = makeBox();
  box->setInputFlag(EditBox::InputFlag::SENSITIVE);
  EXPECT_TRUE(box->isSensitive());
  EXPECT_FALSE(box->isPassword());
  harness::typeInto(box, "0912345678");
  // A sensitive field still shows its text; masking belongs to the password flag.
  EXPECT_EQ(box->getDisplayedText(), "0912345678");
}

TEST_F(EditBoxTest, TouchOnTheFieldStartsEditing) {
  auto* scene = engine::Scene::create();
  EditBox* box = makeBox();
  box->setPosition(400, 300);
  scene->addChild(box);
  h.run(scene);
  EXPECT_TRUE(h.tap(box));
  EXPECT_TRUE(box->isEditing());
  // A tap opens the session but types nothing, so neither a change nor an end follows.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin"}));
}

TEST_F(EditBoxTest, SetTextShortensToTheLimitWithoutReporting) {
  EditBox* box = makeBox();
  box->setMaxLength(4);
  box->setText("ăâđêôơư");
  EXPECT_EQ(box->getText(), "ăâđê");
  // Lowering the limit cuts text already in the field, again between code points: four letters
  // become two.
  box->setMaxLength(2);
  EXPECT_EQ(box->getText(), "ăâ");
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
