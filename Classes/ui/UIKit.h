// What every widget of the kit shares: the fonts, the tags screens look
// for, the encrypted-picture rule, the main layer, and the way texts reach a
// label (language texts through the checked formatter, names cut whole).
#pragma once

#include <cstddef>
#include <string>

#include "LanguageManager.h"
#include "TextFormat.h"

namespace engine {
class Node;
class Texture2D;
}  // namespace engine

namespace kit {

constexpr const char* kFontRegular = "cea9f1c524195564fe187a5dd3643cbc/MyriadPro_Cond.txt";
constexpr const char* kFontBold = "cea9f1c524195564fe187a5dd3643cbc/MyriadPro_BoldCond.txt";
constexpr const char* kFontTitle = "cea9f1c524195564fe187a5dd3643cbc/font_title.txt";
constexpr const char* kFontTitleGame = "cea9f1c524195564fe187a5dd3643cbc/font_title_game.txt";
constexpr const char* kFontMoneyWon = "cea9f1c524195564fe187a5dd3643cbc/font_thang.txt";
constexpr const char* kFontMoneyLost = "cea9f1c524195564fe187a5dd3643cbc/font_thua.txt";
constexpr const char* kFontSlotMoney = "cea9f1c524195564fe187a5dd3643cbc/slot_money.txt";
constexpr const char* kFontCountDown = "cea9f1c524195564fe187a5dd3643cbc/font_demnguoc.txt";

// Every scene keeps its content on this child.
constexpr int kMainLayerTag = 2000;
constexpr int kToastTag = 640;
constexpr int kToastZOrder = 55;
constexpr int kNotifyTag = 480;
constexpr int kNotifyZOrder = 56;
constexpr int kMessageBoxTag = 5010;
constexpr int kPopupZOrder = 53;

inline const char* font(bool bold) { return bold ? kFontBold : kFontRegular; }

// A path with ".txt" anywhere in it names an encrypted picture of the package.
bool isEncryptedPath(const std::string& path);

// The picture of an encrypted path, decrypted. A picture the package does
// not hold on this machine stands in as the engine's placeholder of its
// registered size, so layouts work headless; a file that is there but does
// not decrypt gives null.
engine::Texture2D* decryptedTexture(const std::string& path);

// The running scene's main layer, or null.
engine::Node* mainLayer();

// The text of a language key (the key itself when the file lacks it).
inline std::string text(const std::string& key) { return getLanguageStringWithKey(key.c_str()); }

// A language text with placeholders, filled by the checked formatter: a text
// whose placeholders do not fit the arguments is shown unfilled.
template <typename... Args>
std::string textf(const std::string& key, const Args&... args) {
  return formatText(text(key), args...);
}

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// code-point boundary.
std::string cutBytes(const std::string& text, std::size_t maxBytes);

// A name that fits a label: at most `maxBytes` bytes, cut between code
// points, with "..." after a cut.
std::string cutName(const std::string& name, std::size_t maxBytes);

}  // namespace kit
