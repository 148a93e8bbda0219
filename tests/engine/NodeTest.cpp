/*
 * Exercises the scene tree: child order and lookup, ownership, entering and leaving, cleanup,
 * coordinate conversion and text dumps. Each test starts from a Scene that the fixture has already
 * run, builds nodes below or beside it, and moves time with h.frames(). Node lifetime turns on
 * that call: factories leave new nodes in the autorelease pool, parents hold references to their
 * children, and what nobody references is freed when a frame ends. Probe and Gated make enters,
 * exits, updates and deletions countable.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Probe.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.run(scene);
  }
  // Reads the tags in stored order, which the tests take to be draw order, back to front.
  static std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* c : parent->getChildren()) tags.push_back(c->getTag());
    return tags;
  }
  // Deletion flags of nodes that live until the harness tears down.
  bool kept = false, loose = false, removed = false, survivor = false;
  // Declared after the flags, so it is destroyed before them: nodes freed during its teardown
  // still write to live bools.
  harness::Harness h;
  Scene* scene = nullptr;
};

TEST_F(NodeTest, ChildrenAreInDrawOrder) {
  struct Op {
    int tag;
    int z;
  };
  struct Case {
    const char* name;
    std::vector<Op> adds;
    std::vector<int> rezTag;  // tags given setLocalZOrder(their own z) again, in turn
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"by z", {{1, 5}, {2, -1}, {3, 0}}, {}, {2, 3, 1}},
      {"equal z keeps arrival", {{1, 0}, {2, 0}, {3, 0}}, {}, {1, 2, 3}},
      {"re-setting z brings to front", {{1, 0}, {2, 0}, {3, 0}}, {1}, {2, 3, 1}},
      {"re-setting twice", {{1, 53}, {2, 53}, {3, 0}}, {2, 1}, {3, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* parent = Node::create();
    for (const Op& op : c.adds) parent->addChild(Node::create(), op.z, op.tag);
    // Setting z to its present value still moves the node after its equals in the list, so it
    // draws over them. In the last case the order starts as 3, 1, 2; re-setting 2 leaves it, and
    // re-setting 1 gives 3, 2, 1.
    for (int tag : c.rezTag) {
      Node* n = parent->getChildByTag(tag);
      n->setLocalZOrder(n->getLocalZOrder());
    }
    EXPECT_EQ(tagsOf(parent), c.expected);
  }
}

TEST_F(NodeTest, FindByTagAndNameFollowsRenamesAndRemovals) {
  auto* parent = Node::create();
  scene->addChild(parent);
  auto* a = Node::create();
  auto* b = Node::create();
  parent->addChild(a, 0, 10);
  parent->addChild(b, 0, "bg_tab");
  EXPECT_EQ(parent->getChildByTag(10), a);
  EXPECT_EQ(parent->getChildByName("bg_tab"), b);
  a->setTag(11);
  b->setName("item_tab_click");
  EXPECT_EQ(parent->getChildByTag(10), nullptr);
  EXPECT_EQ(parent->getChildByTag(11), a);
  EXPECT_EQ(parent->getChildByName("bg_tab"), nullptr);
  EXPECT_EQ(parent->getChildByName("item_tab_click"), b);
  parent->removeChildByTag(11);
  EXPECT_EQ(parent->getChildByTag(11), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), nullptr) << "untagged children are not found by -1";
}

TEST_F(NodeTest, DuplicateTagsFindTheEarliestStillPresent) {
  auto* parent = Node::create();
  auto* first = Node::create();
  auto* second = Node::create();
  parent->addChild(first, 5, 7);
  parent->addChild(second, 0, 7);
  // first is drawn after second because of its z of 5, yet it is the one found: lookup goes by
  // order of adding, not by draw order.
  EXPECT_EQ(parent->getChildByTag(7), first);
  parent->removeChild(first);
  EXPECT_EQ(parent->getChildByTag(7), second);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
  auto* p1 = Node::create();
  auto* p2 = Node::create();
  auto* child = Node::create();
  p1->addChild(child);
  p2->addChild(child);
  EXPECT_EQ(child->getParent(), p1);
  EXPECT_EQ(p2->getChildrenCount(), 0u);
  p1->addChild(p1);
  EXPECT_EQ(p1->getChildrenCount(), 1u);
}

TEST_F(NodeTest, UnreferencedNodesAreFreedAtTheEndOfTheFrame) {
  auto* keptNode = Probe::create(nullptr, "kept", &kept);
  scene->addChild(keptNode);
  Probe::create(nullptr, "loose", &loose);  // created, never shown
  auto* removedNode = Probe::create(nullptr, "removed", &removed);
  scene->addChild(removedNode);
  // The frame's end drops the pool's references. loose had no other and is freed; the scene still
  // holds the two it was given.
  h.frames(1);
  EXPECT_TRUE(loose);
  EXPECT_FALSE(kept);
  EXPECT_FALSE(removed);

  removedNode->removeFromParent();
  EXPECT_FALSE(removed) << "never freed in the middle of a frame";
  // Reading the node after its removal works only because the freeing is put off to the end of the
  // next frame.
  EXPECT_EQ(removedNode->getParent(), nullptr);
  h.frames(1);
  EXPECT_TRUE(removed);
  EXPECT_FALSE(kept);
}

// A factory-made node whose constructor is protected and whose init can be
// told to fail.
class Gated : public engine::Node {
 public:
  ENGINE_CREATE_FUNC(Gated)
  ~Gated() override { ++deletions; }
  bool init() override { return allow && Node::init(); }
  // Static, because the factory runs init() before the caller has an instance to configure.
  static bool allow;
  static int deletions;

 protected:
  Gated() = default;
};
bool Gated::allow = true;
int Gated::deletions = 0;

TEST_F(NodeTest, FactoriesPoolWhatInitsAndDeleteWhatDoesNot) {
  struct Case {
    bool allow;
    bool wrapInScene;
  };
  const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.allow ? "init succeeds" : "init fails") + (c.wrapInScene ? ", in a scene" : ""));
    Gated::allow = c.allow;
    Gated::deletions = 0;
    Node* made = nullptr;
    if (c.wrapInScene) {
      // sceneWith<Gated>() makes the node itself and returns null when that node's init fails, so
      // there is then no wrapper to inspect.
      Scene* wrapper = sceneWith<Gated>();
      ASSERT_EQ(wrapper != nullptr, c.allow);
      if (wrapper) {
        ASSERT_EQ(wrapper->getChildrenCount(), 1u);
        made = dynamic_cast<Gated*>(wrapper->getChildren().front());
        EXPECT_NE(made, nullptr);
      }
    } else {
      made = Gated::create();
      EXPECT_EQ(made != nullptr, c.allow);
    }
    if (c.allow) {
      EXPECT_EQ(Gated::deletions, 0) << "pooled, not freed at once";
      EXPECT_TRUE(AutoreleasePool::getInstance().contains(made));
    } else {
      EXPECT_EQ(Gated::deletions, 1) << "a failed init is deleted at once";
    }
    h.frames(1);
    // The count goes from 0 to 1 after a successful init, with the wrapper's child freed along
    // with its scene. After a failed init it stays 1, which rules out a second deletion.
    EXPECT_EQ(Gated::deletions, 1) << "nobody kept it, so the frame's end frees it";
  }
  Gated::allow = true;
}

TEST_F(NodeTest, RetainedNodeSurvivesRemovalAndCanBeAddedAgain) {
  // The node is still in the scene when the test returns, so its flag has to be a fixture member
  // and not a local.
  bool& deleted = survivor;
  auto* n = Probe::create(nullptr, "n", &deleted);
  scene->addChild(n);
  n->retain();
  n->removeFromParent();
  h.frames(2);
  EXPECT_FALSE(deleted);
  // The parent's and the pool's references are gone, leaving the one from retain(). Adding the
  // node again gives the scene its own, after which release() can give this one up.
  EXPECT_EQ(n->getReferenceCount(), 1u);
  scene->addChild(n);
  n->release();
  h.frames(1);
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(n->isRunning());
}

TEST_F(NodeTest, EnterAndExitReachTheSubtreeOnceEach) {
  std::vector<std::string> journal;
  auto* parent = Probe::create(&journal, "parent");
  auto* child = Probe::create(&journal, "child");
  parent->addChild(child);
  // Some screens enter a node themselves before adding it.
  parent->onEnter();
  // The parent is already running, so adding it must not enter it or its child a second time.
  scene->addChild(parent);
  EXPECT_EQ(parent->enters, 1);
  EXPECT_EQ(child->enters, 1);
  // Probe counts calls before it defers to Node, so the parent's own counter now rises; the
  // child's shows whether the call spread.
  parent->onEnter();
  EXPECT_TRUE(child->isRunning());
  EXPECT_EQ(child->enters, 1) << "a running node ignores a second enter";
  parent->removeFromParent();
  parent->onExit();
  EXPECT_EQ(child->exits, 1);
  EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, CleanupStopsActionsAndTimersOfTheWholeSubtree) {
  auto* parent = Probe::create();
  auto* child = Probe::create();
  parent->addChild(child);
  scene->addChild(parent);
  child->scheduleUpdate();
  child->runAction(MoveBy::create(1.f, Vec2(10, 0)));
  int fired = 0;
  child->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
  h.frames(2);
  parent->retain();
  parent->removeFromParentAndCleanup(true);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(child->isScheduled("k"));
  EXPECT_FALSE(child->isUpdateScheduled());
  scene->addChild(parent);  // back, but nothing restarts
  parent->release();
  h.frames(60);
  // Both updates came from the two frames before cleanup. The 60 frames after it last 1 s, well
  // past the timer's 0.5 s.
  EXPECT_EQ(child->updates, 2);
  EXPECT_EQ(fired, 0);
}

TEST_F(NodeTest, RemovingChildrenWhileWalkingThemIsSafe) {
  auto* parent = Node::create();
  scene->addChild(parent);
  bool deleted[10] = {};
  for (int i = 0; i < 10; ++i) parent->addChild(Probe::create(nullptr, "c", &deleted[i]), 0, i);
  h.frames(1);
  int visited = 0;
  // Walks a copy, since each removal changes the parent's own vector and would invalidate its
  // iterators.
  for (Node* child : std::vector<Node*>(parent->getChildren())) {
    ++visited;
    child->removeFromParent();
    EXPECT_EQ(child->getTag(), visited - 1) << "still alive until the frame ends";
  }
  EXPECT_EQ(visited, 10);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_FALSE(deleted[9]);
  h.frames(1);
  for (bool d : deleted) EXPECT_TRUE(d);
}

TEST_F(NodeTest, ExitCallbackRemovingASiblingDuringRemoveAll) {
  auto* parent = Node::create();
  scene->addChild(parent);
  struct Remover : Node {
    Node* victim = nullptr;
    void onExit() override {
      Node::onExit();
      // Runs while removeAllChildren() is still at work, so the sibling may leave the list under
      // it; the parent check skips a victim already detached.
      if (victim && victim->getParent()) victim->removeFromParent();
    }
  };
  auto* r = new Remover();
  r->autorelease();
  auto* victim = Node::create();
  r->victim = victim;
  parent->addChild(r);
  parent->addChild(victim);
  parent->removeAllChildren();
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_EQ(victim->getParent(), nullptr);
  h.frames(1);
}

TEST_F(NodeTest, GeometryAndSpaceConversion) {
  struct Case {
    const char* name;
    Vec2 anchor;
    Size size;
    Vec2 position;
    float scaleX, scaleY, rotation;
    Rect box;               // bounding box in the parent
    Vec2 world, local;      // a world point and the same point in node space
  };
  // In the scaled case 100x50 becomes 200x25 around the anchor, so the box starts at (-100, -12.5)
  // and its top-right corner, local (100, 50), is at (100, 12.5). Turning 90 degrees clockwise
  // sends local (100, 0) to (0, -100), which puts the box below the origin.
  const Case cases[] = {
      {"plain", {0, 0}, {100, 50}, {10, 20}, 1, 1, 0, {10, 20, 100, 50}, {15, 25}, {5, 5}},
      {"centred", {0.5f, 0.5f}, {100, 50}, {640, 360}, 1, 1, 0, {590, 335, 100, 50}, {640, 360}, {50, 25}},
      {"scaled", {0.5f, 0.5f}, {100, 50}, {0, 0}, 2, 0.5f, 0, {-100, -12.5f, 200, 25}, {100, 12.5f}, {100, 50}},
      {"rotated 90 clockwise", {0, 0}, {100, 50}, {0, 0}, 1, 1, 90, {0, -100, 50, 100}, {0, -100}, {100, 0}},
      {"top-right anchor", {1, 1}, {40, 40}, {1280, 720}, 1, 1, 0, {1240, 680, 40, 40}, {1250, 700}, {10, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* n = Node::create();
    scene->addChild(n);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setPosition(c.position);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setRotation(c.rotation);
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.box.origin.x, 1e-3);
    EXPECT_NEAR(box.origin.y, c.box.origin.y, 1e-3);
    EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
    Vec2 local = n->convertToNodeSpace(c.world);
    EXPECT_NEAR(local.x, c.local.x, 1e-3);
    EXPECT_NEAR(local.y, c.local.y, 1e-3);
    Vec2 back = n->convertToWorldSpace(c.local);
    EXPECT_NEAR(back.x, c.world.x, 1e-3);
    EXPECT_NEAR(back.y, c.world.y, 1e-3);
  }
}

TEST_F(NodeTest, NestedConversionGoesThroughEveryParent) {
  auto* outer = Node::create();
  outer->setPosition(100, 100);
  outer->setScale(2);
  auto* inner = Node::create();
  inner->setPosition(10, 10);
  outer->addChild(inner);
  scene->addChild(outer);
  // (5, 0) plus inner's (10, 10) is (15, 10), doubled by outer's scale to (30, 20), then moved by
  // (100, 100) to (130, 120).
  Vec2 w = inner->convertToWorldSpace(Vec2(5, 0));
  EXPECT_NEAR(w.x, 130, 1e-4);
  EXPECT_NEAR(w.y, 120, 1e-4);
  Vec2 l = inner->convertToNodeSpace(Vec2(130, 120));
  EXPECT_NEAR(l.x, 5, 1e-4);
  EXPECT_NEAR(l.y, 0, 1e-4);
  // A layer ignores its anchor for position.
  auto* layer = Layer::create();
  layer->setPosition(0, 0);
  scene->addChild(layer);
  EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 1280, 720));
}

TEST_F(NodeTest, DescribeAndDumpShowWhatAPlayerSees) {
  auto* main = Layer::create();
  scene->addChild(main, 0, 2000);
  auto* dim = LayerColor::create(Color4B(0, 0, 0, 200));
  dim->setName("dim");
  dim->setVisible(false);
  main->addChild(dim, 53, 5020);
  std::string line = dim->describe();
  EXPECT_NE(line.find("LayerColor"), std::string::npos);
  EXPECT_NE(line.find("tag=5020"), std::string::npos);
  EXPECT_NE(line.find("name=\"dim\""), std::string::npos);
  EXPECT_NE(line.find("hidden"), std::string::npos);
  std::string tree = scene->dumpTree();
  EXPECT_EQ(tree.find("Scene"), 0u);
  EXPECT_NE(tree.find("\n  Layer tag=2000"), std::string::npos);
  EXPECT_NE(tree.find("\n    LayerColor tag=5020"), std::string::npos);
  EXPECT_EQ(h.findPath({2000, 5020}), dim);
  EXPECT_EQ(h.findByName("dim"), dim);
  EXPECT_FALSE(h.visibleInTree(dim));
}

TEST_F(NodeTest, LayerColorKeepsColourOpacityAndSize) {
  auto* layer = LayerColor::create(Color4B(10, 20, 30, 160), 300, 200);
  EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
  EXPECT_EQ(layer->getOpacity(), 160);
  EXPECT_EQ(layer->getContentSize(), Size(300, 200));
  auto* full = LayerColor::create(Color4B(0, 0, 0, 220));
  EXPECT_EQ(full->getContentSize(), Director::getInstance()->getWinSize());
  full->setOpacity(0);
  // Opacity and the fourth colour component are one value: 160 goes in as alpha and comes out of
  // getOpacity(), and setOpacity(0) shows up in getColor4B().
  EXPECT_EQ(full->getColor4B(), Color4B(0, 0, 0, 0));
}

}  // namespace
