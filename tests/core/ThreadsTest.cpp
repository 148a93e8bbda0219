#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Common.h"
#include "credentials/CredentialStore.h"

namespace {

// The request senders read the session id on their own threads while the
// main thread sets it; the network threads read the idle flag.
TEST(CommonThreads, SessionIdAndFlagsAreSafeToShare) {
  credentials::setStore(std::make_unique<credentials::MemoryCredentialStore>());
  credentials::store().set(Common::KEY_SESSION_ID, "stored");
  Common* c = Common::getInstance();
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const std::string s = c->getSessionId();
        if (s != "stored" && s != "abc" && s != "defgh") ++bad;
        (void)c->isIdle();
        c->addTryToConnect();
        credentials::store().get("fb_access_token");
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    c->setSessionId(i % 3 == 0 ? Common::kNoSession : (i % 3 == 1 ? "abc" : "defgh"));
    c->setIdle(i % 2 == 0);
    credentials::store().set("fb_access_token", std::to_string(i));
  }
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad, 0);
  c->setIdle(false);
  c->setTryToConnect(0);
  c->setSessionId(Common::kNoSession);
  credentials::setStore(nullptr);
}

}  // namespace
