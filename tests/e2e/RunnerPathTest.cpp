// The runner's ways to a node a walk names: a list's rows repeat their
// buttons' tags, so "TAG@N" picks the Nth, and "scroll PATH DY" swipes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Options.h"
#include "Screen.h"
#include "engine/Engine.h"
#include "harness/Harness.h"

namespace {

// Returns the new node, so nested calls build a chain from the outside in; without a tag the node
// stays untagged.
engine::Node* child(engine::Node* parent, int tag = engine::Node::INVALID_TAG) {
  engine::Node* n = engine::Node::create();
  if (tag != engine::Node::INVALID_TAG) n->setTag(tag);
  parent->addChild(n);
  return n;
}

// Builds three untagged rows under list 300, each holding a button tagged 5, and checks that
// looking up a path and naming a node agree in both directions.
TEST(RunnerRowPaths, TheNthRowsButtonIsReachedAndNamed) {
  harness::Harness h;
  engine::Scene* scene = engine::Scene::create();
  engine::Node* layer = child(scene, 2000);
  engine::Node* list = child(layer, 300);
  std::vector<engine::Node*> buttons;
  for (int row = 0; row < 3; ++row) buttons.push_back(child(child(list), 5));  // untagged rows
  // This button sits four levels below the layer and the row buttons three, so a breadth-first
  // search from 2000 meets it fourth. It is outside list 300, which is why a fourth match under
  // 300 does not exist.
  engine::Node* elsewhere = child(child(child(child(layer))), 5);  // deeper than the rows
  h.run(scene);

  for (int n = 1; n <= 3; ++n) {
    // The second list runs parallel to the tags and says which match to take at each step, counted
    // from 1; {1, 1, 2} takes the second 5 under the first 300.
    EXPECT_EQ(runner::findPath(scene, {2000, 300, 5}, {1, 1, n}), buttons[static_cast<std::size_t>(n - 1)]) << n;
    // The first has a path of its own ("2000 300 5"); the others need the row.
    EXPECT_EQ(runner::rowPathOf(scene, buttons[static_cast<std::size_t>(n - 1)]),
              n == 1 ? std::string() : "2000 300 5@" + std::to_string(n));
  }
  EXPECT_EQ(runner::findPath(scene, {2000, 300, 5}, {1, 1, 4}), nullptr) << "no fourth row";
  EXPECT_EQ(runner::findPath(scene, {2000, 300, 5}), buttons[0]) << "without @, the first";
  EXPECT_EQ(runner::rowPathOf(scene, list), "") << "a node with a path of its own needs none";
  EXPECT_EQ(runner::rowPathOf(scene, elsewhere), "2000 5@4") << "after the three rows, breadth first";
  EXPECT_EQ(runner::findPath(scene, {2000, 5}, {1, 4}), elsewhere);
}

TEST(RunnerScript, ReadsScrollsAndRowTags) {
  std::vector<runner::Command> cmds;
  std::string error;
  // In a scroll the last number is the distance and those before it are the path, so the first
  // line gives tags 2000, 332, 407 and distance 600. The sign of the distance is kept.
  ASSERT_TRUE(runner::parseScript("scroll 2000 332 407 600\nscroll 2000 40 -250\ntap 2000 300 5@3\n", cmds, error))
      << error;
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, runner::Command::Kind::Scroll);
  EXPECT_EQ(cmds[0].tags, (std::vector<int>{2000, 332, 407}));
  EXPECT_DOUBLE_EQ(cmds[0].distance, 600);
  EXPECT_DOUBLE_EQ(cmds[1].distance, -250);
  EXPECT_EQ(runner::describe(cmds[1]), "scroll 2000 40 -250");
  EXPECT_EQ(cmds[2].tags, (std::vector<int>{2000, 300, 5}));
  // Steps written without @ count as 1, so nth has one entry for each tag.
  EXPECT_EQ(cmds[2].nth, (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(runner::describe(cmds[2]), "tap 2000 300 5@3");
  // Refused in turn: a scroll with one number, which cannot be both path and distance; a scroll
  // with none; row 0, as rows count from 1; a row that is not a number; and an @ where the
  // distance belongs.
  for (const char* bad : {"scroll 2000\n", "scroll\n", "tap 2000 5@0\n", "tap 2000 5@x\n", "scroll 2000 5@2\n"}) {
    std::vector<runner::Command> none;
    EXPECT_FALSE(runner::parseScript(bad, none, error)) << bad;
  }
}

}  // namespace
