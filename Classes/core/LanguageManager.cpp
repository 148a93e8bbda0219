/*
 * Loads a table of texts from a JSON file and answers lookups from it. Loading a file reads its
 * text and passes it to loadText, which empties the table before it parses. A lookup falls back to
 * the key itself, so callers always get something to show.
 */
#include "LanguageManager.h"

#include <rapidjson/document.h>

#include <unordered_set>

#include "engine/FileUtils.h"

LanguageManager* LanguageManager::getInstance() {
  static LanguageManager* instance = [] {
    auto* m = new LanguageManager();
    m->loadFile(kLanguageFile);
    return m;
  }();
  return instance;
}

LanguageManager::LanguageManager() : fileName_(kLanguageFile) {}

bool LanguageManager::loadFile(const std::string& path) {
  fileName_ = path;
  return loadText(engine::FileUtils::getInstance()->getStringFromFile(path));
}

bool LanguageManager::loadText(const std::string& raw) {
  texts_.clear();
  // Cuts off what follows the last brace, which the parser would report as an error: {"a":"b"}xyz
  // is read as {"a":"b"}.
  const auto last = raw.rfind('}');
  if (last == std::string::npos) return false;
  const std::string text = raw.substr(0, last + 1);

  rapidjson::Document doc;
  // Iterative parsing: a deeply nested file cannot exhaust the stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return false;

  texts_.reserve(doc.MemberCount());
  // The first member of a name decides, as a lookup in the document would.
  std::unordered_set<std::string> seen;
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    std::string name(it->name.GetString(), it->name.GetStringLength());
    // The name is marked as seen before its type is checked, so in {"a":1,"a":"x"} the second
    // member is skipped too and "a" reads as "a".
    if (!seen.insert(name).second || !it->value.IsString()) continue;
    texts_.emplace(std::move(name), std::string(it->value.GetString(), it->value.GetStringLength()));
  }
  return true;
}

std::string LanguageManager::getStringForKey(const std::string& key) const {
  if (observer_) observer_(key);
  auto it = texts_.find(key);
  return it == texts_.end() ? key : it->second;
}

std::string getLanguageStringWithKey(const char* key) {
  // A null key is looked up as an empty string, since a std::string cannot be built from null.
  return LanguageManager::getInstance()->getStringForKey(key ? key : "");
}
