// What the lobby's source files share.
#pragma once

namespace showgame {

constexpr float kToastSeconds = 2.f;

}  // namespace showgame
