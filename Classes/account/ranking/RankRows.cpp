/*
 * Makes the small nodes that ranking rows have in common and adds them straight to the row passed
 * in. Each helper that adds a node leaves the row unchanged when the row is null or its picture or
 * label cannot be made, so a row can lack a piece and still be shown.
 */
#include "RankRows.h"

#include "Common.h"
#include "MLabel.h"
#include "MSprite.h"
#include "profile/ProfileWidgets.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace ranking {

std::string medalPicture(int rank) {
  if (rank < 1 || rank > 3) return {};
  return "35cb570bd7672694df3aa9843db7f1fd/top" + std::to_string(rank) + ".txt";
}

engine::Node* addAvatar(engine::Node* row, int avatarId, float height, const engine::Vec2& position) {
  engine::Sprite* avatar = MSprite::create(account::avatarPicture(avatarId));
  if (!avatar || !row) return nullptr;
  avatar->setName("avatar");
  const float h = avatar->getContentSize().height;
  // One factor for both directions keeps the proportions: a picture 120 high asked to be 60 gets
  // 0.5. A height of zero leaves the scale as it is.
  if (h > 0.f) avatar->setScale(height / h);
  avatar->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
  avatar->setPosition(position);
  row->addChild(avatar);
  return avatar;
}

engine::Node* addRankCell(engine::Node* row, int rank, const std::string& otherwise, float textSize,
                          const engine::Vec2& position, float medalScale) {
  if (!row) return nullptr;
  engine::Node* cell = nullptr;
  const std::string medal = medalPicture(rank);
  if (!medal.empty()) {
    // For ranks 1 to 3 a medal that does not load leaves no cell at all; the text is used just for
    // other ranks.
    if (engine::Sprite* picture = MSprite::create(medal)) {
      picture->setScale(medalScale);
      cell = picture;
    }
  } else {
    cell = MLabel::create(otherwise, textSize, kYellow, true);
  }
  if (!cell) return nullptr;
  cell->setName("rank");
  cell->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  cell->setPosition(position);
  row->addChild(cell);
  return cell;
}

void addSeparator(engine::Node* row, float width) {
  engine::Sprite* line = MSprite::create(kSeparatorPicture);
  if (!line || !row) return;
  const float w = line->getContentSize().width;
  // Stretches the line sideways and keeps its thickness. With width 1000 and a picture 480 wide
  // the factor is 960 / 480 = 2, and starting at x = 20 it ends at 980, with equal margins.
  if (w > 0.f) line->setScaleX(0.96f * width / w);
  line->setAnchorPoint(engine::Vec2::ZERO);
  line->setPosition(0.02f * width, 0.f);
  row->addChild(line);
}

}  // namespace ranking
