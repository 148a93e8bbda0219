// Records every language key a test program looks up and, when the program
// ends, fails it for each key the generated language file lacks: the screens
// may ask only for keys that have a text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LanguageManager.h"
#include "texts/GameTexts.h"

namespace {

class KeyRecord : public ::testing::Environment {
 public:
  void SetUp() override {
    LanguageManager::getInstance()->setLookupObserver([this](const std::string& key) {
      if (!key.empty()) keys_.insert(key);
    });
  }

  void TearDown() override {
    LanguageManager::getInstance()->setLookupObserver(nullptr);
    for (const std::string& key : keys_) {
      if (harness::gameText(key).empty())
        ADD_FAILURE() << "the screens looked up \"" << key << "\", which " << harness::gameTextsFile()
                      << " lacks: give it a text in resources/texts/";
    }
  }

 private:
  std::set<std::string> keys_;
};

[[maybe_unused]] ::testing::Environment* const kKeyRecord = ::testing::AddGlobalTestEnvironment(new KeyRecord);

}  // namespace
