/*
 * Checks which node's listener receives a touch and which phases follow. The fixture's touchable()
 * and listen() attach listeners that write name.phase to a shared journal; the harness then
 * injects touches, and the tests compare the journal. Listeners are asked from the front of the
 * drawn scene to the back. One that returns true from onTouchBegan claims the touch and gets its
 * later phases, and if it also swallows, those behind it hear nothing.
 */
#include <gtest/gtest.h>

#include <map>

#include "harness/Harness.h"

using namespace engine;

namespace {

class TouchTest : public ::testing::Test {
 public:
  void SetUp() override {
    scene = Scene::create();
    h.run(scene);
  }

  // A full-screen node whose listener records every phase under `name`.
  Node* touchable(Node* parent, const std::string& name, int z, bool claim = true, bool swallow = true) {
    auto* n = Node::create();
    n->setName(name);
    n->setContentSize(Size(1280, 720));
    parent->addChild(n, z);
    listen(n, name, claim, swallow);
    return n;
  }

  EventListenerTouchOneByOne* listen(Node* n, const std::string& name, bool claim = true, bool swallow = true) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // Captures name and claim by value, since the listener outlives this call. The location is not
    // tested: claim alone decides the answer.
    l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
      journal.push_back(name + ".began");
      lastLocation = t->getLocation();
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + ".moved"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + ".ended"); };
    l->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + ".cancelled"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    return l;
  }

  static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

  std::vector<std::string> journal;
  // Written by the began handlers only, so moves and ends do not change it.
  Vec2 lastLocation;
  harness::Harness h;
  Scene* scene = nullptr;
};

using J = std::vector<std::string>;

TEST_F(TouchTest, TheNodeDrawnOnTopGetsTheTouchFirst) {
  struct Case {
    const char* name;
    std::function<void(TouchTest&, Node* root)> build;
    std::string first;
  };
  // z is compared among siblings alone: deep and its parent both have z 100, but their ancestor
  // low is at 0 and dialog at 53, so dialog wins. A child with negative z is drawn before its
  // parent and is therefore asked after it.
  const Case cases[] = {
      {"higher z",
       [](TouchTest& t, Node* r) {
         t.touchable(r, "high", 5);
         t.touchable(r, "low", 1);
       },
       "high"},
      {"later sibling at equal z",
       [](TouchTest& t, Node* r) {
         t.touchable(r, "earlier", 0);
         t.touchable(r, "later", 0);
       },
       "later"},
      {"child over parent",
       [](TouchTest& t, Node* r) {
         Node* parent = t.touchable(r, "parent", 0);
         t.touchable(parent, "child", 0);
       },
       "child"},
      {"parent over child with negative z",
       [](TouchTest& t, Node* r) {
         Node* parent = t.touchable(r, "parent", 0);
         t.touchable(parent, "under", -1);
       },
       "parent"},
      {"a deep child of a lower sibling loses to a higher sibling",
       [](TouchTest& t, Node* r) {
         auto* low = Node::create();
         r->addChild(low, 0);
         auto* mid = Node::create();
         low->addChild(mid, 100);
         t.touchable(mid, "deep", 100);
         t.touchable(r, "dialog", 53);
       },
       "dialog"},
      {"blocker added later at z 0 beats bars but not z 53",
       [](TouchTest& t, Node* r) {
         t.touchable(r, "bar", 0);
         t.touchable(r, "popup", 53);
         // Added after bar at the same z, it covers bar, yet stays under popup.
         t.touchable(r, "blocker", 0);
       },
       "popup"},
      {"re-setting z moves a node to the front",
       [](TouchTest& t, Node* r) {
         Node* a = t.touchable(r, "a", 1);
         t.touchable(r, "b", 1);
         a->setLocalZOrder(1);
       },
       "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* root = Node::create();
    scene->addChild(root);
    c.build(*this, root);
    journal.clear();
    EXPECT_TRUE(h.touchBegan(Vec2(100, 100)));
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), c.first + ".began");
    EXPECT_EQ(journal.size(), 1u) << "a swallowing claim stops the rest";
    h.touchEnded(Vec2(100, 100));
    // Takes this case's listeners out of the tree so that they cannot claim the next case's touch.
    root->removeFromParent();
  }
}

TEST_F(TouchTest, ClaimingAndSwallowingDecideWhoElseHearsIt) {
  struct Case {
    const char* name;
    bool topClaims, topSwallows;
    J expected;
  };
  // Swallowing works only together with a claim: in the last case top swallows but declines, so
  // bottom is still asked, and top gets no end.
  const Case cases[] = {
      {"claims and swallows", true, true, {"top.began", "top.ended"}},
      {"claims without swallowing", true, false, {"top.began", "bottom.began", "top.ended", "bottom.ended"}},
      {"does not claim", false, true, {"top.began", "bottom.began", "bottom.ended"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* root = Node::create();
    scene->addChild(root);
    touchable(root, "bottom", 0);
    touchable(root, "top", 1, c.topClaims, c.topSwallows);
    journal.clear();
    h.tapAt(Vec2(10, 10));
    EXPECT_EQ(journal, c.expected);
    root->removeFromParent();
  }
}

TEST_F(TouchTest, MovedEndedAndCancelledGoOnlyToTheClaimant) {
  touchable(scene, "a", 0);
  h.touchBegan(Vec2(1, 2));
  h.touchMoved(Vec2(3, 4));
  h.touchEnded(Vec2(5, 6));
  h.touchBegan(Vec2(1, 2));
  h.touchCancelled(Vec2(1, 2));
  EXPECT_EQ(journal, (J{"a.began", "a.moved", "a.ended", "a.began", "a.cancelled"}));
  EXPECT_EQ(lastLocation, Vec2(1, 2));
  journal.clear();
  EXPECT_FALSE(h.touchEnded(Vec2(0, 0))) << "an end without a begin reaches nobody";
  EXPECT_TRUE(journal.empty());
}

TEST_F(TouchTest, HiddenAndDetachedNodesTakeNoTouches) {
  Node* under = touchable(scene, "under", 0);
  Node* hiddenParent = Node::create();
  // z 10 puts this branch above under, so a check of the node's own visibility alone would let
  // inHidden take the tap.
  scene->addChild(hiddenParent, 10);
  touchable(hiddenParent, "inHidden", 0);
  hiddenParent->setVisible(false);
  auto* detached = Node::create();
  detached->retain();
  listen(detached, "detached");
  h.tapAt(Vec2(5, 5));
  EXPECT_EQ(journal, (J{"under.began", "under.ended"}));
  detached->release();
  (void)under;
}

TEST_F(TouchTest, ListenersFollowTheirNodeOutOfAndBackIntoTheTree) {
  Node* n = touchable(scene, "n", 0);
  n->retain();
  n->removeFromParentAndCleanup(true);  // clean-up keeps listeners
  h.tapAt(Vec2(5, 5));
  EXPECT_TRUE(journal.empty()) << "paused while out of the tree";
  auto* next = Scene::create();
  // n joins a scene that has not been run yet, so its listener has to come back when h.run()
  // starts that scene.
  next->addChild(n);
  n->release();
  h.run(next);
  h.tapAt(Vec2(5, 5));
  EXPECT_EQ(journal, (J{"n.began", "n.ended"}));
}

TEST_F(TouchTest, ListenerMayRemoveAllListenersOfItsNodeFromItsOwnCallback) {
  auto* card = Node::create();
  card->setContentSize(Size(100, 100));
  scene->addChild(card, 1);
  touchable(scene, "below", 0);
  int calls = 0;
  auto* l = EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  l->onTouchBegan = [&](Touch*, Event*) {
    ++calls;
    // Removes l itself while it is being called. The claim still counts for this touch, so below
    // hears nothing, but the end has no listener left to reach.
    dispatcher()->removeEventListenersForTarget(card);
    return true;
  };
  l->onTouchEnded = [&](Touch*, Event*) { ADD_FAILURE() << "removed listener got the end"; };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, card);
  listen(card, "second");
  // second swallows the tap, so l behind it on the same node is not asked.
  h.tapAt(Vec2(10, 10));
  EXPECT_EQ(calls, 0) << "the listener added last on a node hears first";
  journal.clear();
  dispatcher()->removeEventListenersForTarget(card);
  dispatcher()->addEventListenerWithSceneGraphPriority(l, card);
  h.tapAt(Vec2(10, 10));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(journal.empty()) << "it swallowed the touch";
  // The card has no listeners left, so the touch falls through to below.
  h.tapAt(Vec2(10, 10));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(journal, (J{"below.began", "below.ended"}));
}

TEST_F(TouchTest, DisabledDispatchDeliversNothing) {
  touchable(scene, "a", 0);
  dispatcher()->setEnabled(false);
  // tapAt() reports whether the touch was claimed.
  EXPECT_FALSE(h.tapAt(Vec2(1, 1)));
  dispatcher()->setEnabled(true);
  EXPECT_TRUE(h.tapAt(Vec2(1, 1)));
  // One pair, from the second tap; the first left nothing.
  EXPECT_EQ(journal, (J{"a.began", "a.ended"}));
}

TEST_F(TouchTest, TapHitsTheWorldCentreOfANode) {
  auto* box = Node::create();
  box->setContentSize(Size(200, 100));
  box->setAnchorPoint(Vec2(0.5f, 0.5f));
  box->setPosition(640, 360);
  auto* parent = Node::create();
  parent->setPosition(10, 20);
  parent->addChild(box);
  scene->addChild(parent);
  bool inside = false;
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch* t, Event*) {
    Vec2 p = box->convertTouchToNodeSpace(t);
    // The hit test is done in box's own space, where its corner is (0, 0) whatever its anchor or
    // parent.
    inside = Rect(0, 0, 200, 100).containsPoint(p);
    lastLocation = t->getLocation();
    return inside;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, box);
  EXPECT_TRUE(h.tap(box));
  EXPECT_TRUE(inside);
  // box's anchor is its centre, at (640, 360) in a parent moved by (10, 20), so the tap lands at
  // (650, 380).
  EXPECT_EQ(lastLocation, Vec2(650, 380));
  ASSERT_EQ(h.lastClaimants().size(), 1u);
  EXPECT_EQ(h.lastClaimants()[0], box);
}

}  // namespace
