/*
 * Gives tests a headless engine to drive: scenes are run, the clock is stepped and touches are
 * sent through the Director that is current at the time of the call. A process-wide list of hooks
 * is shared by all Harness objects, and other files add to it while they are being initialised.
 * The reset runs those hooks both when a Harness is built and when it is destroyed, so state set
 * by one test does not reach the next. Node searches start at the running scene or at a given root
 * and give null when nothing matches.
 */
#include "harness/Harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>

namespace harness {
namespace {
// Built on first use, so a static initialiser in another file can add a hook whatever the order in
// which files are initialised. The list is never deleted, which keeps it usable while the process
// exits.
std::vector<std::function<void()>>& resetHooks() {
  static auto* hooks = new std::vector<std::function<void()>>();
  return *hooks;
}
constexpr int kMainLayerTag = 2000;
}  // namespace

void Harness::addResetHook(std::function<void()> hook) {
  // An empty function is dropped here, because calling it during a reset would throw
  // std::bad_function_call.
  if (hook) resetHooks().push_back(std::move(hook));
}

void Harness::resetEngine() {
  engine::Director::destroyInstance();
  // Hooks run in the order they were added, after the Director is gone but while FileUtils and the
  // other singletons below still stand. A hook must not add another: the vector could reallocate
  // under this loop.
  for (auto& hook : resetHooks()) hook();
  // Cleared after the hooks, so objects they autorelease are let go in the same reset.
  engine::AutoreleasePool::getInstance().clear();
  engine::UserDefault::destroyInstance();
  engine::UserDefault::setFilePath(std::string());
  engine::FileUtils::destroyInstance();
  engine::AudioEngine::destroyInstance();
  engine::Device::reset();
  engine::Clock::reset();
  // A fixed seed makes each test start from the same random sequence.
  engine::seedRandom(5489u);
}

Harness::Harness() {
  // The reset has to come first: it destroys FileUtils, and a writable path set earlier would go
  // with it.
  resetEngine();
  std::string pattern = (std::filesystem::temp_directory_path() / "velkro-test-XXXXXX").string();
  // mkdtemp replaces the X's inside the buffer it is given, hence the writable string. It returns
  // null on failure, and tempDir_ then stays empty.
  if (char* dir = ::mkdtemp(pattern.data())) tempDir_ = dir;
  EXPECT_FALSE(tempDir_.empty()) << "no temporary directory";
  engine::FileUtils::getInstance()->setWritablePath(tempDir_ + "/writable/");
  log_ = std::make_unique<engine::LogCapture>();
}

Harness::~Harness() {
  resetEngine();
  // Released after the reset, so the capture still exists while the hooks run.
  log_.reset();
  if (!tempDir_.empty()) {
    std::error_code ec;
    // The error_code form reports file errors without throwing, which matters in a destructor. A
    // folder that cannot be removed does not fail the test.
    std::filesystem::remove_all(tempDir_, ec);
  }
}

void Harness::run(engine::Scene* scene) {
  engine::Director* director = engine::Director::getInstance();
  if (!director->getRunningScene()) {
    director->runWithScene(scene);
  } else {
    director->replaceScene(scene);
    director->step(0.f);
  }
}

engine::Scene* Harness::scene() const { return engine::Director::getInstance()->getRunningScene(); }

engine::Node* Harness::mainLayer() const {
  engine::Scene* s = scene();
  return s ? s->getChildByTag(kMainLayerTag) : nullptr;
}

// Zero or negative time runs no frame. 40 ms runs three: two of about 16.667 ms and a last one of
// about 6.667 ms.
void Harness::advance(double ms) {
  double remaining = ms / 1000.0;
  // Sub-microsecond leftovers are rounding, not time.
  while (remaining > 1e-7) {
    // For 16.6667 ms a full frame would leave about 0.00003 ms, so the line below stretches this
    // one frame to cover it all.
    double dt = std::min<double>(kFrameSeconds, remaining);
    // A frame that would leave a sliver behind takes it along.
    if (remaining - dt < 1e-7) dt = remaining;
    engine::Director::getInstance()->step(static_cast<float>(dt));
    // Subtracts the float the engine was given rather than the double, so rounding does not build
    // up between the two clocks.
    remaining -= static_cast<double>(static_cast<float>(dt));
  }
}

void Harness::frames(int count) {
  for (int i = 0; i < count; ++i) engine::Director::getInstance()->step(kFrameSeconds);
}

void Harness::step(float seconds) { engine::Director::getInstance()->step(seconds); }

void Harness::walk(engine::Node* root, const std::function<void(engine::Node*)>& visit) {
  if (!root) return;
  // The child list is copied after this call, so children the visitor adds to this node are walked
  // too.
  visit(root);
  // Copy: a visitor may change the tree.
  std::vector<engine::Node*> children = root->getChildren();
  // The copy holds plain pointers and retains nothing, so a visitor must not free a sibling that
  // is still to come.
  for (engine::Node* c : children) walk(c, visit);
}

engine::Node* Harness::find(int tag) const { return find(scene(), tag); }

engine::Node* Harness::find(engine::Node* root, int tag) {
  if (!root) return nullptr;
  // Breadth-first, so the shallowest match wins; each level by the index.
  std::deque<engine::Node*> queue{root};
  while (!queue.empty()) {
    engine::Node* n = queue.front();
    queue.pop_front();
    // Tests the children of n, so the root's own tag is never matched. If one child of the root
    // has a grandchild tagged 7 and another child is itself tagged 7, the child is returned.
    if (engine::Node* hit = n->getChildByTag(tag)) return hit;
    for (engine::Node* c : n->getChildren()) queue.push_back(c);
  }
  return nullptr;
}

engine::Node* Harness::findPath(std::initializer_list<int> tags) const { return findPath(scene(), tags); }

engine::Node* Harness::findPath(engine::Node* root, std::initializer_list<int> tags) {
  engine::Node* n = root;
  for (int tag : tags) {
    // Takes the first match at each step and does not go back: {5, 9} gives null when the
    // shallowest 5 has no 9 below it, even if another 5 has. An empty list returns the root.
    n = find(n, tag);
    if (!n) return nullptr;
  }
  return n;
}

engine::Node* Harness::findByName(const std::string& name) const { return findByName(scene(), name); }

// Searches in the same order as find by tag, and likewise leaves out the root's own name.
engine::Node* Harness::findByName(engine::Node* root, const std::string& name) {
  if (!root) return nullptr;
  std::deque<engine::Node*> queue{root};
  while (!queue.empty()) {
    engine::Node* n = queue.front();
    queue.pop_front();
    if (engine::Node* hit = n->getChildByName(name)) return hit;
    for (engine::Node* c : n->getChildren()) queue.push_back(c);
  }
  return nullptr;
}

bool Harness::visibleInTree(const engine::Node* node) { return node && node->isVisibleInTree(); }

std::string Harness::text(const engine::Node* node) { return node ? node->describeText() : std::string(); }

engine::Vec2 Harness::worldCenter(const engine::Node* node) {
  if (!node) return engine::Vec2();
  const engine::Size& s = node->getContentSize();
  return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

namespace {
// Asked for anew on each call, because a reset destroys the Director and a kept pointer would
// outlive it.
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
}  // namespace

bool Harness::touchBegan(const engine::Vec2& p) { return dispatcher()->dispatchTouch(engine::TouchPhase::BEGAN, p); }
bool Harness::touchMoved(const engine::Vec2& p) { return dispatcher()->dispatchTouch(engine::TouchPhase::MOVED, p); }
bool Harness::touchEnded(const engine::Vec2& p) { return dispatcher()->dispatchTouch(engine::TouchPhase::ENDED, p); }
bool Harness::touchCancelled(const engine::Vec2& p) {
  return dispatcher()->dispatchTouch(engine::TouchPhase::CANCELLED, p);
}

// Both results are stored before they are combined. Joining the two calls with || would skip the
// end of a touch whose beginning was claimed.
bool Harness::tapAt(const engine::Vec2& p) {
  bool began = touchBegan(p);
  bool ended = touchEnded(p);
  return began || ended;
}

bool Harness::tap(const engine::Node* node) {
  EXPECT_NE(node, nullptr) << "tap on a missing node";
  // EXPECT_NE records a failure but lets the test go on, so null still has to be stopped here.
  if (!node) return false;
  return tapAt(worldCenter(node));
}

bool Harness::tapBegan(const engine::Node* node) {
  EXPECT_NE(node, nullptr) << "touch on a missing node";
  return node && touchBegan(worldCenter(node));
}

bool Harness::tapEnded(const engine::Node* node) {
  EXPECT_NE(node, nullptr) << "touch on a missing node";
  // The centre is worked out again, so a node that moved since tapBegan gets the end of the touch
  // at its new place.
  return node && touchEnded(worldCenter(node));
}

const std::vector<engine::Node*>& Harness::lastClaimants() const { return dispatcher()->lastClaimants(); }

std::string Harness::dump() const {
  engine::Scene* s = scene();
  return s ? s->dumpTree() : std::string("(no scene)\n");
}

}  // namespace harness
