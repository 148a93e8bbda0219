#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {

// Stored settings: a JSON object in "UserDefault.json" in the writable folder
// (or the file set with setFilePath). Every change is written at once to a
// temporary file that then replaces the old one, so a crash leaves either
// the old or the new file. A torn or corrupt file reads as empty and is
// logged. Main thread only.
class UserDefault {
 public:
  static UserDefault* getInstance();
  static void destroyInstance();
  // Uses `path` from now on and loads it (tests point it at a temp dir).
  static void setFilePath(const std::string& path);
  static std::string getFilePath();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  std::int64_t getInt64ForKey(const std::string& key, std::int64_t defaultValue = 0);
  float getFloatForKey(const std::string& key, float defaultValue = 0.f);
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setInt64ForKey(const std::string& key, std::int64_t value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);

  bool hasKey(const std::string& key) const;
  void deleteValueForKey(const std::string& key);
  // Writes pending changes; returns false when the file could not be written.
  bool flush();

 private:
  struct Value {
    enum class Type { BOOL, INT, DOUBLE, STRING } type = Type::INT;
    bool b = false;
    std::int64_t i = 0;
    double d = 0;
    std::string s;
  };

  explicit UserDefault(std::string path);
  void load();
  void changed();
  const Value* find(const std::string& key) const;
  bool numberOf(const Value& v, double& out, std::int64_t& outInt, bool& isInt) const;

  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace engine
