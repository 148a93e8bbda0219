/*
 * Keeps the running actions of many nodes and advances them once per frame. Actions are grouped in
 * one Element per target, and byTarget_ finds the group that is still live. update() walks the
 * groups, steps what is due and drops what has finished. Since a step or a stop() can call back
 * into the manager, removal during a walk only empties slots and marks groups dead, and compact()
 * erases them once updating_ is false again.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

struct ActionManager::Element {
  Node* target = nullptr;
  std::vector<Action*> actions;  // retained; null once removed during a walk
  bool paused = false;
  // Set when live reaches zero. The target has then left byTarget_, so a later addAction() builds
  // a fresh Element instead of reviving this one.
  bool dead = false;
  // Counts the non-null slots; actions.size() can be larger until compact() runs.
  std::size_t live = 0;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  updating_ = false;
  removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = find(target);
  if (!e) {
    // Elements sit on the heap so that the raw pointers in byTarget_ stay valid when elements_
    // grows or shrinks.
    elements_.push_back(std::make_unique<Element>());
    e = elements_.back().get();
    e->target = target;
    e->paused = paused;
    byTarget_[target] = e;
  }
  action->retain();
  // update() skips an action stamped with the current frame. One added while frame_ is 7 gets its
  // first step in frame 8.
  action->addedFrame_ = frame_;
  e->actions.push_back(action);
  e->live++;
  action->startWithTarget(target);
}

void ActionManager::removeAt(Element& e, std::size_t index) {
  Action* a = e.actions[index];
  if (!a) return;
  e.actions[index] = nullptr;
  e.live--;
  // The slot is emptied before stop() runs, so a nested removal cannot find this action again. The
  // live check comes after it, so an action that stop() adds to the same target keeps the group
  // alive.
  if (a->getTarget()) a->stop();
  a->release();
  if (e.live == 0) {
    e.dead = true;
    byTarget_.erase(e.target);
  }
  needsCompact_ = true;
  if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  // The original target survives stop(), so an action that has already stopped can still be found.
  Element* e = find(action->getOriginalTarget());
  if (!e) return;
  for (std::size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i] == action) {
      removeAt(*e, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* e = find(target);
  if (!e) return;
  bool wasUpdating = updating_;
  updating_ = true;  // stop() may call back into us; keep slots stable
  for (std::size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i]) removeAt(*e, i);
  }
  // Restoring the old value, not plain false, keeps a call made inside update() from compacting
  // under the outer walk.
  updating_ = wasUpdating;
  if (!updating_) compact();
}

// Removes the first match only; INVALID_TAG matches nothing.
void ActionManager::removeActionByTag(int tag, Node* target) {
  Element* e = find(target);
  if (!e || tag == Action::INVALID_TAG) return;
  for (std::size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i] && e->actions[i]->getTag() == tag) {
      removeAt(*e, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Element* e = find(target);
  if (!e || tag == Action::INVALID_TAG) return;
  bool wasUpdating = updating_;
  updating_ = true;
  for (std::size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i] && e->actions[i]->getTag() == tag) removeAt(*e, i);
  }
  updating_ = wasUpdating;
  if (!updating_) compact();
}

void ActionManager::removeAllActions() {
  bool wasUpdating = updating_;
  updating_ = true;
  for (std::size_t k = 0; k < elements_.size(); ++k) {
    Element* e = elements_[k].get();
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
      if (e->actions[i]) removeAt(*e, i);
    }
  }
  updating_ = wasUpdating;
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Element* e = find(target);
  if (!e || tag == Action::INVALID_TAG) return nullptr;
  for (Action* a : e->actions) {
    if (a && a->getTag() == tag) return a;
  }
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Element* e = find(target);
  return e ? e->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
  std::size_t n = 0;
  for (const auto& e : elements_) n += e->dead ? 0 : e->live;
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) { update(dt, frame_ + 1); }

void ActionManager::update(float dt, std::uint64_t frame) {
  frame_ = frame;
  updating_ = true;
  // Elements appended during the walk only hold actions added this frame.
  const std::size_t count = elements_.size();
  for (std::size_t k = 0; k < count; ++k) {
    Element* e = elements_[k].get();
    // Actions appended to this element during the walk wait a frame too.
    const std::size_t n = e->actions.size();
    // The flags are tested again for each slot, so an action that pauses its target also holds
    // back the later ones in this frame.
    for (std::size_t i = 0; i < n && !e->dead && !e->paused; ++i) {
      Action* a = e->actions[i];
      if (!a || a->addedFrame_ >= frame) continue;
      // Our own reference keeps the action alive if its step removes it from the manager.
      a->retain();
      a->step(dt);
      // The slot no longer holds the action if the step removed it, and then there is nothing left
      // to remove.
      if (e->actions[i] == a && a->isDone()) removeAt(*e, i);
      a->release();
    }
  }
  updating_ = false;
  if (needsCompact_) compact();
}

void ActionManager::compact() {
  if (updating_) return;
  needsCompact_ = false;
  for (auto& e : elements_) {
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
  }
  elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const auto& e) { return e->dead; }),
                  elements_.end());
}

}  // namespace engine
