// Pictures the spin games share: the mini-game folder's buttons and the
// currency icons of the card-reel art.
#pragma once

#include <string>

namespace spinpics {

constexpr const char* kMiniFolder = "971bd474e5a7356bab62ac018ec06c47/";
constexpr const char* kClose = "533929e24532729ec403143a6cdd1998/btn_close.txt";
constexpr const char* kAutoOff = "971bd474e5a7356bab62ac018ec06c47/tuquay_unselect.txt";
constexpr const char* kAutoOn = "971bd474e5a7356bab62ac018ec06c47/tuquay_select.txt";
constexpr const char* kCashIcon = "971bd474e5a7356bab62ac018ec06c47/10d1df79c11b3a3ae8dbd8ef0bc8df70/icon_zup.txt";
constexpr const char* kGoldIcon = "971bd474e5a7356bab62ac018ec06c47/10d1df79c11b3a3ae8dbd8ef0bc8df70/icon_xu.txt";

// A picture of the mini-game folder.
inline std::string mini(const std::string& name) { return kMiniFolder + name; }

}  // namespace spinpics
