// What the Tai Xiu overlay's files share: its picture folder, the dice,
// the Nặn title colour and the reading of a number argument.
#pragma once

#include <optional>
#include <string>

#include "ArgumentList.h"
#include "TextFormat.h"
#include "engine/Types.h"

namespace taixiu::overlay {

constexpr const char* kFolder = "9f26dfc48cab9e3455d63c12b7a089be/";
inline std::string pic(const char* name) { return std::string(kFolder) + name; }
inline std::string diePicture(int value) { return formatText("9f26dfc48cab9e3455d63c12b7a089be/%d.txt", value); }

const engine::Color3B kNanTitle(217, 210, 203);

// The integer value of an argument; nothing when it is not a number.
inline std::optional<int> intValue(const std::string& text) {
  const auto v = velkro::parseInt32(text);
  if (!v) return std::nullopt;
  return v.value();
}

}  // namespace taixiu::overlay
