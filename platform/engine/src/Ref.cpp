/*
 * Counts references by hand and deletes an object when its count reaches zero; autorelease queues
 * a release that the pool carries out in clear. The shared flag outlives its object and turns
 * false in the destructor, so holders can check without keeping it alive.
 */
#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() {
  if (alive_) *alive_ = false;
}

std::shared_ptr<const bool> Ref::aliveFlag() {
  if (!alive_) alive_ = std::make_shared<bool>(true);
  return alive_;
}

void Ref::retain() {
  assert(referenceCount_ > 0);
  ++referenceCount_;
}

void Ref::release() {
  assert(referenceCount_ > 0);
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance().addObject(this);
  return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
  // Never destroyed: objects may still be released during static teardown.
  static AutoreleasePool* pool = new AutoreleasePool();
  return *pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
  // A destructor that calls clear again returns here; the outer loop finishes the work.
  if (clearing_) return;
  clearing_ = true;
  std::vector<Ref*> batch;
  while (!objects_.empty()) {
    // Objects queued during these releases go into the emptied list and are handled in the next
    // round.
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
    batch.clear();
  }
  clearing_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
