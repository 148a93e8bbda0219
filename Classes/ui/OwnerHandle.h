// How a popup or dialog reaches the screen or game that opened it when that
// one may go first (a mini-game overlay leaves on a server reply while its
// popups sit on the scene's main layer): never through a raw pointer.
//
// OwnerHandle<L> keeps the listener and, when the listener is a node, a weak
// handle to it: get() reads null once that node is deleted or has left the
// running scene. closeWithOwner() closes the dialog in the first frame its
// owner is gone. A listener that is not a node (one the dialog owns, or a
// test's) is not watched.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/Node.h"

namespace kit {

template <class L>
class OwnerHandle {
 public:
  OwnerHandle() = default;
  explicit OwnerHandle(L* listener) { reset(listener); }

  void reset(L* listener) {
    listener_ = listener;
    node_ = engine::WeakPtr<engine::Node>(dynamic_cast<engine::Node*>(listener));
    watched_ = node_.get() != nullptr;
  }

  // The listener, or null once its node has gone.
  L* get() const { return gone() ? nullptr : listener_; }
  // The watched node has been deleted or has left the running scene.
  bool gone() const {
    if (!watched_) return false;
    engine::Node* node = node_.get();
    return !node || !node->isRunning();
  }
  bool watched() const { return watched_; }
  engine::Node* node() const { return node_.get(); }

 private:
  L* listener_ = nullptr;
  engine::WeakPtr<engine::Node> node_;
  bool watched_ = false;
};

// Runs `close` in the first frame (while `dialog` is in the running scene)
// in which `gone` holds; the check goes with the dialog.
inline void closeWithOwner(engine::Node* dialog, std::function<bool()> gone, std::function<void()> close) {
  static const std::string kKey = "close_with_owner";
  dialog->unschedule(kKey);
  dialog->schedule(
      [gone = std::move(gone), close = std::move(close)](float) {
        if (gone()) close();
      },
      0.f, kKey);
}

}  // namespace kit
