// What the lucky wheel's source files share.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "LanguageManager.h"

namespace wheel {

// The configuration's member name as text.
inline std::string member(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

inline std::string text(const char* key) { return getLanguageStringWithKey(key); }

}  // namespace wheel
