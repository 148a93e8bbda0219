/*
 * Counts the updates, enters and exits a node receives, optionally writes each as label.event to a
 * shared journal, and sets a caller's flag on destruction; journal and flag stay the caller's and
 * must outlive the node.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

// A node that records what the engine does to it.
class Probe : public engine::Node {
 public:
  static Probe* create(std::vector<std::string>* journal = nullptr, std::string label = "probe",
                       bool* deleted = nullptr) {
    auto* p = new Probe();
    p->journal_ = journal;
    p->label_ = std::move(label);
    p->deleted_ = deleted;
    p->autorelease();
    return p;
  }
  ~Probe() override {
    if (deleted_) *deleted_ = true;
  }

  void update(float dt) override {
    ++updates;
    lastDt = dt;
    note("update");
    // Runs after the counter rises, so a callback can compare updates with the current call's
    // number.
    if (onUpdate) onUpdate(dt);
  }
  void onEnter() override {
    ++enters;
    note("enter");
    Node::onEnter();
  }
  void onExit() override {
    ++exits;
    note("exit");
    Node::onExit();
  }
  const char* kind() const override { return "Probe"; }

  int updates = 0;
  int enters = 0;
  int exits = 0;
  float lastDt = 0;
  std::function<void(float)> onUpdate;

 private:
  void note(const char* what) {
    if (journal_) journal_->push_back(label_ + "." + what);
  }
  std::vector<std::string>* journal_ = nullptr;
  std::string label_;
  bool* deleted_ = nullptr;
};
