// What the runner reads off the screen for a person writing a walk: tag
// paths that lead back to their node, the node tree, and script commands
// told back without what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Options.h"
#include "Screen.h"
#include "engine/Engine.h"
#include "harness/Harness.h"

namespace {

engine::Node* child(engine::Node* parent, int tag = engine::Node::INVALID_TAG) {
  engine::Node* n = engine::Node::create();
  if (tag != engine::Node::INVALID_TAG) n->setTag(tag);
  parent->addChild(n);
  return n;
}

void everyNode(engine::Node* root, std::vector<engine::Node*>& out) {
  for (engine::Node* c : root->getChildren()) {
    out.push_back(c);
    everyNode(c, out);
  }
}

TEST(RunnerTagPaths, LeadBackToTheirNodeWhereverTagsRepeat) {
  harness::Harness h;
  engine::Scene* scene = engine::Scene::create();
  engine::Node* layer = child(scene, 2000);
  engine::Node* bar = child(layer, 4002);
  engine::Node* mail = child(bar, 83);
  // An untagged holder between tagged nodes.
  engine::Node* holder = child(layer);
  engine::Node* inHolder = child(holder, 3);
  // Tag 7 twice: the deeper one only through its tagged parent.
  engine::Node* popup = child(layer, 5);
  child(child(layer), 7);
  engine::Node* inPopup = child(popup, 7);
  // A parent whose tag a shallower node has: stepped over.
  child(layer, 4);
  engine::Node* shadowedParent = child(child(layer), 4);
  engine::Node* deep = child(shadowedParent, 8);
  // Shadowed with nothing tagged on the way: no path leads there.
  child(layer, 9);
  engine::Node* unreachable = child(child(child(layer)), 9);
  h.run(scene);

  const struct {
    const char* what;
    engine::Node* node;
    std::vector<int> path;
  } rows[] = {
      {"through every tagged ancestor", mail, {2000, 4002, 83}},
      {"past an untagged holder", inHolder, {2000, 3}},
      {"a repeated tag through its parent", inPopup, {2000, 5, 7}},
      {"past a parent whose tag comes first elsewhere", deep, {2000, 8}},
      {"none when a shallower twin comes first", unreachable, {}},
      {"none for an untagged node", holder, {}},
  };
  for (const auto& r : rows) EXPECT_EQ(runner::tagPathOf(scene, r.node), r.path) << r.what;

  // Whatever path is given resolves to the node it was given for.
  std::vector<engine::Node*> all;
  everyNode(scene, all);
  for (engine::Node* n : all) {
    const std::vector<int> path = runner::tagPathOf(scene, n);
    if (!path.empty()) {
      EXPECT_EQ(runner::findPath(scene, path), n) << runner::pathText(path);
    }
  }
}

TEST(RunnerTree, ShowsWhatIsShownWithPathsTapsAndNoTypedText) {
  harness::Harness h;
  engine::Scene* scene = engine::Scene::create();
  engine::Node* layer = child(scene, 2000);
  auto* ok = engine::ui::Button::create();
  ok->setContentSize(engine::Size(200, 60));
  ok->setTitleText("Đồng ý");
  ok->setTouchEnabled(true);
  ok->setPosition(engine::Vec2(640, 200));
  layer->addChild(ok, 0, 224);
  // A button under another one that takes the tap.
  auto* under = engine::ui::Button::create();
  under->setContentSize(engine::Size(200, 60));
  under->setTouchEnabled(true);
  under->setPosition(engine::Vec2(640, 500));
  layer->addChild(under, 0, 225);
  auto* over = engine::ui::Button::create();
  over->setContentSize(engine::Size(300, 100));
  over->setTouchEnabled(true);
  over->setPosition(engine::Vec2(640, 500));
  layer->addChild(over, 1, 226);
  auto* box = engine::ui::EditBox::create(engine::Size(300, 50), engine::ui::Scale9Sprite::create());
  box->setText("hunter2-secret");
  layer->addChild(box, 0, 6);
  engine::Node* hidden = child(layer, 77);
  hidden->setVisible(false);
  child(hidden, 78);
  h.run(scene);

  const std::vector<std::string> lines = runner::treeLines(scene);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("[2000] Node")) << all;
  EXPECT_TRUE(has("  [2000 224] Button text \"Đồng ý\" taps")) << all;
  EXPECT_TRUE(has("  [2000 225] Button (a tap at its centre reaches Button tag 226)")) << all;
  EXPECT_TRUE(has("  [2000 226] Button taps")) << all;
  EXPECT_TRUE(has("  [2000 6] EditBox filled taps")) << all;
  EXPECT_EQ(all.find("hunter2"), std::string::npos) << all;
  EXPECT_EQ(all.find("2000 77"), std::string::npos) << all;
  EXPECT_EQ(all.find("78"), std::string::npos) << all;
}

TEST(RunnerScript, ReadsTheScreenCommandsAndTellsThemBackWithoutTypedText) {
  std::vector<runner::Command> cmds;
  std::string error;
  ASSERT_TRUE(runner::parseScript("wait-visible +500\ntree\ntype 2000 6 = hunter2\nwait-scene ShowGame 60\n"
                                  "tap 2000 4002 83\nsleep 1.5\n",
                                  cmds, error))
      << error;
  ASSERT_EQ(cmds.size(), 6u);
  EXPECT_EQ(cmds[0].kind, runner::Command::Kind::WaitVisible);
  EXPECT_EQ(cmds[0].text, "+500");
  EXPECT_DOUBLE_EQ(cmds[0].seconds, runner::kDefaultWaitSeconds);
  EXPECT_EQ(cmds[1].kind, runner::Command::Kind::Tree);
  const char* told[] = {"wait-visible +500", "tree", "type 2000 6", "wait-scene ShowGame 60", "tap 2000 4002 83",
                        "sleep 1.5"};
  for (std::size_t i = 0; i < cmds.size(); ++i) EXPECT_EQ(runner::describe(cmds[i]), told[i]);

  cmds.clear();
  EXPECT_FALSE(runner::parseScript("wait-visible\n", cmds, error));
  EXPECT_NE(error.find("wait-visible needs a text"), std::string::npos) << error;
}

// The commands that find what to tap or type into by what a person sees:
// a label's text, a node's name, an edit box's placeholder. A typed text
// is never told back.
TEST(RunnerScript, ReadsTheCommandsThatAimByWhatIsShown) {
  std::vector<runner::Command> cmds;
  std::string error;
  ASSERT_TRUE(runner::parseScript("tap-text Vua Tài Xỉu\ntap-name register\ntype-in Mật khẩu cũ = $VELKRO_DEMO_PASSWORD\n"
                                  "type-in a = b = c\n",
                                  cmds, error))
      << error;
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].kind, runner::Command::Kind::TapText);
  EXPECT_EQ(cmds[0].text, "Vua Tài Xỉu");
  EXPECT_EQ(cmds[1].kind, runner::Command::Kind::TapName);
  EXPECT_EQ(cmds[1].text, "register");
  EXPECT_EQ(cmds[2].kind, runner::Command::Kind::TypeIn);
  EXPECT_EQ(cmds[2].text, "Mật khẩu cũ");
  EXPECT_EQ(cmds[2].value, "$VELKRO_DEMO_PASSWORD");
  // The first " = " ends the placeholder; the rest is the text.
  EXPECT_EQ(cmds[3].text, "a");
  EXPECT_EQ(cmds[3].value, "b = c");
  for (const runner::Command& c : cmds) EXPECT_DOUBLE_EQ(c.seconds, runner::kDefaultWaitSeconds);
  const char* told[] = {"tap-text Vua Tài Xỉu", "tap-name register", "type-in Mật khẩu cũ", "type-in a"};
  for (std::size_t i = 0; i < cmds.size(); ++i) EXPECT_EQ(runner::describe(cmds[i]), told[i]);

  const struct {
    const char* script;
    const char* error;
  } bad[] = {
      {"tap-text\n", "tap-text needs a text"},
      {"tap-name\n", "tap-name needs a text"},
      {"type-in Mật khẩu cũ\n", "type-in needs 'placeholder = text'"},
      {"type-in = secret\n", "type-in needs 'placeholder = text'"},
  };
  for (const auto& b : bad) {
    cmds.clear();
    error.clear();
    EXPECT_FALSE(runner::parseScript(b.script, cmds, error)) << b.script;
    EXPECT_NE(error.find(b.error), std::string::npos) << b.script << ": " << error;
  }
}

}  // namespace
