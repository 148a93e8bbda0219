// What the parts of the Xoc Dia table's sources share: the picture
// folders and the text lookup.
#pragma once

#include <string>

#include "LanguageManager.h"
#include "XocDiaGates.h"
#include "engine/Node.h"

namespace xocdia::scene {

inline const std::string kFolder = xocdia::kFolder;
inline const std::string kButtons = "533929e24532729ec403143a6cdd1998/";

inline std::string text(const char* key) { return getLanguageStringWithKey(key); }

inline engine::Vec2 centreOf(const engine::Node* n) { return n ? n->getPosition() : engine::Vec2(0, 0); }

}  // namespace xocdia::scene
