/*
 * Splits the text of a JSON object into pairs of name and text. The document is parsed and its
 * depth checked before the first member is added, so a refusal leaves the list empty. Duplicate
 * names are kept as separate members.
 */
#include "JSONObject.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

constexpr int kMaxNesting = 64;

// Writing a value back to text recurses; refuse values nested deeper than
// any real argument is.
bool nestingWithin(const rapidjson::Value& root, int limit) {
  // An explicit stack replaces recursion, so the check itself cannot run out of call stack. The
  // root counts as depth 1: in {"a":[1]} the array is at 2 and the number at 3.
  std::vector<std::pair<const rapidjson::Value*, int>> pending{{&root, 1}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (depth > limit) return false;
    if (v->IsArray()) {
      for (const auto& e : v->GetArray()) pending.emplace_back(&e, depth + 1);
    } else if (v->IsObject()) {
      for (const auto& m : v->GetObject()) pending.emplace_back(&m.value, depth + 1);
    }
  }
  return true;
}

}  // namespace

bool JSONObject::parseObject(const std::string& json, std::vector<JSONObject>& members) {
  members.clear();
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (doc.HasParseError() || !doc.IsObject() || !nestingWithin(doc, kMaxNesting)) return false;
  members.reserve(doc.MemberCount());
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    // The length is passed along so that a name containing a NUL character is not cut short.
    std::string key(it->name.GetString(), it->name.GetStringLength());
    if (it->value.IsString()) {
      members.emplace_back(std::move(key), std::string(it->value.GetString(), it->value.GetStringLength()));
      continue;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    it->value.Accept(writer);
    members.emplace_back(std::move(key), std::string(buffer.GetString(), buffer.GetSize()));
  }
  return true;
}
