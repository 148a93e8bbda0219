// The Ba Cay table's chicken pot: its total and the chips that fly into it
// and out to its winner.
#include <algorithm>
#include <string>
#include <utility>

#include "MLabel.h"
#include "MSprite.h"
#include "TextFormat.h"
#include "bacay/ThreeCardsScene.h"
#include "engine/Actions.h"
#include "engine/Label.h"

namespace {

std::string chipPicture(int denomination) {
  return ThreeCardsScene::picture(formatText("icon_chip%d.txt", denomination));
}

}  // namespace

// --- the chicken pot ---

void ThreeCardsScene::setChickenTotal(std::int64_t total) {
  // The total is kept even when there is no label to draw it; a total of zero shows as an empty
  // text, not as "0".
  chickenTotal = total;
  if (chickenLabel) chickenLabel->setString(total == 0 ? std::string() : std::to_string(total));
}

// The chips are children of the scene and the list only points at them, so each leaves its parent
// before the list that can find it is emptied.
void ThreeCardsScene::clearChipStacks() {
  for (ChipStack& stack : chipStacks) {
    for (engine::Sprite* chip : stack.chips) chip->removeFromParent();
  }
  chipStacks.clear();
}

std::vector<std::vector<engine::Sprite*>> ThreeCardsScene::getChipStacks() const {
  std::vector<std::vector<engine::Sprite*>> out;
  for (const ChipStack& s : chipStacks) out.push_back(s.chips);
  return out;
}

// Sends one chip per (denomination, count) pair from the player's seat to the plate. Without a
// seat or a plate nothing flies, and the stacks already shown stay.
void ThreeCardsScene::handleBetMoneyType(std::int64_t userId, const std::vector<std::pair<int, std::int64_t>>& chips) {
  Avatar* seat = findAvatarOfPlayer(userId);
  if (!seat || !chickenPlate) return;
  engine::Sprite* reference = MSprite::create(picture("icon_chip50.txt"));
  const float w = reference ? reference->getContentSize().width : 0.f;
  const engine::Rect plate = chickenPlate->getBoundingBox();
  // One flight replaces the stacks shown; all of its pairs stand together.
  ++chipFlight;
  const float n = static_cast<float>(chips.size());
  for (std::size_t k = 0; k < chips.size(); ++k) {
    const float i = static_cast<float>(k);
    // The landing points form a row centred on 90% of the plate's width: with three pairs and
    // chips 40 wide the offsets are -40, 0 and 40.
    const engine::Vec2 to(plate.getMinX() + 0.9f * plate.size.width + (i - (n - 1) / 2) * w, plate.getMinY());
    addCoin(chips[k].second, chips[k].first, seat->getPosition(), to);
  }
}

void ThreeCardsScene::addCoin(std::int64_t count, int denomination, engine::Vec2 from, engine::Vec2 to) {
  engine::Sprite* flying = MSprite::create(chipPicture(denomination));
  if (!flying) return;
  // The flight's number is copied because chipFlight may have moved on by the time this chip
  // lands.
  const int flight = chipFlight;
  // A huge pot is still a short stack: at most kStackChipCap chips drawn.
  const int drawn = static_cast<int>(std::clamp<std::int64_t>(count, 0, kStackChipCap));
  flying->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  flying->setPosition(from);
  addChild(flying, kChipZOrder);
  flying->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.5f, to), engine::CallFunc::create([this, flight, drawn, denomination, to] {
        // The first chip of a flight to land takes away the stacks of other flights; stacks with
        // its own number stay, so the pairs of one bet end up side by side.
        for (auto it = chipStacks.begin(); it != chipStacks.end();) {
          if (it->flight == flight) {
            ++it;
            continue;
          }
          for (engine::Sprite* chip : it->chips) chip->removeFromParent();
          it = chipStacks.erase(it);
        }
        ChipStack stack{flight, {}};
        for (int j = 0; j < drawn; ++j) {
          engine::Sprite* chip = MSprite::create(chipPicture(denomination));
          if (!chip) continue;
          const float h = chip->getContentSize().height;
          chip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
          chip->setPosition(to);
          // Chip j waits 0.05 j seconds, then rises by 0.2 j of its height: for a chip 50 high, j
          // = 3 starts after 0.15 s and rises 30.
          chip->runAction(engine::Sequence::create(
              engine::DelayTime::create(0.05f * static_cast<float>(j)),
              engine::MoveBy::create(0.05f, engine::Vec2(0, 0.2f * h * static_cast<float>(j)))));
          addChild(chip, kChipZOrder);
          stack.chips.push_back(chip);
        }
        chipStacks.push_back(std::move(stack));
      }),
      engine::RemoveSelf::create()));
}

void ThreeCardsScene::receiveMoneyFromBetChicken(std::int64_t userId) {
  Avatar* seat = findAvatarOfPlayer(userId);
  // With the winner not at the table, the stacks stay until clearChipStacks takes them.
  if (!seat) return;
  for (ChipStack& stack : chipStacks) {
    for (std::size_t j = 0; j < stack.chips.size(); ++j) {
      engine::Sprite* chip = stack.chips[j];
      // A chip may still be rising into its stack; that move would otherwise run together with the
      // flight to the seat.
      chip->stopAllActions();
      // Higher chips fly longer (0.75 s, 0.95 s, 1.15 s and so on), so a stack trails out on its
      // way to the winner.
      chip->runAction(engine::Sequence::create(
          engine::MoveTo::create(0.75f + 0.2f * static_cast<float>(j), seat->getPosition()),
          engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
    }
  }
  // The chips remove themselves; the list no longer holds them.
  chipStacks.clear();
}
