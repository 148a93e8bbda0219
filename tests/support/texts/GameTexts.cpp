/*
 * Reads the language file named by VELKRO_LANGUAGE_FILE, either into the shared LanguageManager or
 * into a separate instance built on the first gameText call.
 */
#include "texts/GameTexts.h"

#include <fstream>
#include <sstream>

#include "LanguageManager.h"

namespace harness {
namespace {

std::string readGameTexts() {
  std::ifstream in(VELKRO_LANGUAGE_FILE, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const LanguageManager& fileTexts() {
  static const LanguageManager* texts = [] {
    auto* t = new LanguageManager();
    t->loadText(readGameTexts());
    return t;
  }();
  return *texts;
}

}  // namespace

const char* gameTextsFile() { return VELKRO_LANGUAGE_FILE; }

bool loadGameTexts() { return LanguageManager::getInstance()->loadText(readGameTexts()); }

std::string gameText(const std::string& key) {
  const std::string text = fileTexts().getStringForKey(key);
  // A lookup that returns its own key counts as a missing text and becomes empty.
  return text == key ? std::string() : text;
}

}  // namespace harness
