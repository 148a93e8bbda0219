/*
 * Runs the change from one scene to another as a scene of its own. onEnter blocks touches and
 * starts the incoming scene, update reports progress from 0 to 1, and finish takes the old scene
 * down and hands the new one to the director. onExit unblocks touches and cleans up if the
 * transition is replaced early. finished_ and outExited_ keep the closing steps from running
 * twice.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
  auto* t = new TransitionScene();
  if (t->initWithDuration(duration, inScene)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
  if (!inScene || !Scene::init()) return false;
  // A negative duration becomes zero, which makes onEnter finish at once.
  duration_ = std::max(0.f, duration);
  inScene->retain();
  inScene_ = inScene;
  return true;
}

TransitionScene::~TransitionScene() {
  if (inScene_) inScene_->release();
  if (outScene_) outScene_->release();
}

void TransitionScene::setOutScene(Scene* scene) {
  if (scene == outScene_) return;
  // Retained before the old one is released; both references are given back in the destructor.
  if (scene) scene->retain();
  if (outScene_) outScene_->release();
  outScene_ = scene;
}

void TransitionScene::onEnter() {
  // The running checks here and in onExit keep blocking and unblocking of touches in pairs.
  if (isRunning()) return;
  Scene::onEnter();
  Director::getInstance()->getEventDispatcher()->blockTouches();
  if (outScene_) outScene_->onExitTransitionDidStart();
  inScene_->onEnter();
  onProgress(0.f);
  if (duration_ <= 0.f) {
    finish();
    return;
  }
  scheduleUpdate();
  // This timer ends the transition; update only reports progress.
  scheduleOnce([this](float) { finish(); }, duration_, "TransitionScene.finish");
}

void TransitionScene::finish() {
  if (finished_) return;
  finished_ = true;
  unscheduleUpdate();
  onProgress(1.f);
  if (outScene_ && !outExited_) {
    outExited_ = true;
    outScene_->onExit();
    outScene_->cleanup();
    // A fade hides the old scene in its second half, so it is made visible again in case it is
    // shown later.
    outScene_->setVisible(true);
  }
  inScene_->setVisible(true);
  // The director swaps us for the in scene at the end of this frame.
  Director::getInstance()->replaceScene(inScene_);
}

void TransitionScene::onExit() {
  if (!isRunning()) return;
  Scene::onExit();
  Director::getInstance()->getEventDispatcher()->unblockTouches();
  // Replaced before finishing: both scenes leave with us.
  if (!finished_) {
    finished_ = true;
    if (outScene_ && !outExited_) {
      outExited_ = true;
      outScene_->onExit();
      outScene_->cleanup();
    }
    // The new scene is left alone if the director is already running it; otherwise it was entered
    // by onEnter and must be exited here.
    if (Director::getInstance()->getRunningScene() != inScene_ && inScene_->isRunning()) {
      inScene_->onExit();
      inScene_->cleanup();
    }
  }
}

void TransitionScene::update(float dt) {
  if (finished_ || duration_ <= 0.f) return;
  elapsed_ += dt;
  onProgress(static_cast<float>(std::min(1.0, elapsed_ / duration_)));
}

void TransitionScene::cleanup() {
  Scene::cleanup();
}

void TransitionScene::dumpExtra(std::string& out, int depth) const {
  if (outScene_) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += "out:\n";
    dumpScene(outScene_, out, depth + 1);
  }
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += "in:\n";
  dumpScene(inScene_, out, depth + 1);
}

// Indents each line of the scene's dump by two spaces per depth level and ends the last line with
// a newline even if the dump lacks one.
void TransitionScene::dumpScene(const Scene* scene, std::string& out, int depth) const {
  std::string tree = scene->dumpTree();
  std::size_t pos = 0;
  while (pos < tree.size()) {
    std::size_t nl = tree.find('\n', pos);
    if (nl == std::string::npos) nl = tree.size();
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out.append(tree, pos, nl - pos);
    out += '\n';
    pos = nl + 1;
  }
}

TransitionFade* TransitionFade::create(float duration, Scene* inScene) {
  return create(duration, inScene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
  auto* t = new TransitionFade();
  if (t->initWithDuration(duration, inScene)) {
    t->fadeColor_ = color;
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

void TransitionFade::onProgress(float t) {
  // Old scene under a thickening cover, then the new one as it thins.
  bool secondHalf = t >= 0.5f;
  if (outScene_) outScene_->setVisible(!secondHalf);
  inScene_->setVisible(secondHalf);
  // The cover rises to full at the midpoint, where the scenes are swapped unseen, and falls again:
  // progress 0.25 and 0.75 both give 0.5, stored as 128.
  float cover = secondHalf ? (1.f - t) * 2.f : t * 2.f;
  coverOpacity_ = static_cast<std::uint8_t>(std::clamp(cover, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace engine
