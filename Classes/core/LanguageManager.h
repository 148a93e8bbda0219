// The user texts: language key -> Vietnamese text, from "vi2.json" in the
// package (plain JSON, one object of string members). Loaded once; a key
// that is missing, or whose value is not a string, reads as the key itself.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

class LanguageManager {
 public:
  static constexpr const char* kLanguageFile = "vi2.json";

  // The first call loads the language file through the engine's file access.
  static LanguageManager* getInstance();

  LanguageManager();
  virtual ~LanguageManager() = default;

  std::string getStringForKey(const std::string& key) const;

  // Replaces the texts with those of a file or of a JSON text (start-up,
  // tests). Anything after the last "}" is ignored; a text that is not a
  // JSON object leaves no texts (false).
  bool loadFile(const std::string& path);
  bool loadText(const std::string& text);
  const std::string& getFileName() const { return fileName_; }
  std::size_t size() const { return texts_.size(); }

  // Called with every key looked up, found or not (tests record the keys the
  // screens ask for); an empty function stops it.
  using LookupObserver = std::function<void(const std::string& key)>;
  void setLookupObserver(LookupObserver observer) { observer_ = std::move(observer); }

 private:
  std::string fileName_;
  LookupObserver observer_;
  std::unordered_map<std::string, std::string> texts_;
};

std::string getLanguageStringWithKey(const char* key);
