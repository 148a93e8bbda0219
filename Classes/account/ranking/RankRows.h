// Pieces shared by the ranking rows (event standings, top users, zone
// streaks): the avatar and medal pictures, the rank cell and the separator.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

namespace ranking {

constexpr const char* kSeparatorPicture = "50c999c80dda9d1475c8e52348d86e06/ic_line.txt";
const engine::Color3B kYellow(255, 211, 0);

// The medal of ranks 1 to 3; empty for other ranks.
std::string medalPicture(int rank);

// The avatar, anchored middle left at `position`, scaled to `height` high.
engine::Node* addAvatar(engine::Node* row, int avatarId, float height, const engine::Vec2& position);
// Rank 1..3: the medal at `position` (scale `medalScale`); other ranks the
// text `otherwise` as a bold yellow label of `textSize`. Named "rank".
engine::Node* addRankCell(engine::Node* row, int rank, const std::string& otherwise, float textSize,
                          const engine::Vec2& position, float medalScale = 1.f);
// The separator line along the row's bottom edge, 0.96 of its width.
void addSeparator(engine::Node* row, float width);

}  // namespace ranking
