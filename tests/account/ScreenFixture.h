// The lobby and the registration screen running with the composition
// installed, for the popups they open.
#pragma once

#include <string>
#include <vector>

#include "AccountFixture.h"
#include "RegisterScene.h"
#include "ShowGame.h"
#include "engine/Label.h"
#include "harness/WidgetHarness.h"

namespace accounttest {

class ScreenTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    setLobbySenders(&lobbySent);
    Common* c = Common::getInstance();
    c->setWebsiteUrl("http://h.vn");
    c->setServerAppVersion(1);
    c->setCashMoneyName("Zup");
    c->setEnablePurchaseCard(true);
    c->setEnablePurchaseCash(true);
  }
  void TearDown() override {
    setLobbySenders(nullptr);
    Common* c = Common::getInstance();
    c->setWebsiteUrl("");
    c->setServerAppVersion(0);
    c->setEventRule("");
    AccountTest::TearDown();
  }
  ShowGame* openLobby() {
    h.run(ShowGame::createScene(std::string(), false));
    h.advance(100);
    auto lobbies = h.findAll<ShowGame>();
    return lobbies.empty() ? nullptr : lobbies.front();
  }
  // The lobby's buttons act as the touch begins.
  template <class P>
  P* openFromLobby(int tag) {
    ShowGame* lobby = openLobby();
    if (!lobby) return nullptr;
    engine::Node* button = h.find(lobby, tag);
    if (button) {
      h.tapBegan(button);
      h.tapEnded(button);
    } else {
      // The lobby's frame has no button of this tag; its handler is reached
      // as a button of the tag reaches it.
      engine::Node* stand = engine::Node::create();
      stand->setTag(tag);
      lobby->menuCallBack(stand, ShowGame::TouchEventType::BEGAN);
    }
    h.advance(400);
    return popup<P>();
  }
  template <class P>
  P* popup() {
    auto all = h.findAll<P>();
    return all.empty() ? nullptr : all.back();
  }
  static std::string textOf(engine::Node* root, const std::string& name) {
    engine::Node* node = root ? harness::Harness::findByName(root, name) : nullptr;
    if (!node) return "<none>";
    if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
    return node->describeImage();
  }
  // The texts a person sees in a subtree.
  static std::vector<std::string> labels(engine::Node* root) {
    std::vector<std::string> out;
    harness::Harness::walk(root, [&](engine::Node* n) {
      if (auto* label = dynamic_cast<engine::Label*>(n)) {
        if (harness::Harness::visibleInTree(label) && !label->getString().empty()) out.push_back(label->getString());
      }
    });
    return out;
  }
  static bool shows(engine::Node* root, const std::string& text) {
    for (const std::string& s : labels(root)) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }

  harness::RecordingSenders lobbySent;
};

}  // namespace accounttest
