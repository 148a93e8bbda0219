#pragma once

#include <functional>

#include "engine/Node.h"

// Touch rules shared by the popup bases and the confirm dialog.
namespace popups {

// Claims every touch that begins on `layer`'s level, so nothing drawn below
// the dialog receives it.
void blockTouchesBelow(engine::Node* layer);

// A touch beginning outside `frame`'s own rectangle runs `close` and is
// claimed; one inside is left to the frame's buttons (and the blocker).
void closeOnTouchOutside(engine::Node* frame, std::function<void()> close);

}  // namespace popups
