// The wallet screens on the virtual clock over a running main layer: their
// requests recorded as decoded messages, replies pushed into the reply
// queue, the real picture pack and language file.
#pragma once

#include <gtest/gtest.h>

#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MToast.h"
#include "NetworkManager.h"
#include "PendingRequests.h"
#include "RequestBook.h"
#include "TableSenders.h"
#include "engine/Engine.h"
#include "harness/PicturePack.h"
#include "harness/RecordingSenders.h"
#include "harness/SceneFixture.h"
#include "harness/WidgetHarness.h"
#include "texts/GameTexts.h"

namespace wallettest {

class WalletTest : public harness::MainLayerTest {
 protected:
  void SetUp() override {
    harness::installPicturePack();
    harness::loadGameTexts();
    MainLayerTest::SetUp();
    table::setSendersForTesting(&senders);
    queue().clear();
    PendingRequests::shared().reset();
    replies::book::reset();
  }
  void TearDown() override {
    PendingRequests::shared().reset();
    replies::book::reset();
    queue().clear();
    table::setSendersForTesting(nullptr);
    MainLayerTest::TearDown();
  }

 public:
  static ReplyQueue& queue() { return NetworkManager::getInstance()->listEvent; }

  // Queues a reply and lets a frame poll it.
  template <class T>
  void reply(const T& message, int typeId) {
    queue().push(QueuedReply{std::unique_ptr<google::protobuf::Message>(new T(message)), typeId, ++serial});
    h.frames(2);
  }

  // A case of a table starts with no money request waiting.
  static void forgetPendingRequests() {
    PendingRequests::shared().reset();
    replies::book::reset();
  }

  static std::string text(const std::string& key) { return harness::gameText(key); }
  bool shows(const std::string& shown) const { return harness::showsText(main, shown); }
  bool showsKey(const std::string& key) const { return shows(text(key)); }

  // The texts of the toasts under `root`.
  static std::vector<std::string> toasts(engine::Node* root) {
    std::vector<std::string> out;
    harness::Harness::walk(root, [&](engine::Node* n) {
      if (auto* toast = dynamic_cast<MToast*>(n)) out.push_back(toast->getLabelMessage()->getString());
    });
    return out;
  }

  // Every line logged so far joined, to look for secrets.
  std::string logText() {
    std::string all;
    for (const std::string& line : h.log().lines()) all += line + "\n";
    return all;
  }

  harness::RecordingSenders senders;
  std::uint64_t serial = 0;
};

}  // namespace wallettest
