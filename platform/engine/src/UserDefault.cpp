/*
 * Keeps typed settings in memory and mirrors them to one JSON file. The single instance is built
 * on first use and reads the file then; after that, each set, and each delete that removed
 * something, rewrites the whole file. Getters convert between stored types where they can and
 * otherwise return the caller's default. A failed write leaves dirty_ set, so the next change,
 * flush or destroyInstance tries again.
 */
#include "engine/UserDefault.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {
UserDefault* g_instance = nullptr;
std::string g_path;  // empty: the default in the writable folder
constexpr const char* kFileName = "UserDefault.json";
// Settings are small; anything beyond this is not ours.
constexpr long kMaxFileSize = 16L * 1024 * 1024;
}  // namespace

// The path is settled here once and copied into the instance, so it stays the same until the
// instance is destroyed.
UserDefault* UserDefault::getInstance() {
  if (!g_instance) {
    std::string path = g_path.empty() ? FileUtils::getInstance()->getWritablePath() + kFileName : g_path;
    g_instance = new UserDefault(path);
    g_instance->load();
  }
  return g_instance;
}

void UserDefault::destroyInstance() {
  // Setters flush at once, so dirty_ is still set here only when an earlier write failed; this is
  // the last attempt to save those values.
  if (g_instance && g_instance->dirty_) g_instance->flush();
  delete g_instance;
  g_instance = nullptr;
}

// Unsaved values go to the old file, because flush uses the instance's own path_. The next
// getInstance then loads from the new path, and pointers obtained earlier are no longer valid.
void UserDefault::setFilePath(const std::string& path) {
  destroyInstance();
  g_path = path;
}

std::string UserDefault::getFilePath() {
  return g_path.empty() ? FileUtils::getInstance()->getWritablePath() + kFileName : g_path;
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {}

// Replaces everything in memory with the file's contents. A missing, oversized or corrupt file
// leaves the map empty, and the file itself stays as it is until the next successful flush
// overwrites it.
void UserDefault::load() {
  values_.clear();
  FILE* f = std::fopen(path_.c_str(), "rb");
  if (!f) return;  // first run
  std::string text;
  char buf[8192];
  std::size_t n;
  bool tooBig = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    // Checked inside the loop so that memory use stops at the limit plus at most one buffer.
    if (static_cast<long>(text.size()) > kMaxFileSize) {
      tooBig = true;
      break;
    }
  }
  std::fclose(f);
  if (tooBig) {
    log("UserDefault: %s is too large, starting with defaults", path_.c_str());
    return;
  }
  if (text.empty()) return;

  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    log("UserDefault: %s is corrupt (%s at %zu), starting with defaults", path_.c_str(),
        doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "not an object",
        doc.HasParseError() ? doc.GetErrorOffset() : std::size_t{0});
    return;
  }
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    Value v;
    const auto& j = it->value;
    if (j.IsBool()) {
      v.type = Value::Type::BOOL;
      v.b = j.GetBool();
    } else if (j.IsInt64()) {
      v.type = Value::Type::INT;
      v.i = j.GetInt64();
    } else if (j.IsNumber()) {
      v.type = Value::Type::DOUBLE;
      v.d = j.GetDouble();
    } else if (j.IsString()) {
      v.type = Value::Type::STRING;
      v.s.assign(j.GetString(), j.GetStringLength());
    } else {
      // Skipped entries (null, arrays, objects) are not kept in memory, so the next flush drops
      // them from the file.
      continue;  // not one of ours
    }
    // When a name occurs twice in the file, the later entry wins.
    values_[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(v);
  }
}

const UserDefault::Value* UserDefault::find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Returns false when the value has no usable number. On success out is always filled, but outInt
// only when isInt is true, so callers must test isInt before reading it.
bool UserDefault::numberOf(const Value& v, double& out, std::int64_t& outInt, bool& isInt) const {
  switch (v.type) {
    case Value::Type::BOOL:
      outInt = v.b ? 1 : 0;
      out = static_cast<double>(outInt);
      isInt = true;
      return true;
    case Value::Type::INT:
      outInt = v.i;
      out = static_cast<double>(v.i);
      isInt = true;
      return true;
    case Value::Type::DOUBLE:
      out = v.d;
      isInt = false;
      return std::isfinite(v.d);
    case Value::Type::STRING: {
      // A number stored as text still reads as that number.
      if (v.s.empty()) return false;
      const char* s = v.s.c_str();
      char* end = nullptr;
      // strtoll reports overflow only through errno and does not reset it on success, so a stale
      // error would reject a good number.
      errno = 0;
      long long ll = std::strtoll(s, &end, 10);
      // The whole text must be consumed. "12" is accepted here, "1.5" stops at the dot and is
      // retried as a double, and "12abc" fails both attempts. An integer too long for 64 bits also
      // falls through to the double.
      if (errno == 0 && end && *end == '\0') {
        outInt = ll;
        out = static_cast<double>(ll);
        isInt = true;
        return true;
      }
      errno = 0;
      double d = std::strtod(s, &end);
      if (errno == 0 && end && *end == '\0' && std::isfinite(d)) {
        out = d;
        isInt = false;
        return true;
      }
      return false;
    }
  }
  return false;
}

// The words "true" and "false" are matched exactly; other text must read as a number. Thus "0"
// gives false, "2" gives true and "yes" gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
  const Value* v = find(key);
  if (!v) return defaultValue;
  if (v->type == Value::Type::BOOL) return v->b;
  if (v->type == Value::Type::STRING) {
    if (v->s == "true") return true;
    if (v->s == "false") return false;
  }
  double d;
  std::int64_t i;
  bool isInt;
  if (!numberOf(*v, d, i, isInt)) return defaultValue;
  return isInt ? i != 0 : d != 0;
}

// A stored value outside the int range yields the default, not a clamped number.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
  std::int64_t wide = getInt64ForKey(key, defaultValue);
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(wide);
}

std::int64_t UserDefault::getInt64ForKey(const std::string& key, std::int64_t defaultValue) {
  const Value* v = find(key);
  if (!v) return defaultValue;
  double d;
  std::int64_t i;
  bool isInt;
  if (!numberOf(*v, d, i, isInt)) return defaultValue;
  if (isInt) return i;
  // The bounds sit just inside the int64 limits of about 9.22e18, because casting a double beyond
  // them is undefined. Within them the fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (d < -9.2e18 || d > 9.2e18) return defaultValue;
  return static_cast<std::int64_t>(d);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
  return static_cast<float>(getDoubleForKey(key, defaultValue));
}

// Integers come back as doubles, so those beyond 2^53 may lose their lowest digits.
double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
  const Value* v = find(key);
  if (!v) return defaultValue;
  double d;
  std::int64_t i;
  bool isInt;
  if (!numberOf(*v, d, i, isInt)) return defaultValue;
  return d;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
  const Value* v = find(key);
  if (!v) return defaultValue;
  switch (v->type) {
    case Value::Type::STRING:
      return v->s;
    case Value::Type::BOOL:
      return v->b ? "true" : "false";
    case Value::Type::INT:
      return std::to_string(v->i);
    case Value::Type::DOUBLE: {
      char buf[64];
      // Seventeen significant digits let the text be read back as the same double, at the price of
      // output such as 0.10000000000000001 for 0.1.
      std::snprintf(buf, sizeof buf, "%.17g", v->d);
      return buf;
    }
  }
  return defaultValue;
}

// Like the other setters, replaces the whole entry, so the key takes on the new type whatever it
// held before. Setting an equal value still writes the file.
void UserDefault::setBoolForKey(const std::string& key, bool value) {
  Value v;
  v.type = Value::Type::BOOL;
  v.b = value;
  values_[key] = v;
  changed();
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { setInt64ForKey(key, value); }

void UserDefault::setInt64ForKey(const std::string& key, std::int64_t value) {
  Value v;
  v.type = Value::Type::INT;
  v.i = value;
  values_[key] = v;
  changed();
}

void UserDefault::setFloatForKey(const std::string& key, float value) { setDoubleForKey(key, value); }

void UserDefault::setDoubleForKey(const std::string& key, double value) {
  Value v;
  v.type = Value::Type::DOUBLE;
  v.d = std::isfinite(value) ? value : 0.0;  // JSON has no NaN or infinity
  values_[key] = v;
  changed();
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
  Value v;
  v.type = Value::Type::STRING;
  v.s = value;
  values_[key] = std::move(v);
  changed();
}

bool UserDefault::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void UserDefault::deleteValueForKey(const std::string& key) {
  if (values_.erase(key)) changed();
}

// Writes synchronously on the calling thread. The result of flush is not passed on, so a setter's
// caller does not learn of a failed write.
void UserDefault::changed() {
  dirty_ = true;
  flush();
}

// Serialises the full map each time. With nothing pending it returns true without touching the
// file.
bool UserDefault::flush() {
  if (!dirty_) return true;
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  for (const auto& [key, v] : values_) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    switch (v.type) {
      case Value::Type::BOOL:
        writer.Bool(v.b);
        break;
      case Value::Type::INT:
        writer.Int64(v.i);
        break;
      case Value::Type::DOUBLE:
        writer.Double(v.d);
        break;
      case Value::Type::STRING:
        writer.String(v.s.data(), static_cast<rapidjson::SizeType>(v.s.size()));
        break;
    }
  }
  writer.EndObject();
  if (!FileUtils::getInstance()->writeStringToFile(std::string(buffer.GetString(), buffer.GetSize()), path_)) {
    log("UserDefault: could not write %s", path_.c_str());
    return false;
  }
  // Cleared only after the write succeeded; clearing it earlier would lose the retry.
  dirty_ = false;
  return true;
}

}  // namespace engine
