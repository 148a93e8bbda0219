/*
 * Loads a fixed list of JSON files into one map from member name to JSON text, and parses a member
 * into a protobuf message each time get() asks for it. All files share one set of names. load()
 * gives either the complete set or null with a reason. standard() keeps the outcome of a single
 * load, success or failure, behind a mutex until setStandardDir() clears it.
 */
#include "Fixtures.h"

#include <google/protobuf/util/json_util.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <mutex>
#include <sstream>

#ifndef VELKRO_DEVSERVER_FIXTURES
// A relative path, so without the build's definition the folder is looked up from the working
// directory.
#define VELKRO_DEVSERVER_FIXTURES "fixtures"
#endif

namespace devserver {

namespace {

// Far above any fixture of ours; a larger file is a mistake, not data.
constexpr std::size_t kMaxFileBytes = 4u << 20;

// Guards the four variables below.
std::mutex g_standardMutex;
std::string g_standardDir = VELKRO_DEVSERVER_FIXTURES;
std::shared_ptr<const Fixtures> g_standard;
std::string g_standardError;
// Tells a failed load from one not yet tried, as g_standard is null in both cases; a failure is
// therefore not retried on each call.
bool g_standardTried = false;

bool readFile(const std::string& path, std::string& content, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when it fails, which is refused here as well. A file of exactly 4 MiB still
  // passes.
  if (size < 0 || std::size_t(size) > kMaxFileBytes) {
    error = path + ": too large for a fixture";
    return false;
  }
  in.seekg(0);
  std::ostringstream s;
  s << in.rdbuf();
  content = s.str();
  return true;
}

}  // namespace

const std::vector<std::string>& Fixtures::files() {
  static const std::vector<std::string> kFiles = {"account.json", "wallet.json", "taixiu.json", "wheel.json"};
  return kFiles;
}

std::shared_ptr<const Fixtures> Fixtures::load(const std::string& dir, std::string& error) {
  auto fixtures = std::make_shared<Fixtures>();
  // Both "data" and "data/" lead to data/wallet.json; an empty dir leaves the bare file name.
  const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  for (const std::string& file : files()) {
    std::string text;
    if (!readFile(base + file, text, error)) return nullptr;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
      error = base + file + ": " + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
              std::to_string(doc.GetErrorOffset());
      return nullptr;
    }
    if (!doc.IsObject()) {
      error = base + file + ": not a JSON object";
      return nullptr;
    }
    for (const auto& member : doc.GetObject()) {
      const std::string name(member.name.GetString(), member.name.GetStringLength());
      if (!member.value.IsObject()) {
        error = base + file + ": " + name + " is not an object";
        return nullptr;
      }
      // RapidJSON keeps repeated members of an object, so this catches a name used twice in one
      // file as well as in two.
      if (fixtures->members_.count(name)) {
        error = base + file + ": " + name + " is named twice";
        return nullptr;
      }
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      member.value.Accept(writer);
      fixtures->members_[name] = std::string(buffer.GetString(), buffer.GetSize());
    }
  }
  return fixtures;
}

void Fixtures::setStandardDir(std::string dir) {
  // Sets handed out earlier stay alive through their shared_ptr; the next standard() call does the
  // reading.
  std::lock_guard<std::mutex> lock(g_standardMutex);
  g_standardDir = std::move(dir);
  g_standard.reset();
  g_standardTried = false;
}

std::shared_ptr<const Fixtures> Fixtures::standard() {
  std::lock_guard<std::mutex> lock(g_standardMutex);
  if (!g_standardTried) {
    g_standardTried = true;
    g_standardError.clear();
    // Runs under the lock, so simultaneous first callers wait and share one result. load() must
    // not take this mutex, which is not recursive.
    g_standard = load(g_standardDir, g_standardError);
  }
  return g_standard;
}

std::string Fixtures::standardError() {
  std::lock_guard<std::mutex> lock(g_standardMutex);
  return g_standardError;
}

bool Fixtures::get(const std::string& name, google::protobuf::Message& out) const {
  out.Clear();
  const auto it = members_.find(name);
  if (it == members_.end()) return false;
  google::protobuf::util::JsonParseOptions options;
  // A misspelt field in a fixture makes get() fail instead of being dropped unnoticed.
  options.ignore_unknown_fields = false;
  if (!google::protobuf::util::JsonStringToMessage(it->second, &out, options).ok()) {
    // A failed parse can leave some fields filled.
    out.Clear();
    return false;
  }
  return true;
}

bool Fixtures::raw(const std::string& name, std::string& out) const {
  const auto it = members_.find(name);
  if (it == members_.end()) return false;
  out = it->second;
  return true;
}

std::vector<std::string> Fixtures::names() const {
  std::vector<std::string> out;
  for (const auto& [name, text] : members_) out.push_back(name);
  return out;
}

}  // namespace devserver
