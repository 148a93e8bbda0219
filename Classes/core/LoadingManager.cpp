/*
 * Builds a full-screen overlay that takes all touches, and starts and removes its spinner.
 * install() hands the network module two callbacks, one that creates the overlay and one that
 * starts the spinner. Removal does not rely on a stored pointer: it searches the running scene by
 * tag, so it does nothing when the overlay is already gone.
 */
#include "LoadingManager.h"

#include "NetworkManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

using namespace engine;

LoadingManager::~LoadingManager() = default;

bool LoadingManager::init() {
  if (!Node::init()) return false;
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();

  LayerColor* blocker = LayerColor::create(Color4B(255, 255, 255, 0), visible.width, visible.height);
  blocker->setPosition(origin);
  blocker->setOpacity(0);
  addChild(blocker);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Returning true claims the touch, and with swallowing on, a claimed touch goes no further to
  // the listeners behind.
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, blocker);

  // Missing frame (sheets not loaded): the overlay still blocks touches.
  if (Sprite* spinner = Sprite::createWithSpriteFrameName(kSpinnerFrame)) {
    spinner->setTag(kSpinnerTag);
    spinner->setPosition(origin + Vec2(visible.width / 2, visible.height / 2));
    addChild(spinner);
  }
  setTag(kTag);
  return true;
}

void LoadingManager::showLoading() {
  Node* spinner = getChildByTag(kSpinnerTag);
  if (spinner == nullptr) return;
  // Without this, a second call would add another rotation to the running one and the spinner
  // would turn faster each time.
  spinner->stopAllActions();
  spinner->setOpacity(0);
  // 15 degrees every 0.1 s is 150 degrees a second, a full turn in 2.4 s. The rotation runs
  // alongside the fade, so the spinner is already turning when it appears.
  spinner->runAction(RepeatForever::create(RotateBy::create(0.1f, 15.f)));
  spinner->runAction(Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.25f)));
}

void LoadingManager::hideLoading() {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (scene == nullptr) return;
  Node* layer = scene->getChildByTag(kMainLayerTag);
  if (layer == nullptr) return;
  Node* overlay = layer->getChildByTag(kTag);
  if (overlay == nullptr) return;
  if (Node* spinner = overlay->getChildByTag(kSpinnerTag)) spinner->stopAllActions();
  // The overlay removed may be this very node, so nothing here uses a member afterwards.
  layer->removeChild(overlay, true);
}

void LoadingManager::install() {
  LoadingOverlayHooks hooks;
  hooks.create = []() -> Node* { return LoadingManager::create(); };
  hooks.show = [](Node* node) {
    // The hook receives a plain Node, so the cast makes a node of another type a no-op.
    if (auto* overlay = dynamic_cast<LoadingManager*>(node)) overlay->showLoading();
  };
  NetworkManager::setLoadingOverlayHooks(std::move(hooks));
}
