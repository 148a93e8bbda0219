// The showdown marks of the Poker table, for any card sprite: the looping
// "eat" animation over a card of the winning five and the dark overlay over
// the others. A card is marked once: listed by any entry it keeps the
// animation, and the overlay never covers it.
#pragma once

namespace engine {
class Sprite;
}

namespace poker {

constexpr float kEatFrameSeconds = 0.3f;
constexpr int kEatFrames = 6;

// A sprite playing "eat_1.png" .. "eat_6.png" for ever, anchored at its
// lower left corner.
engine::Sprite* eatAnimation();
// The animation over `card` (scaled to its width, at its origin); lifts a
// dark overlay that darken() laid.
void markWinning(engine::Sprite* card);
bool isMarkedWinning(const engine::Sprite* card);
// A dark overlay over `card` ("card_hidden.png", black, opacity 100), unless
// the card is marked winning or already dark.
void darken(engine::Sprite* card);
bool isDarkened(const engine::Sprite* card);

}  // namespace poker
