// Where a seat's chat bubble goes: beside the seat that speaks, on the
// first side where it covers no seat, no card, no chip, no button, no bet
// slider's panel and no text, and stays on the screen.
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

class Avatar;

namespace table {

// The world box of what `node` draws: its own content and every shown
// descendant's.
engine::Rect drawnBox(const engine::Node* node);

// The move (world units) that puts `bubble`, a box in world space, above,
// below, right or left of `seat` (the first of them that lies inside
// `view` clear of every box in `obstacles`); when no side is clear, the
// side that covers least. `gap` is kept to the seat and the view's edges.
engine::Vec2 bubbleMove(const engine::Rect& bubble, const engine::Rect& seat, const std::vector<engine::Rect>& obstacles,
                        const engine::Rect& view, float gap);

// A place for a bubble: the move to it and how much it covers there.
struct BubbleSpot {
  engine::Vec2 move;
  float cover = 0;
};
// As `bubbleMove`, trying each side centred on the seat, then slid to
// either end of it, then every place around the seat, nearest first; the
// first spot that covers nothing, else the one that covers least.
BubbleSpot bubbleSpot(const engine::Rect& bubble, const engine::Rect& seat, const std::vector<engine::Rect>& obstacles,
                      const engine::Rect& view, float gap);

// How much of `seat` and of `obstacles` the box `at` covers.
float coverOf(const engine::Rect& at, const engine::Rect& seat, const std::vector<engine::Rect>& obstacles);

// Every shown picture and text below `root` but outside `skip`, each on
// its own, but the table's ground (what covers a quarter of the screen): a
// bubble lies on the bare table, hiding nothing the table shows.
std::vector<engine::Rect> shownPieces(const engine::Node* root, const engine::Node* skip);

// Where a figure `size` big (world units) that rises `rise` from `seat`
// starts, in `space`'s coordinates: the middle of its lower edge. Above the
// seat's picture, owner badge and name plate, else below, right or left of
// them: the first side where, all along its rise, it covers no other seat
// and no card or button under `root` (a chat bubble there makes way).
engine::Vec2 risingFigureStart(const Avatar* seat, engine::Size size, float rise, const engine::Node* root,
                               const engine::Node* space);

// The shown bet sliders' panels below `root`: what a bubble must not lie
// under or over.
std::vector<engine::Rect> sliderPanels(const engine::Node* root);

// The shown cards below `root` (faces and backs, wherever they lie: hands,
// seats' piles, the table) and the shown buttons: what a bubble must not
// hide either.
std::vector<engine::Rect> cardsAndButtons(const engine::Node* root);

}  // namespace table
