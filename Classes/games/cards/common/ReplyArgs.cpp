/*
 * Turns reply arguments that arrive as text into typed lists or a single number without ever
 * failing the caller. The three list functions differ only in the reader lambda they pass to one
 * shared template, which parses the text, walks the members and logs what it drops. Bad input
 * costs one member or yields an empty list, so callers get a usable result and the log holds the
 * only trace of the loss.
 */
#include "ReplyArgs.h"

#include "ArgumentList.h"
#include "engine/Log.h"

namespace betting {

namespace {

// Pairs come out in the order of the text and a repeated id is kept twice, as nothing is sorted or
// merged. With numbers asked for, {"12":5,"x":6,"13":"7"} gives just (12, 5): "x" is no id and "7"
// is a string.
template <class Value, class Read>
std::vector<std::pair<std::int64_t, Value>> idMembers(std::string_view text, const char* what, Read read) {
  std::vector<std::pair<std::int64_t, Value>> out;
  auto doc = velkro::parseJson(text);
  if (!doc || !doc.value().IsObject()) {
    engine::log("%s is not a JSON object", what);
    return out;
  }
  for (auto it = doc.value().MemberBegin(); it != doc.value().MemberEnd(); ++it) {
    auto id = velkro::parseInt64(std::string_view(it->name.GetString(), it->name.GetStringLength()));
    // Made anew for each member, so a failed read cannot carry a value into the next one.
    Value v{};
    if (!id || !read(it->value, v)) {
      engine::log("a member of %s is malformed", what);
      continue;
    }
    out.emplace_back(id.value(), std::move(v));
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::int64_t, std::string>> idTexts(std::string_view text, const char* what) {
  return idMembers<std::string>(text, what, [](const rapidjson::Value& v, std::string& out) {
    if (!v.IsString()) return false;
    out.assign(v.GetString(), v.GetStringLength());
    return true;
  });
}

std::vector<std::pair<std::int64_t, std::int64_t>> idNumbers(std::string_view text, const char* what) {
  return idMembers<std::int64_t>(text, what, [](const rapidjson::Value& v, std::int64_t& out) {
    // There is no conversion here: a quoted number or one with a fraction is refused, not rounded.
    if (!v.IsInt64()) return false;
    out = v.GetInt64();
    return true;
  });
}

std::vector<std::pair<std::int64_t, bool>> idFlags(std::string_view text, const char* what) {
  return idMembers<bool>(text, what, [](const rapidjson::Value& v, bool& out) {
    if (v.IsBool()) {
      out = v.GetBool();
      return true;
    }
    // Some servers write the flags as texts.
    if (!v.IsString()) return false;
    const std::string_view t(v.GetString(), v.GetStringLength());
    if (t != "true" && t != "false") return false;
    out = t == "true";
    return true;
  });
}

std::int64_t number64(std::string_view text, const char* what) {
  auto v = velkro::parseInt64(text);
  if (!v) engine::log("%s is not a number", what);
  // A result of 0 can also be a genuine "0"; only the log line tells the two apart.
  return v.valueOr(0);
}

}  // namespace betting
