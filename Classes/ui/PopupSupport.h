#pragma once

#include <functional>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Types.h"

// Touch rules shared by the popup bases and the confirm dialog.
namespace popups {

// Claims every touch that begins on `layer`'s level, so nothing drawn below
// the dialog receives it.
void blockTouchesBelow(engine::Node* layer);

// A touch beginning outside `frame`'s own rectangle runs `close` and is
// claimed; one inside is left to the frame's buttons (and the blocker).
void closeOnTouchOutside(engine::Node* frame, std::function<void()> close);

// The shade every dialog starts with: black and clear until the dialog fades
// it in, the size of the visible area, claiming every touch below it. Added
// to `dialog`; null when it cannot be made.
engine::LayerColor* addDimLayer(engine::Node* dialog, const engine::Size& visibleSize);

// A popup base's start: the director's visible area into `visibleSize` and
// `visibleOrigin`, and the shade (addDimLayer) into `dimLayer`. False when
// the shade cannot be made.
bool dimScreen(engine::Node* dialog, engine::Size& visibleSize, engine::Vec2& visibleOrigin,
               engine::LayerColor*& dimLayer);

}  // namespace popups
