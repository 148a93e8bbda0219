// One member of a flat JSON object: its name and its value as text.
#pragma once

#include <string>
#include <vector>

class JSONObject {
 public:
  JSONObject() = default;
  JSONObject(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}

  const std::string& getKey() const { return key_; }
  void setKey(const std::string& key) { key_ = key; }
  const std::string& getValue() const { return value_; }
  void setValue(const std::string& value) { value_ = value; }

  // The members of a JSON object text, in order. A string value is taken as
  // it is; any other value as its JSON text ("12", "true", "[1,2]").
  // Anything but an object gives false and no members.
  static bool parseObject(const std::string& json, std::vector<JSONObject>& members);

 private:
  std::string key_;
  std::string value_;
};
