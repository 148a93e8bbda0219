// The box-with-text behaviour that the toast and the chat bubble share.
#pragma once

#include <functional>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scale9Sprite.h"

namespace kit {
namespace detail {

// Tags of the box's actions: the show and the shake run side by side, and
// each restarts only itself.
constexpr int kShowActionTag = 0x5407;
constexpr int kShakeActionTag = 0x5408;

struct TextBoxStyle {
  // Wrap once the text is at least this wide, at this width.
  float wrapWidth = 0;
  // Box size from the label's size: factor * label + extra.
  float widthFactor = 1, widthExtra = 0;
  float heightFactor = 1, heightExtra = 0;
  float fadeSeconds = 0;
};

// The nine-patch box of `frameName` with cap insets as fractions of the
// frame, and its centred white label of `labelSize`, or of the frame's
// height / `heightDivisor` when that is not 0; both null when the frame is
// missing.
void buildTextBox(engine::Node* owner, const char* frameName, float insetX, float insetWidth, float labelSize,
                  float heightDivisor, engine::ui::Scale9Sprite*& background, engine::Label*& label);

// Lays the text out, fades it in, keeps it `seconds`, fades it out, then
// runs `done` (which removes the owner).
void showTextBox(engine::ui::Scale9Sprite* background, engine::Label* label, const char* text, float seconds,
                 const TextBoxStyle& style, std::function<void()> done);

// Shakes the box sideways: -20, +40, -20 in 0.05, 0.1 and 0.05 s.
void shake(engine::Node* background);

}  // namespace detail
}  // namespace kit
