#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of every node. Targets are stepped in the order they got
// their first action, and a target's actions in the order they were run, so
// completions within a frame are deterministic. An action run during frame N
// is first stepped in frame N+1.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Retains the action and starts it on `target` now.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  std::size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Marks the start of frame `frame`: what is added from now on first runs
  // in the frame after it.
  void beginFrame(std::uint64_t frame) { frame_ = frame; }
  void update(float dt, std::uint64_t frame);
  void update(float dt);

 private:
  struct Element;
  Element* find(const Node* target) const;
  void removeAt(Element& element, std::size_t index);
  void compact();

  std::vector<std::unique_ptr<Element>> elements_;
  std::unordered_map<const Node*, Element*> byTarget_;
  std::uint64_t frame_ = 0;
  bool updating_ = false;
  bool needsCompact_ = false;
};

}  // namespace engine
