// One frame of a busy scene against the 16.7 ms frame budget, and node
// lookup by tag.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Seconds per frame at 60 frames a second, used for the budget counter of the busy scene.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// A node whose update does almost nothing, so the scheduled updates measure the cost of the
// dispatch rather than the work of the node.
class Ticker : public Node {
 public:
  void update(float dt) override { total_ += dt; }
  float total_ = 0;
};

// Destroying the director first drops the scene, actions and listeners it held, so each benchmark
// starts from a new director running an empty scene.
void freshEngine() {
  Director::destroyInstance();
  Director::getInstance()->runWithScene(Scene::create());
}

// 2,000 nodes in 20 layers, 300 running actions, 50 scheduled updates.
void buildBusyScene() {
  Scene* scene = Director::getInstance()->getRunningScene();
  int made = 0, acting = 0, updating = 0;
  for (int l = 0; l < 20; ++l) {
    auto* layer = Layer::create();
    scene->addChild(layer, l, 1000 + l);
    ++made;
    // The layers count as nodes too: one layer and 99 children make 100, and 20 such layers reach
    // 2,000.
    for (int i = 0; i < 99 && made < 2000; ++i, ++made) {
      Node* n;
      // Even indexes become tickers until there are 50. The first layer has exactly 50 even
      // indexes, 0 to 98, so all tickers end up there.
      if (updating < 50 && i % 2 == 0) {
        auto* t = new Ticker();
        // A node made with new has to be handed to the autorelease pool by hand; after that the
        // layer's reference keeps it alive.
        t->autorelease();
        n = t;
      } else {
        n = Node::create();
      }
      n->setContentSize(Size(40, 40));
      n->setPosition(static_cast<float>(i * 12), static_cast<float>(l * 36));
      layer->addChild(n, i % 5, i);
      if (auto* t = dynamic_cast<Ticker*>(n); t && updating < 50) {
        t->scheduleUpdate();
        ++updating;
      }
      // Indexes 1, 7, up to 97 give 17 acting nodes a layer, so the 300 are used up in the
      // eighteenth layer. These indexes are odd, so no ticker also runs an action.
      if (acting < 300 && i % 6 == 1) {
        // The four kinds take turns, which gives 75 actions of each.
        switch (acting % 4) {
          case 0:
            n->runAction(RepeatForever::create(RotateBy::create(0.5f, 30)));
            break;
          case 1:
            // The second move undoes the first, so the node returns to its place after each round
            // instead of drifting away over a long run.
            n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.25f, Vec2(0, 10)),
                                                                MoveBy::create(0.25f, Vec2(0, -10)))));
            break;
          case 2:
            n->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.3f, 100), FadeTo::create(0.3f, 255),
                                                                DelayTime::create(0.1f), CallFunc::create([] {}))));
            break;
          default:
            n->runAction(RepeatForever::create(Spawn::create(ScaleTo::create(0.4f, 1.2f), TintTo::create(0.4f, 255, 0, 0))));
            break;
        }
        ++acting;
      }
    }
  }
  Director::getInstance()->step(0);  // drain the creation pool
}

void BM_StepEmptyScene(benchmark::State& state) {
  freshEngine();
  // An untimed step takes the first frame after the start out of the measurement.
  Director::getInstance()->step(0);
  for (auto _ : state) Director::getInstance()->step(1.f / 60);
  Director::destroyInstance();
}
BENCHMARK(BM_StepEmptyScene);

void BM_StepBusyScene(benchmark::State& state) {
  freshEngine();
  buildBusyScene();
  Director* director = Director::getInstance();
  for (auto _ : state) director->step(1.f / 60);
  // Both counts are read while the scene is still alive; the director is destroyed only after the
  // counters are set.
  state.counters["actions"] = static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
  state.counters["updates"] = static_cast<double>(director->getScheduler()->updateCount());
  // Per cent of the 16.7 ms frame one step takes (rate, inverted, comes out
  // as time per iteration times 100 over the budget).
  state.counters["budget_pct"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds / 100.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Director::destroyInstance();
}
BENCHMARK(BM_StepBusyScene);

// A tap (began and ended) in the busy scene with 50 listeners, the top one
// claiming: the dispatcher ranks listeners by a walk of the whole tree.
void BM_TapBusyScene(benchmark::State& state) {
  freshEngine();
  buildBusyScene();
  Director* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  int added = 0;
  for (Node* layer : scene->getChildren()) {
    for (Node* n : layer->getChildren()) {
      // This leaves only the inner loop. The layers that follow are still visited, but each stops
      // at its first child.
      if (added >= 50) break;
      // Tags restart at 0 in each layer, and 25 of the 99 are multiples of four, so two layers
      // supply all 50 listeners.
      if (n->getTag() % 4 != 0) continue;
      auto* l = EventListenerTouchOneByOne::create();
      l->setSwallowTouches(true);
      // The lambda holds the node as a bare pointer, so the listener must not be called after the
      // node is gone; here the scene keeps the nodes until the director is destroyed.
      l->onTouchBegan = [n](Touch* t, Event*) { return n->getBoundingBox().containsPoint(t->getLocation()); };
      l->onTouchEnded = [](Touch*, Event*) {};
      director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
      ++added;
    }
  }
  director->step(0);
  for (auto _ : state) {
    // Both phases belong to one iteration: the end releases the touch that the beginning claimed,
    // so each pass starts with no touch held.
    director->getEventDispatcher()->dispatchTouch(TouchPhase::BEGAN, Vec2(20, 20));
    director->getEventDispatcher()->dispatchTouch(TouchPhase::ENDED, Vec2(20, 20));
  }
  Director::destroyInstance();
}
BENCHMARK(BM_TapBusyScene);

// Lookup by tag among `range(0)` children: should not grow with the count.
void BM_GetChildByTag(benchmark::State& state) {
  freshEngine();
  const int count = static_cast<int>(state.range(0));
  auto* parent = Node::create();
  // The parent is in no scene, so this reference is what keeps it alive during the loop; it is
  // released before the director goes.
  parent->retain();
  for (int i = 0; i < count; ++i) parent->addChild(Node::create(), 0, i);
  int tag = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parent->getChildByTag(tag));
    // 7919 shares no factor with 10, 100 or 2000, so the walk reaches each tag before repeating
    // one. With 10 children the tags go 0, 9, 8, 7 and so on.
    tag = (tag + 7919) % count;
  }
  parent->release();
  Director::destroyInstance();
}
BENCHMARK(BM_GetChildByTag)->Arg(10)->Arg(100)->Arg(2000);

void BM_GetChildByName(benchmark::State& state) {
  freshEngine();
  const int count = static_cast<int>(state.range(0));
  auto* parent = Node::create();
  parent->retain();
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // The names are kept in a vector so that building the strings stays out of the timed lookups.
    names.push_back("invite_play_" + std::to_string(i));
    parent->addChild(Node::create(), 0, names.back());
  }
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parent->getChildByName(names[k]));
    // The same stride as in the tag lookup, so neighbouring lookups do not ask for neighbouring
    // children when there are many.
    k = (k + 7919) % names.size();
  }
  parent->release();
  Director::destroyInstance();
}
BENCHMARK(BM_GetChildByName)->Arg(10)->Arg(2000);

}  // namespace
