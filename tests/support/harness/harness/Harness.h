#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace harness {

// Runs scenes headless for a test. Construction resets every engine
// singleton and points the writable folder (and so the stored settings) at a
// fresh temporary directory; destruction tears it all down again.
class Harness {
 public:
  static constexpr float kFrameSeconds = 1.f / 60.f;

  Harness();
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Extra resets run by every Harness before and after a test (other parts
  // of the engine register theirs).
  static void addResetHook(std::function<void()> hook);
  // The reset a Harness does, for tests that manage the engine themselves.
  static void resetEngine();

  // Runs (or replaces) the scene and completes the switch with a frame that
  // takes no time, so the scene is running on return.
  void run(engine::Scene* scene);
  engine::Scene* scene() const;
  // The running scene's main layer, child tag 2000.
  engine::Node* mainLayer() const;

  // Moves the clock on by `ms` in frames of 1/60 s; the last frame is
  // shorter when `ms` is not a whole number of frames.
  void advance(double ms);
  void frames(int count);
  void step(float seconds);

  // Depth-first from the running scene (or `root`); shallower matches first.
  engine::Node* find(int tag) const;
  static engine::Node* find(engine::Node* root, int tag);
  // Each tag is searched below the previous match: {2000, 5020, 224}.
  engine::Node* findPath(std::initializer_list<int> tags) const;
  static engine::Node* findPath(engine::Node* root, std::initializer_list<int> tags);
  engine::Node* findByName(const std::string& name) const;
  static engine::Node* findByName(engine::Node* root, const std::string& name);
  template <class T>
  std::vector<T*> findAll(engine::Node* root = nullptr) const {
    std::vector<T*> out;
    walk(root ? root : scene(), [&](engine::Node* n) {
      if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    });
    return out;
  }
  // Every node of the subtree, parents before children, in draw order.
  static void walk(engine::Node* root, const std::function<void(engine::Node*)>& visit);

  static bool visibleInTree(const engine::Node* node);
  static std::string text(const engine::Node* node);
  static engine::Vec2 worldCenter(const engine::Node* node);

  // Touches through the event dispatcher; true when something took it.
  bool touchBegan(const engine::Vec2& location);
  bool touchMoved(const engine::Vec2& location);
  bool touchEnded(const engine::Vec2& location);
  bool touchCancelled(const engine::Vec2& location);
  // At the node's world centre; null nodes fail the test.
  bool tap(const engine::Node* node);
  bool tapBegan(const engine::Node* node);
  bool tapEnded(const engine::Node* node);
  bool tapAt(const engine::Vec2& location);
  // Nodes that claimed the last touch that began, front first.
  const std::vector<engine::Node*>& lastClaimants() const;

  engine::LogCapture& log() { return *log_; }
  bool logged(const std::string& text) const { return log_->contains(text); }

  const std::string& tempDir() const { return tempDir_; }
  std::string dump() const;

 private:
  std::string tempDir_;
  std::unique_ptr<engine::LogCapture> log_;
};

}  // namespace harness
