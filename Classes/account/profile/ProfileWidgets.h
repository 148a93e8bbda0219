// Pieces the profile tab, the edit popups and the player card share.
#pragma once

#include <cstdint>
#include <string>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace account {

constexpr const char* kAvatarFolder = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";
constexpr const char* kEditFramePicture = "50c999c80dda9d1475c8e52348d86e06/edit_box.txt";
constexpr const char* kBlueButtonPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";
constexpr const char* kCloseButtonPicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";
constexpr const char* kMoneyBoxPicture = "50c999c80dda9d1475c8e52348d86e06/bg_money.txt";
constexpr const char* kMoneyIconPicture = "50c999c80dda9d1475c8e52348d86e06/ic_mon.txt";
constexpr const char* kStatisticsFolder = "50c999c80dda9d1475c8e52348d86e06/";

// Tags of the value labels both the profile and the card carry.
constexpr int kDisplayNameTag = 264;
constexpr int kLevelTag = 265;
constexpr int kIdTag = 266;
constexpr int kPlayedTag = 271;
constexpr int kWonTag = 272;
constexpr int kLostTag = 273;

// The picture of an avatar id: its own from 100000 up, else picture 0.
std::string avatarPicture(std::int64_t avatarId);
// The picture of one of the 22 own avatars (index 0..21).
std::string ownAvatarPicture(int index);

// An edit frame centred at `centre` of `parent`, holding a box 0.8 times
// its size; masked when `password`. Returns the box (null when the frame
// picture is missing).
engine::ui::EditBox* addEditField(engine::Node* parent, const engine::Vec2& centre, float fontSize, int maxLength,
                                  const std::string& placeholder, bool password);

// The money icon and a cash label inside a money box: the label, or null.
engine::Label* addCashLabel(engine::Node* box, const std::string& text, const engine::Color3B& color);

// Percent of value in max, in 64 bits, clamped to 0..100; 0 when max <= 0.
int percentOf(std::int64_t value, std::int64_t max);

// The three match statistics (played, won, lost) inside `strip`: a picture,
// a caption and a value under it (tags 271..273), centred at 1/6, 1/2 and 5/6
// of its width.
void addStatistics(engine::Node* strip, float fontSize, const engine::Color3B& captionColor,
                   const engine::Color3B& valueColor);
// Fills them (lost is played minus won, as the server counts it) and centres
// each value under its caption.
void showStatistics(engine::Node* root, std::int32_t played, std::int32_t won);

// The text of the child label (searched below `root`) with that tag.
void setLabelText(engine::Node* root, int tag, const std::string& text);

}  // namespace account
